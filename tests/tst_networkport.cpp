#include "commands/cmdpar.h"
#include "link/device.h"
#include "link/networkport.h"
#include "link/portaddress.h"
#include "link/telnetcodec.h"
#include "cliprocess.h"
#include "ser2netprocess.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Units behind serial device servers: the production program against the
// simulator served by a real ser2net on loopback, raw and with RFC 2217,
// and against scripted servers for what ser2net never does.
namespace {

using Run = CliProcess::Result;

QByteArray telnet(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// A server that never takes a connection: a listening socket whose queue
// of connections not taken yet is full, so that the system drops every
// further attempt, as a server that is down behind a router does.
class FullBacklog
{
public:
    FullBacklog()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 0) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
    }
    ~FullBacklog()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Fills the queue; true once a connection sits in it.
    bool fill()
    {
        for (int i = 0; i < 2; ++i) {
            fillers.push_back(std::make_unique<QTcpSocket>());
            fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        return fillers.front()->waitForConnected(5000);
    }
    quint16 port = 0;

private:
    int fd = -1;
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
};

// A device server that takes connections and never says a word; what each
// connection sent is kept.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = nextPendingConnection()) {
                clients.append(client);
                received.append(QByteArray());
                const int index = received.size() - 1;
                connect(client, &QTcpSocket::readyRead, this,
                        [this, client, index] { received[index] += client->readAll(); });
                connect(client, &QTcpSocket::disconnected, this, [this] { ++closed; });
            }
        });
    }
    QList<QTcpSocket*> clients;
    QList<QByteArray> received;
    int closed = 0;
};

// A device server whose unit sends without end, at the speed of loopback:
// `chunk` again and again, topped up whenever the socket's buffer runs low.
class FloodingServer : public QTcpServer
{
public:
    explicit FloodingServer(const QByteArray& piece)
    {
        while (chunk.size() < 256 * 1024)
            chunk += piece;
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = nextPendingConnection();
            const auto topUp = [this, client] {
                while (client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() < chunk.size())
                    sent += client->write(chunk);
            };
            connect(client, &QTcpSocket::bytesWritten, client, topUp);
            topUp();
        });
    }
    qint64 sent = 0;

private:
    QByteArray chunk;
};

QString endpoint(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

QJsonObject lastRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

}

Q_DECLARE_METATYPE(Ser2NetProcess::Protocol)
Q_DECLARE_METATYPE(PortAddress::Kind)

