/*
 * Runs ser2net as a child process for tests that need a real network serial server. start()
 * reserves one free loopback port per device, writes a YAML configuration into its own temporary
 * folder, launches ser2net on it and polls the kernel's socket table until every port listens. The
 * protocol and ports recorded there give address() its result, and stop() or the destructor end
 * the process.
 */
#include "ser2netprocess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {

// Ports that nothing listens on now: each held open until all are known,
// so that they differ.
QList<quint16> freePorts(int count)
{
    // A failed listen adds no port, so the list can come back shorter than count, which start()
    // treats as failure; deleting the servers releases every port together.
    QList<QTcpServer*> servers;
    QList<quint16> ports;
    for (int i = 0; i < count; ++i) {
        auto* server = new QTcpServer;
        if (server->listen(QHostAddress::LocalHost, 0))
            ports.append(server->serverPort());
        servers.append(server);
    }
    qDeleteAll(servers);
    return ports;
}

// Whether the loopback port listens, from the kernel's table: a connection
// to find out would make ser2net open the device.
bool listening(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The port is matched as four upper-case hex digits, as the table writes it: port 8080 gives
    // "1F90", port 80 gives "0050".
    const QByteArray local = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl, local address, remote address, state (0A: listening).
        if (fields.size() > 3 && fields.at(1) == local && fields.at(3) == "0A")
            return true;
    }
    return false;
}

}

Ser2NetProcess::Ser2NetProcess(QObject* parent)
    : QObject(parent)
    , process(new QProcess(this))
{
    // Merged so that errorOutput() holds ser2net's messages from both channels.
    process->setProcessChannelMode(QProcess::MergedChannels);
}

Ser2NetProcess::~Ser2NetProcess()
{
    stop();
}

QString Ser2NetProcess::program()
{
    // Debian puts it among the system's programs, which a user's PATH may
    // leave out.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

bool Ser2NetProcess::start(const QStringList& devices, Protocol kind, int timeoutMs)
{
    if (program().isEmpty() || !folder.isValid() || devices.isEmpty())
        return false;
    protocol = kind;
    ports = freePorts(devices.size());
    if (ports.size() != devices.size())
        return false;

    const QString tcp = nodelay ? QStringLiteral("tcp(nodelay)") : QStringLiteral("tcp");
    // For RFC 2217 the Telnet layer sits over TCP, giving for example
    // "telnet(rfc2217),tcp(nodelay)".
    const QString accepter = kind == Protocol::Rfc2217 ? QStringLiteral("telnet(rfc2217),") + tcp : tcp;
    QByteArray configuration = "%YAML 1.1\n---\n";
    for (int i = 0; i < devices.size(); ++i) {
        // One connection per device, its alias numbered by index, serving that device at 9600
        // baud, 8 data bits, no parity and 1 stop bit on its own port.
        configuration += QStringLiteral("connection: &unit%1\n"
                                        "  accepter: %2,127.0.0.1,%3\n"
                                        "  connector: serialdev,%4,9600n81,local\n")
                             .arg(i)
                             .arg(accepter)
                             .arg(ports.at(i))
                             .arg(devices.at(i))
                             .toUtf8();
        // The option is written only to turn character delay off; when it is left out, ser2net
        // keeps its default.
        if (!chardelay)
            configuration += "  options:\n    chardelay: false\n";
    }
    const QString configurationFile = folder.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(configurationFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration) != configuration.size())
        return false;
    file.close();

    // In the foreground, without the UUCP locks in /var/lock, its PID file
    // in its own folder.
    process->start(program(), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                               folder.filePath(QStringLiteral("ser2net.pid")), QStringLiteral("-c"), configurationFile});
    if (!process->waitForStarted(timeoutMs))
        return false;
    // The poll ends early when ser2net exits, and the final state check turns that into failure;
    // otherwise it waits until every port shows as listening or the timeout passes.
    return QTest::qWaitFor(
        [this] {
            if (process->state() != QProcess::Running)
                return true;
            for (const quint16 port : qAsConst(ports)) {
                if (!listening(port))
                    return false;
            }
            return true;
        },
        timeoutMs)
        && process->state() == QProcess::Running;
}

QString Ser2NetProcess::address(int i) const
{
    const QString scheme = protocol == Protocol::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(ports.value(i));
}

QStringList Ser2NetProcess::addresses() const
{
    QStringList result;
    for (int i = 0; i < ports.size(); ++i)
        result.append(address(i));
    return result;
}

qint64 Ser2NetProcess::processId() const
{
    return process->processId();
}

void Ser2NetProcess::stop()
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    // SIGTERM first with five seconds to exit, then a kill and a second wait.
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished();
    }
}

QString Ser2NetProcess::errorOutput() const
{
    // readAll consumes what it returns, so a second call gives only the output that arrived since.
    return QString::fromLocal8Bit(process->readAll());
}
