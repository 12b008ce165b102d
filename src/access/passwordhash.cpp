#include "access/passwordhash.h"

#include "link/settingskeys.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPasswordDigestor>
#include <QSettings>
#include <QStringList>

namespace {
Q_LOGGING_CATEGORY(lcAccess, "ulvaris.access", QtWarningMsg)

// Digests of the factory passwords; a site replaces them in its settings.
const char defaultServiceHash[] =
    "pbkdf2-sha256$600000$dWx2YXJpcy1zZXJ2aWNlMQ==$wOpM2rP+NX/BRPQ/qbUJlRtiz5I93EzcCLkJ+Hc7S8s=";
const char defaultCalibrationHash[] =
    "pbkdf2-sha256$600000$dWx2YXJpcy1jYWxpYi0wMQ==$ajprrhSLsYut2tStzC64i5AAZg/hco3LlYROcwgJAoI=";
}

namespace PasswordHash {

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt,
                        int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations,
                                              quint64(qMax(length, 0)));
}

QString make(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray digest = pbkdf2Sha256(password.toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool verify(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    if (expected.isEmpty())
        return false;

    const QByteArray actual = pbkdf2Sha256(password.toUtf8(), salt, iterations, expected.size());
    unsigned char difference = 0;
    for (int i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(actual.at(i) ^ expected.at(i));
    return difference == 0;
}

QString siteSettingsFile()
{
    // Qt looks for the system scope under the first directory of
    // XDG_CONFIG_DIRS when that is set; but every user may set it (and desktop
    // sessions do), which would let a user name a file of their own as the
    // site's. Then the site's file stays where this Qt keeps system settings.
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS"))
        return QSettings(QSettings::SystemScope).fileName();
    return QStringLiteral("%1/%2/%3.conf")
        .arg(QLibraryInfo::location(QLibraryInfo::SettingsPath), QCoreApplication::organizationName(),
             QCoreApplication::applicationName());
}

QString storedDigest(Access::Level level)
{
    QString key;
    QString factory;
    switch (level) {
    case Access::Service:
        key = SettingsKeys::servicePassword;
        factory = QString::fromLatin1(defaultServiceHash);
        break;
    case Access::Calibration:
        key = SettingsKeys::calibrationPassword;
        factory = QString::fromLatin1(defaultCalibrationHash);
        break;
    case Access::None:
        return QString();
    }

    // A file the site put there but this user cannot read may hold the
    // site's digests; falling back to the user's own would hand them the
    // login.
    const QString siteFile = siteSettingsFile();
    QFile readable(siteFile);
    if (readable.exists() && !readable.open(QIODevice::ReadOnly)) {
        qCWarning(lcAccess) << siteFile << "cannot be read; no password is accepted:"
                            << readable.errorString();
        return QString();
    }
    const QSettings site(siteFile, QSettings::IniFormat);
    if (site.contains(key))
        return site.value(key).toString();
    return QSettings().value(key, factory).toString();
}

Access::Level accessLevel(const QString& password)
{
    for (const Access::Level level : {Access::Service, Access::Calibration}) {
        if (verify(password, storedDigest(level)))
            return level;
    }
    return Access::None;
}

}
