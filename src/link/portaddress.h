#ifndef PORTADDRESS_H
#define PORTADDRESS_H

#include <QCoreApplication>
#include <QString>

// Where a unit is reached: a local serial device, or a device server on the
// network, given as tcp://HOST:PORT (raw TCP, the server set to the unit's
// line) or rfc2217://HOST:PORT (Telnet with COM port control, the program
// sets the line itself). Anything without one of these schemes is a device
// path or port name.
class PortAddress
{
    Q_DECLARE_TR_FUNCTIONS(PortAddress)

public:
    enum class Kind {
        Local,
        RawTcp,
        Rfc2217
    };

    PortAddress() = default;
    static PortAddress parse(const QString& text);

    // False for a network address without a usable host or port number;
    // errorString() says what is wrong.
    bool isValid() const { return error.isEmpty(); }
    QString errorString() const { return error; }

    Kind kind() const { return addressKind; }
    bool isNetwork() const { return addressKind != Kind::Local; }
    // As it was given.
    QString text() const { return given; }
    // The device path or port name of a local port, as it was given.
    QString path() const { return isNetwork() ? QString() : given; }
    // The device that a local port leads to, as the link opens it. The
    // serial port looks for any bare name under /dev, where the host's
    // ports are; a file of that name in the working directory is meant
    // first. A relative path is made absolute, so that it names the file
    // wherever it is read. Depends on the working directory at the time of
    // the call.
    QString devicePath() const;
    QString host() const { return hostName; }
    quint16 port() const { return portNumber; }
    // HOST:PORT of a network address, the host in lower case and an IPv6
    // address in brackets: the server's end, whichever protocol it is
    // spoken with.
    QString endpoint() const;

private:
    Kind addressKind = Kind::Local;
    QString given;
    QString hostName;
    quint16 portNumber = 0;
    QString error;
};

#endif