class TestNetworkPort : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home;

    CliProcess cliProcess{home.path()};

    static QString program() { return CliProcess::program(); }

    void startCli(QProcess& process, const QStringList& arguments) { cliProcess.start(process, arguments); }
    Run finish(QProcess& process, int timeoutMs = 60000) { return CliProcess::finish(process, timeoutMs); }
    Run cli(const QStringList& arguments, int timeoutMs = 60000) { return cliProcess.run(arguments, timeoutMs); }

    static void requireSer2Net()
    {
        if (Ser2NetProcess::program().isEmpty())
            QSKIP("ser2net is not installed (apt-get install ser2net, as scripts/ensure-deps.sh does)");
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qRegisterMetaType<QProcess::ExitStatus>();
        QVERIFY(home.isValid());
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
        QVERIFY2(QFileInfo(SimProcess::program()).isExecutable(), qPrintable(SimProcess::program()));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PortAddress::Kind>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // Empty when the address is valid.
        QTest::addColumn<QString>("error");
        using Kind = PortAddress::Kind;
        QTest::newRow("device path") << "/dev/ttyUSB0" << Kind::Local << "" << 0 << "";
        QTest::newRow("Windows port name") << "COM3" << Kind::Local << "" << 0 << "";
        QTest::newRow("raw TCP") << "tcp://moxa-4.line:4001" << Kind::RawTcp << "moxa-4.line" << 4001 << "";
        QTest::newRow("RFC 2217, scheme in capitals")
            << "RFC2217://10.0.0.7:65535/" << Kind::Rfc2217 << "10.0.0.7" << 65535 << "";
        QTest::newRow("IPv6") << "rfc2217://[::1]:2217" << Kind::Rfc2217 << "::1" << 2217 << "";
        QTest::newRow("no port") << "tcp://server" << Kind::RawTcp << "" << 0
                                 << "tcp://server needs a port number: tcp://HOST:PORT";
        QTest::newRow("empty port") << "tcp://server:" << Kind::RawTcp << "" << 0
                                    << "tcp://server: needs a port number: tcp://HOST:PORT";
        QTest::newRow("port zero") << "rfc2217://server:0" << Kind::Rfc2217 << "" << 0
                                   << "\"0\" in rfc2217://server:0 is no port number (1 to 65535).";
        QTest::newRow("port too large") << "tcp://server:65536" << Kind::RawTcp << "" << 0
                                        << "\"65536\" in tcp://server:65536 is no port number (1 to 65535).";
        QTest::newRow("port with a sign") << "tcp://server:+80" << Kind::RawTcp << "" << 0
                                          << "\"+80\" in tcp://server:+80 is no port number (1 to 65535).";
        QTest::newRow("no host") << "rfc2217://:4001" << Kind::Rfc2217 << "" << 0
                                 << "rfc2217://:4001 names no host: rfc2217://HOST:PORT";
    }

    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(PortAddress::Kind, kind);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, error);
        const PortAddress address = PortAddress::parse(text);
        QCOMPARE(address.kind(), kind);
        QCOMPARE(address.errorString(), error);
        QCOMPARE(address.isValid(), error.isEmpty());
        if (!error.isEmpty())
            return;
        QCOMPARE(address.host(), host);
        QCOMPARE(int(address.port()), port);
        QCOMPARE(address.path(), kind == PortAddress::Kind::Local ? text : QString());
    }

    // The link is the same over every transport: a unit that refuses now and
    // then and, over RFC 2217, answers in pieces (cut inside the Telnet
    // layer too) and left bytes on its port, is read, written and read back
    // through the server.
    void exportAndImportThroughADeviceServer_data()
    {
        QTest::addColumn<Ser2NetProcess::Protocol>("protocol");
        QTest::addColumn<QStringList>("faults");
        const QStringList refusing{QStringLiteral("--nak-rate"), QStringLiteral("0.05"), QStringLiteral("--seed"),
                                   QStringLiteral("7")};
        QTest::newRow("raw TCP") << Ser2NetProcess::Protocol::RawTcp << refusing;
        QTest::newRow("RFC 2217") << Ser2NetProcess::Protocol::Rfc2217
                                  << refusing + QStringList{QStringLiteral("--split"), QStringLiteral("--leftover")};
    }

    void exportAndImportThroughADeviceServer()
    {
        requireSer2Net();
        QFETCH(Ser2NetProcess::Protocol, protocol);
        QFETCH(QStringList, faults);
        SimProcess unit;
        QVERIFY(unit.start(faults));
        Ser2NetProcess server;
        QVERIFY2(server.start({unit.portName()}, protocol), qPrintable(server.errorOutput()));
        const QString address = server.address();

        const QString path = home.filePath(QStringLiteral("served.xml"));
        const Run exported = cli({QStringLiteral("--port"), address, QStringLiteral("export"), path});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        const QByteArray filterTime = "<number>8</number>\n   <name>Filter Time</name>\n   <value>";
        QVERIFY(content.contains(filterTime + "20</value>"));
        content.replace(filterTime + "20</value>", filterTime + "250</value>");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();

        const QString report = home.filePath(QStringLiteral("served.jsonl"));
        QFile::remove(report);
        const Run imported = cli({QStringLiteral("--port"), address, QStringLiteral("--report"), report,
                                  QStringLiteral("import"), path});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        const QJsonObject record = lastRecord(report);
        QCOMPARE(record.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        QCOMPARE(record.value(QStringLiteral("port")).toString(), address);
        QCOMPARE(record.value(QStringLiteral("serial")).toString(), unit.serialNumber());

        // The unit holds it, seen past the server on its own port (the
        // server lets it go with the connection).
        const Run verified = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), path});
        QVERIFY2(verified.exitCode == 0, qPrintable(verified.err + verified.out));
    }

    // A server that goes away in the middle of a reading is a port that was
    // lost: the unit fails with the reason, and the report says so.
    void serverClosingMidRunLosesThePort_data()
    {
        QTest::addColumn<Ser2NetProcess::Protocol>("protocol");
        QTest::newRow("raw TCP") << Ser2NetProcess::Protocol::RawTcp;
        QTest::newRow("RFC 2217") << Ser2NetProcess::Protocol::Rfc2217;
    }

    void serverClosingMidRunLosesThePort()
    {
        requireSer2Net();
        QFETCH(Ser2NetProcess::Protocol, protocol);
        SimProcess unit;
        // Paced, so that the reading is still under way when the server stops.
        QVERIFY(unit.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--verbose")}));
        Ser2NetProcess server;
        QVERIFY2(server.start({unit.portName()}, protocol), qPrintable(server.errorOutput()));
        const QString report = home.filePath(QStringLiteral("lost.jsonl"));
        QFile::remove(report);

        QProcess process;
        startCli(process, {QStringLiteral("--port"), server.address(), QStringLiteral("--report"), report,
                           QStringLiteral("export"), home.filePath(QStringLiteral("lost.xml"))});
        QTRY_VERIFY_WITH_TIMEOUT(unit.errorOutput().count("<- PINFO") >= 3, 20000);
        server.stop();
        const Run run = finish(process);

        QCOMPARE(run.exitCode, 1);
        const QString reason = QStringLiteral("the link was lost: The device server %1 closed the connection.")
                                   .arg(PortAddress::parse(server.address()).endpoint());
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        const QJsonObject record = lastRecord(report);
        QCOMPARE(record.value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
        QVERIFY2(QJsonDocument(record).toJson().contains(reason.toUtf8()), QJsonDocument(record).toJson().constData());
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("lost.xml"))));
    }

    // What ser2net never does: a server that will not control the port, or
    // sets another line, or never answers. Each is a clear error at opening.
    void serverThatWillNotSetTheLine_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        const int iac = TelnetCodec::Iac;
        QTest::newRow("WONT COM-PORT-OPTION")
            << telnet({iac, TelnetCodec::Wont, TelnetCodec::ComPortOption})
            << QStringLiteral("refuses the COM port control option (RFC 2217).");
        QTest::newRow("DONT COM-PORT-OPTION")
            << telnet({iac, TelnetCodec::Will, TelnetCodec::Binary, iac, TelnetCodec::Dont, TelnetCodec::ComPortOption})
            << QStringLiteral("refuses the COM port control option (RFC 2217).");
        // 19200 baud where 9600 was asked for.
        QTest::newRow("another baud rate")
            << telnet({iac, TelnetCodec::Do, TelnetCodec::ComPortOption, iac, TelnetCodec::Sb, TelnetCodec::ComPortOption,
                       101, 0, 0, 0x4b, 0x00, iac, TelnetCodec::Se})
            << QStringLiteral("does not take the unit's line (9600 baud, 8 data bits, no parity, one stop bit, no flow "
                              "control): it answered setting 1 with 19200 instead of 9600.");
        QTest::newRow("silent") << QByteArray()
                                << QStringLiteral("did not set up the serial line (RFC 2217) in time.");
    }

    void serverThatWillNotSetTheLine()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [&server, reply] {
            QTcpSocket* client = server.nextPendingConnection();
            client->write(reply);
        });
        const QString address = QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort());
        const QString report = home.filePath(QStringLiteral("refused.jsonl"));
        QFile::remove(report);

        const Run run = cli({QStringLiteral("--port"), address, QStringLiteral("--report"), report,
                             QStringLiteral("info")});

        QCOMPARE(run.exitCode, 1);
        const QString message = QStringLiteral("cannot open the port: The device server 127.0.0.1:%1 %2")
                                    .arg(server.serverPort())
                                    .arg(error);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(lastRecord(report).value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
    }

    // A server that does not answer holds up nothing: the event loop goes
    // on while it is being opened, so that a live unit opened after it is
    // answered before the dead one is given up, with the words the opening
    // has always had.
    void openingWaitsForNothing_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("error");
        // Whether the live unit answers before the dead one is given up;
        // a refusal comes at once, sooner than any answer.
        QTest::addColumn<bool>("answeredFirst");
        QTest::newRow("never takes the connection, raw TCP")
            << "full backlog" << "tcp" << "Cannot connect to the device server %1: Socket operation timed out" << true;
        QTest::newRow("never takes the connection, RFC 2217")
            << "full backlog" << "rfc2217" << "Cannot connect to the device server %1: Socket operation timed out"
            << true;
        QTest::newRow("takes it and never answers, RFC 2217")
            << "silent" << "rfc2217" << "The device server %1 did not set up the serial line (RFC 2217) in time."
            << true;
        QTest::newRow("nobody listens")
            << "closed" << "tcp" << "Cannot connect to the device server %1: Connection refused" << false;
    }

    void openingWaitsForNothing()
    {
        requireSer2Net();
        QFETCH(QString, server);
        QFETCH(QString, scheme);
        QFETCH(QString, error);
        QFETCH(bool, answeredFirst);
        FullBacklog backlog;
        SilentServer silent;
        quint16 port = 0;
        if (server == QLatin1String("full backlog")) {
            QVERIFY(backlog.port != 0);
            QVERIFY(backlog.fill());
            port = backlog.port;
        } else {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
            if (server == QLatin1String("closed"))
                silent.close();
        }
        SimProcess unit;
        QVERIFY(unit.start());
        Ser2NetProcess live;
        QVERIFY2(live.start({unit.portName()}, Ser2NetProcess::Protocol::RawTcp), qPrintable(live.errorOutput()));

        QStringList events;
        Device dead;
        connect(&dead, &Device::sigConnectionChanged, this,
                [&events](bool connected) { events.append(QStringLiteral("dead connected %1").arg(connected)); });
        connect(&dead, &Device::sigConnectionLost, this,
                [&events](const QString& reason) { events.append(QStringLiteral("dead lost: ") + reason); });
        Device answering;
        connect(&answering, &Device::sigConfigurationChanged, this,
                [&events] { events.append(QStringLiteral("live answered")); });

        QVERIFY(dead.open(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port)));
        QVERIFY(dead.isOpening());
        QVERIFY(!dead.isOpen());
        QVERIFY(answering.open(live.address()));

        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 10000);
        const QString reason = error.arg(endpoint(port));
        QStringList expected{QStringLiteral("dead connected 0"), QStringLiteral("dead lost: ") + reason};
        if (answeredFirst)
            expected.prepend(QStringLiteral("live answered"));
        else
            expected.append(QStringLiteral("live answered"));
        QCOMPARE(events, expected);
        QCOMPARE(dead.errorString(), reason);
        QVERIFY(!dead.isOpening());
        QVERIFY(!dead.isOpen());
    }

    // Closing gives up an opening at once and for good: no word of it
    // follows, the server hears nothing more, and the next link opens.
    void closingGivesUpTheOpening_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("taken");
        QTest::newRow("connecting, raw TCP") << "tcp" << false;
        QTest::newRow("setting the line, RFC 2217") << "rfc2217" << true;
    }

    void closingGivesUpTheOpening()
    {
        requireSer2Net();
        QFETCH(QString, scheme);
        QFETCH(bool, taken);
        FullBacklog backlog;
        SilentServer silent;
        quint16 port = 0;
        if (taken) {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            port = silent.serverPort();
        } else {
            QVERIFY(backlog.port != 0);
            QVERIFY(backlog.fill());
            port = backlog.port;
        }
        Device device;
        QSignalSpy changed(&device, &Device::sigConnectionChanged);
        QSignalSpy lost(&device, &Device::sigConnectionLost);
        QVERIFY(device.open(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port)));
        if (taken) {
            // Until the server has the offer of the options, the opening is
            // under way at the server too.
            QTRY_VERIFY(!silent.received.isEmpty() && !silent.received.first().isEmpty());
        }
        QVERIFY(device.isOpening());
        device.close();
        QVERIFY(!device.isOpening());
        QVERIFY(!device.isOpen());
        if (taken) {
            QTRY_COMPARE(silent.closed, 1);
            QByteArray offer;
            offer += TelnetCodec::negotiation(TelnetCodec::Will, TelnetCodec::ComPortOption);
            offer += TelnetCodec::negotiation(TelnetCodec::Will, TelnetCodec::Binary);
            offer += TelnetCodec::negotiation(TelnetCodec::Do, TelnetCodec::Binary);
            offer += TelnetCodec::negotiation(TelnetCodec::Will, TelnetCodec::SuppressGoAhead);
            offer += TelnetCodec::negotiation(TelnetCodec::Do, TelnetCodec::SuppressGoAhead);
            QCOMPARE(silent.received, QList<QByteArray>{offer});
        }

        // What comes next is the next link, and nothing of the first.
        SimProcess unit;
        QVERIFY(unit.start());
        Ser2NetProcess live;
        QVERIFY2(live.start({unit.portName()}, Ser2NetProcess::Protocol::RawTcp), qPrintable(live.errorOutput()));
        QSignalSpy configured(&device, &Device::sigConfigurationChanged);
        QVERIFY(device.open(live.address()));
        QVERIFY(configured.wait(10000));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QCOMPARE(lost.size(), 0);
    }

    // Nothing goes into a half-open connection: a request made while the
    // line is being set is not kept, and the unit first hears the request
    // of the opening itself.
    void requestsWaitForTheOpening()
    {
        requireSer2Net();
        SimProcess unit;
        QVERIFY(unit.start({QStringLiteral("--verbose")}));
        Ser2NetProcess server;
        QVERIFY2(server.start({unit.portName()}, Ser2NetProcess::Protocol::Rfc2217), qPrintable(server.errorOutput()));
        Device device;
        CmdPar early(&device);
        CmdPar later(&device);
        QSignalSpy configured(&device, &Device::sigConfigurationChanged);
        QVERIFY(device.open(server.address()));
        QVERIFY(device.isOpening());
        early.read(8);
        QCOMPARE(device.queueLength(), 0);
        QVERIFY(configured.wait(10000));
        QSignalSpy read(&later, &CmdPar::sigParRead);
        later.read(9);
        QVERIFY(read.wait(10000));
        const QByteArray log = unit.errorOutput();
        QVERIFY2(log.contains("<- PAR 3") && log.contains("<- PAR 9"), log.constData());
        QVERIFY2(log.indexOf("<- PAR 3") < log.indexOf("<- PAR 9"), log.constData());
        QVERIFY2(!log.contains("<- PAR 8"), log.constData());
    }

    // A unit, or a server, that sends without end is read no faster than
    // the link takes it, and what cannot be an answer is dropped as it
    // comes: the request is given up as for a silent unit, and what the
    // link held stays bounded however much came.
    void floodEndsInATimeout_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::newRow("no line ends") << QByteArray("ulvaris ");
        QTest::newRow("lines that answer nothing") << QByteArray("noise\r\n");
    }

    void floodEndsInATimeout()
    {
        QFETCH(QByteArray, piece);
        FloodingServer server(piece);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        Device device;
        device.setTimeoutInterval(300);
        auto* port = device.findChild<NetworkPort*>();
        QVERIFY(port);
        QCOMPARE(port->socketReadBufferSize(), NetworkPort::readBufferSize);
        QSignalSpy timeout(&device, &Device::sigTimeout);
        QVERIFY(device.open(QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort())));
        QVERIFY(timeout.wait(20000));
        QVERIFY(device.isOpen());
        QCOMPARE(device.statistics().answers, 0);
        // The link stays open and the flood goes on: far more comes than
        // the link ever holds at once.
        QTRY_VERIFY_WITH_TIMEOUT(server.sent > 64 * NetworkPort::readBufferSize, 20000);
        QVERIFY(device.isOpen());
        const int mostHeld = port->mostPendingBytes();
        QVERIFY2(mostHeld > 0 && mostHeld <= NetworkPort::readBufferSize, qPrintable(QString::number(mostHeld)));
    }

    // A station's list of ports, addresses among device paths, with its
    // comments; every unit on it is served.
    void portsFromFile()
    {
        requireSer2Net();
        SimProcess local;
        QVERIFY(local.start());
        SimProcess served;
        QVERIFY(served.start());
        Ser2NetProcess server;
        QVERIFY2(server.start({served.portName()}, Ser2NetProcess::Protocol::Rfc2217), qPrintable(server.errorOutput()));
        const QString list = home.filePath(QStringLiteral("station.ports"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(QStringLiteral("# line 4, bench left\n\n  %1  # on the bench\n%2\n#%3\n")
                       .arg(local.portName(), server.address(), QStringLiteral("/dev/ttyUSB9"))
                       .toUtf8());
        file.close();

        const Run run = cli({QStringLiteral("--ports-from"), list, QStringLiteral("--json"), QStringLiteral("info")});

        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QStringList ports;
        for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ports.append(QJsonDocument::fromJson(line.toUtf8()).object().value(QStringLiteral("port")).toString());
        ports.sort();
        QStringList expected{local.portName(), server.address()};
        expected.sort();
        QCOMPARE(ports, expected);
    }

    // A zero byte (a file saved by a careless editor) is one character of
    // its line, not the end of the list: the ports after it are served.
    void portsFileWithAZeroByte()
    {
        SimProcess unit;
        QVERIFY(unit.start());
        const QString list = home.filePath(QStringLiteral("zero.ports"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("# bench 2", 9) + QByteArray(1, '\0') + "\n" + unit.portName().toUtf8() + "\n");
        file.close();

        const Run run = cli({QStringLiteral("--ports-from"), list, QStringLiteral("--json"), QStringLiteral("info")});

        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList records = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(records.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(records.first().toUtf8()).object().value(QStringLiteral("port")).toString(),
                 unit.portName());
    }

    // Nothing is opened when an address cannot be a port, or names a port
    // twice.
    void addressesOnTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        const QString port = QStringLiteral("--port");
        QTest::newRow("no port number") << QStringList{port, QStringLiteral("tcp://127.0.0.1")}
                                        << QStringLiteral("tcp://127.0.0.1 needs a port number: tcp://HOST:PORT");
        QTest::newRow("one server port twice")
            << QStringList{port, QStringLiteral("tcp://localhost:4001"), port, QStringLiteral("rfc2217://127.0.0.1:4001")}
            << QStringLiteral("tcp://localhost:4001 and rfc2217://127.0.0.1:4001 are the same device");
        QTest::newRow("missing ports file") << QStringList{QStringLiteral("--ports-from"), QStringLiteral("/nonexistent/ports")}
                                            << QStringLiteral("cannot read the ports file /nonexistent/ports");
    }

    void addressesOnTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Run run = cli(arguments + QStringList{QStringLiteral("info")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    }

    void portsListsLocalPortsOnly()
    {
        const Run run = cli({QStringLiteral("ports")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("local serial ports only")), qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("://")));
    }
};

QTEST_MAIN(TestNetworkPort)
#include "tst_networkport.moc"
