/*
 * Turns a store address between text and StoreAddress: parse accepts empty text, sqlite:PATH or a
 * postgres URL without a password, fromSettings finds the text, and text() writes a parsed address
 * back in a form parse accepts again.
 */
#include "store/storeaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

bool StoreAddress::parse(const QString& text, StoreAddress* address, QString* error)
{
    *address = StoreAddress();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (trimmed.startsWith(QLatin1String("sqlite:"))) {
        // Seven is the length of "sqlite:".
        const QString path = trimmed.mid(7);
        if (path.isEmpty()) {
            *error = tr("%1 names no file (sqlite:PATH)").arg(trimmed);
            return false;
        }
        address->storeKind = Kind::Sqlite;
        // A relative path is made absolute against the current working folder.
        address->filePath = QFileInfo(path).absoluteFilePath();
        return true;
    }
    // Groups: 1 user, 2 a colon and password, 3 a bracketed IPv6 address or a host name, 4 port, 5
    // database, one segment with no slash, query or fragment.
    static const QRegularExpression pattern(QStringLiteral(
        "^postgres(?:ql)?://(?:([^@/:]*)(:[^@/]*)?@)?(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9._-]+)(?::(\\d{1,5}))?/([^/?#]+)$"));
    const QRegularExpressionMatch match = pattern.match(trimmed);
    // The message shows only what follows the last @, so a password in a malformed address is not
    // echoed.
    if (!match.hasMatch()) {
        *error = tr("%1 is no store address: give postgresql://[USER@]HOST[:PORT]/DATABASE or sqlite:PATH")
                     .arg(trimmed.section(QLatin1Char('@'), -1));
        return false;
    }
    // Group 2 keeps its colon, so "user:@host" with an empty password is refused too.
    if (!match.captured(2).isEmpty()) {
        // Never echo it: only the part after the password is named.
        *error = tr("the store address holds a password; leave it out and put it in PostgreSQL's password file "
                    "(~/.pgpass, or the file PGPASSFILE names, readable by its owner alone)");
        return false;
    }
    // Up to five digits pass the pattern, so 0 or 99999 are caught here; no port means
    // PostgreSQL's default 5432.
    const int port = match.captured(4).isEmpty() ? 5432 : match.captured(4).toInt();
    if (port < 1 || port > 65535) {
        *error = tr("%1 has no valid port number").arg(trimmed);
        return false;
    }
    address->storeKind = Kind::Postgres;
    address->userName = match.captured(1);
    address->hostName = match.captured(3);
    if (address->hostName.startsWith(QLatin1Char('[')))
        address->hostName = address->hostName.mid(1, address->hostName.size() - 2);
    address->portNumber = port;
    address->databaseName = match.captured(5);
    return true;
}

QString StoreAddress::fromSettings(const QString& siteSettingsFile)
{
    const QSettings site(siteSettingsFile, QSettings::IniFormat);
    // A key in the site file wins even when its value there is empty.
    if (site.contains(settingsKey))
        return site.value(settingsKey).toString();
    return QSettings().value(settingsKey).toString();
}

QString StoreAddress::text() const
{
    switch (storeKind) {
    case Kind::Files:
        break;
    case Kind::Sqlite:
        return QStringLiteral("sqlite:") + filePath;
    case Kind::Postgres: {
        const QString host = hostName.contains(QLatin1Char(':')) ? QLatin1Char('[') + hostName + QLatin1Char(']')
                                                                 : hostName;
        return QStringLiteral("postgresql://%1%2:%3/%4")
            .arg(userName.isEmpty() ? QString() : userName + QLatin1Char('@'), host)
            .arg(portNumber)
            .arg(databaseName);
    }
    }
    return QString();
}
