#ifndef SER2NETPROCESS_H
#define SER2NETPROCESS_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

// A real serial device server, ser2net 4, as a child process in the
// foreground: it serves device paths on free loopback ports, raw TCP or
// Telnet with RFC 2217, from a configuration file of its own, without
// locks or a PID file outside its folder. Nothing of the system's service
// is touched.
class Ser2NetProcess : public QObject
{
    Q_OBJECT

public:
    enum class Protocol {
        RawTcp,
        Rfc2217
    };

    explicit Ser2NetProcess(QObject* parent = nullptr);
    ~Ser2NetProcess() override;

    // The installed ser2net, empty when there is none.
    static QString program();

    // Serves each device on a port of its own and waits until every port
    // listens; false when ser2net is missing, would not start or did not
    // listen in time (errorOutput() says why).
    bool start(const QStringList& devices, Protocol protocol, int timeoutMs = 10000);
    // Whether the server sends what it read from a unit at once (TCP_NODELAY,
    // as the README advises), or as ser2net does by default, holding a
    // small piece back until the last one was acknowledged. Before start().
    void setNoDelay(bool noDelay) { nodelay = noDelay; }
    // Whether it waits for a pause of about two characters on the line
    // before it sends what it read (ser2net's default), rather than sending
    // every piece at once. Before start().
    void setCharDelay(bool charDelay) { chardelay = charDelay; }
    // The address of the i-th device, as the program takes it.
    QString address(int i = 0) const;
    QStringList addresses() const;
    qint64 processId() const;
    // Stops it, which closes every connection it serves.
    void stop();
    QString errorOutput() const;

private:
    QProcess* process;
    QTemporaryDir folder;
    Protocol protocol = Protocol::RawTcp;
    bool nodelay = true;
    bool chardelay = true;
    QList<quint16> ports;
};

#endif
