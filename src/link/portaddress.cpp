#include "link/portaddress.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
// The prefixes share no beginning, so at most one entry matches.
const struct {
    PortAddress::Kind kind;
    const char* scheme;
} schemes[] = {
    {PortAddress::Kind::RawTcp, "tcp://"},
    {PortAddress::Kind::Rfc2217, "rfc2217://"},
};
}

PortAddress PortAddress::parse(const QString& text)
{
    PortAddress address;
    address.given = text;
    QString rest;
    for (const auto& entry : schemes) {
        if (text.startsWith(QLatin1String(entry.scheme), Qt::CaseInsensitive)) {
            address.addressKind = entry.kind;
            rest = text.mid(int(qstrlen(entry.scheme)));
        }
    }
    // A local address keeps only given; host, port and error stay empty, so it is always valid.
    if (!address.isNetwork())
        return address;

    const QString scheme = address.addressKind == Kind::RawTcp ? QStringLiteral("tcp") : QStringLiteral("rfc2217");
    // A trailing slash is what a URL would have; nothing may follow it.
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    QString portText;
    if (rest.startsWith(QLatin1Char('['))) {
        // An IPv6 address in brackets, as in a URL.
        const int close = rest.indexOf(QLatin1Char(']'));
        if (close < 0) {
            address.error = tr("%1 lacks the \"]\" after its IPv6 address.").arg(text);
            return address;
        }
        address.hostName = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.startsWith(QLatin1Char(':'))) {
            address.error = tr("%1 needs a port number: %2://HOST:PORT").arg(text, scheme);
            return address;
        }
        portText = after.mid(1);
    } else {
        // The last colon splits the text, so an unbracketed "fe80::1:4001" gives host "fe80::1"
        // and port "4001".
        const int colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) {
            address.error = tr("%1 needs a port number: %2://HOST:PORT").arg(text, scheme);
            return address;
        }
        address.hostName = rest.left(colon);
        portText = rest.mid(colon + 1);
    }
    if (address.hostName.isEmpty() || address.hostName.contains(QLatin1Char('/'))
        || address.hostName.contains(QLatin1Char(' '))) {
        address.error = tr("%1 names no host: %2://HOST:PORT").arg(text, scheme);
        return address;
    }
    if (portText.isEmpty()) {
        address.error = tr("%1 needs a port number: %2://HOST:PORT").arg(text, scheme);
        return address;
    }
    bool ok = false;
    const uint number = portText.toUInt(&ok, 10);
    // toUInt() takes a sign and blanks, which an address has no room for.
    const bool digitsOnly = std::all_of(portText.cbegin(), portText.cend(), [](QChar c) { return c.isDigit(); });
    // Example: "0" and "70000" are plain digits but fail the range; "+80" and " 80" pass toUInt()
    // but fail digitsOnly.
    if (!ok || !digitsOnly || number < 1 || number > 65535) {
        address.error = tr("\"%1\" in %2 is no port number (1 to 65535).").arg(portText, text);
        return address;
    }
    address.portNumber = quint16(number);
    return address;
}

QString PortAddress::endpoint() const
{
    if (!isNetwork())
        return QString();
    // Only an IPv6 host has a colon, so only it gets its brackets back: host "FE80::1" with port
    // 4001 gives "[fe80::1]:4001".
    const QString host = hostName.contains(QLatin1Char(':')) ? QLatin1Char('[') + hostName + QLatin1Char(']') : hostName;
    return QStringLiteral("%1:%2").arg(host.toLower()).arg(portNumber);
}

QString PortAddress::devicePath() const
{
    // A network address or an empty text has no device.
    if (isNetwork() || given.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(given))
        return given;
    // A link in the working directory whose port has gone is still meant.
    // Names such as serial/by-id/... or pts/3 are under /dev, as they
    // have always been.
    const QFileInfo here(given);
    // Example: "pts/3" with no such entry in the working directory becomes /dev/pts/3, while
    // "./ttyV0" is made absolute even when missing. isSymLink() also catches a link whose target
    // is gone, for which exists() is false.
    if (given.startsWith(QLatin1String("./")) || given.startsWith(QLatin1String("../")) || here.exists()
        || here.isSymLink())
        return QDir::cleanPath(QDir::current().absoluteFilePath(given));
    return QStringLiteral("/dev/") + given;
}
