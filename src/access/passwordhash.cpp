#include "access/passwordhash.h"

#include "link/settingskeys.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QSettings>
#include <QStringList>

namespace {
// Digests of the factory passwords; a site may replace them in the settings.
const char defaultServiceHash[] =
    "pbkdf2-sha256$20000$dWx2YXJpcy1zZXJ2aWNlMQ==$yrVFCTw9mtDTe6GgtXEOe74ihpprW3j9I/vqybpkZ7M=";
const char defaultCalibrationHash[] =
    "pbkdf2-sha256$20000$dWx2YXJpcy1jYWxpYi0wMQ==$1kQWB9iuoC6/FC+K+3ZyM2pZ1iDh14N4Zr7l3IviR0g=";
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

Access::Level accessLevel(const QString& password)
{
    const QSettings settings;
    if (verify(password, settings.value(SettingsKeys::servicePassword, QString::fromLatin1(defaultServiceHash)).toString()))
        return Access::Service;
    if (verify(password,
               settings.value(SettingsKeys::calibrationPassword, QString::fromLatin1(defaultCalibrationHash)).toString()))
        return Access::Calibration;
    return Access::None;
}

}
