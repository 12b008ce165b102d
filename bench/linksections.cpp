// The link's sections of ulvaris-bench: what the program adds to the time
// the serial line takes, with no widgets, so that a Qt 6 build measures
// them too.

#include "benchsections.h"
#include "commands/cmdpar.h"
#include "link/device.h"
#include "runs/readrun.h"
#include "runs/sampler.h"
#include "unit/parameternumbers.h"
#include "ser2netprocess.h"
#include "simprocess.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>

QTextStream& Bench::out()
{
    static QTextStream stream(stdout);
    return stream;
}

void Bench::section(const QString& title)
{
    out() << "\n" << title << "\n";
    out().flush();
}

void Bench::row(const QString& name, const QString& value, const QString& note)
{
    out() << "  " << formatRow(name, value, note) << "\n";
    out().flush();
}

QString Bench::number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

bool Bench::openDevice(Device& device, const QString& port)
{
    Waiter configured;
    const auto connection = QObject::connect(&device, &Device::sigConfigurationChanged, [&] { configured.done(); });
    const bool ok = device.open(port) && configured.wait(5000);
    QObject::disconnect(connection);
    return ok;
}

namespace {

using namespace Bench;
// The runs' Sample is a reading of the unit, ::Sample.
using Sample = Bench::Sample;

// --- overhead ------------------------------------------------------------

// The same request and answer, written and read straight on the terminal:
// what the simulator and the pseudo-terminal take without the program.
Sample rawExchanges(const QString& port, int count)
{
    const int fd = ::open(port.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return {};
    termios tio;
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const Stopwatch watch;
    const QByteArray request("PAR 14\n");
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        if (::write(fd, request.constData(), size_t(request.size())) != request.size())
            break;
        QByteArray answer;
        while (!answer.endsWith("\r\n")) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            answer.append(buffer, int(n));
        }
    }
    const Sample sample = watch.elapsed();
    ::close(fd);
    return sample;
}

Sample deviceExchanges(CmdPar& command, int count)
{
    int answered = 0;
    Waiter done;
    const auto connection = QObject::connect(&command, &CmdPar::sigParRead, [&] {
        if (++answered < count)
            command.read(14);
        else
            done.done();
    });
    const Stopwatch watch;
    command.read(14);
    done.wait(600000);
    const Sample sample = watch.elapsed();
    QObject::disconnect(connection);
    return sample;
}

void benchOverhead(int requests)
{
    section(QStringLiteral("Request overhead: %1 PAR reads, unpaced simulator").arg(requests));
    SimProcess sim;
    if (!sim.start({QStringLiteral("--seed"), QStringLiteral("1")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    Sample raw;
    Sample program;
    {
        Device device;
        CmdPar command(&device);
        // Taken in turns, so that a busy moment of the machine falls on both.
        const int rounds = 4;
        for (int round = 0; round < rounds; ++round) {
            const Sample r = rawExchanges(sim.portName(), requests / rounds);
            raw.wall += r.wall;
            raw.cpu += r.cpu;
            if (!openDevice(device, sim.portName())) {
                row(QStringLiteral("device"), QStringLiteral("cannot open"));
                return;
            }
            const Sample p = deviceExchanges(command, requests / rounds);
            program.wall += p.wall;
            program.cpu += p.cpu;
            device.close();
        }
    }
    const int n = requests / 4 * 4;
    row(QStringLiteral("program: requests per second"), number(n / program.wall, 0));
    row(QStringLiteral("program: CPU time per request"), number(program.cpu / n * 1e6, 1) + QStringLiteral(" µs"));
    row(QStringLiteral("program: wall time per request"), number(program.wall / n * 1e6, 1) + QStringLiteral(" µs"));
    row(QStringLiteral("raw terminal: requests per second"), number(n / raw.wall, 0),
        QStringLiteral("same exchange without the program"));
    row(QStringLiteral("raw terminal: CPU time per request"), number(raw.cpu / n * 1e6, 1) + QStringLiteral(" µs"));
    row(QStringLiteral("program / raw, wall time"), number(program.wall / raw.wall, 2));
    sim.stop();
}

// --- wire ----------------------------------------------------------------

struct WireRun
{
    double elapsed = 0.0;
    qint64 bytes = 0;
    // From the end of one answer to the next request, summed up.
    double turnaround = 0.0;
    double ratio() const { return elapsed / (bytes * 10.0 / 9600.0); }
};

// The export's requests written straight on the terminal, each as soon as
// the answer before it is complete: the line and the simulator alone.
WireRun rawReplay(const QString& port, const QStringList& requests)
{
    WireRun run;
    const int fd = ::open(port.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return run;
    termios tio;
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    char buffer[4096];
    const double start = Bench::wallSeconds();
    for (const QString& text : requests) {
        const QByteArray request = text.toUtf8();
        if (::write(fd, request.constData(), size_t(request.size())) != request.size())
            break;
        run.bytes += request.size();
        QByteArray answer;
        while (!answer.endsWith("\r\n")) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            answer.append(buffer, int(n));
        }
        run.bytes += answer.size();
    }
    run.elapsed = Bench::wallSeconds() - start;
    ::close(fd);
    return run;
}

// One export (the window's, or the confirmed reading that snapshots and the
// production program make) on a fresh opening of `port`, with the bytes
// both ways and the requests sent; elapsed 0 when it did not finish.
WireRun measureExport(Device& device, const QString& port, bool confirmed, const QString& file,
                      QStringList* requests = nullptr)
{
    WireRun current;
    QStringList sent;
    double answeredAt = 0.0;
    if (!openDevice(device, port))
        return current;
    const auto written = QObject::connect(&device, &Device::sigRawDataWritten, [&](const QString& text) {
        current.bytes += text.toUtf8().size();
        sent.append(text);
        if (answeredAt > 0.0)
            current.turnaround += Bench::wallSeconds() - answeredAt;
        answeredAt = 0.0;
    });
    // Lines arrive without their end; the ACK byte is a line of its own
    // with none.
    const auto read = QObject::connect(&device, &Device::sigRawDataRead, [&](const QString& line) {
        current.bytes += line == QChar(0x06) ? 1 : line.toUtf8().size() + 2;
        if (line != QChar(0x06))
            answeredAt = Bench::wallSeconds();
    });
    Waiter done;
    const auto running = QObject::connect(&device, &Device::sigImportExportRunning, [&](bool on) {
        if (!on)
            done.done();
    });
    const double start = Bench::wallSeconds();
    std::unique_ptr<ReadRun> reading;
    if (confirmed)
        reading.reset(device.readConfiguration());
    else
        device.exportConfiguration(file);
    const bool finished = done.wait(120000) && (!reading || reading->succeeded());
    const double elapsed = Bench::wallSeconds() - start;
    QObject::disconnect(written);
    QObject::disconnect(read);
    QObject::disconnect(running);
    device.close();
    current.elapsed = finished ? elapsed : 0.0;
    if (requests)
        *requests = sent;
    return current;
}

void benchWire()
{
    section(QStringLiteral("Wire efficiency: configuration export, simulator at 9600 baud"));
    SimProcess sim;
    if (!sim.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--seed"), QStringLiteral("1")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    Device device;
    QTemporaryDir dir;
    const int runs = 5;
    // The export as the window makes it, then the confirmed reading of the
    // snapshots and the production program, which reads what it relies on
    // a second time.
    for (const bool confirmed : {false, true}) {
        QVector<double> program;
        QVector<double> raw;
        for (int run = 0; run < runs; ++run) {
            QStringList requests;
            const WireRun current =
                measureExport(device, sim.portName(), confirmed, dir.filePath(QStringLiteral("export.xml")), &requests);
            if (current.elapsed <= 0.0) {
                row(QStringLiteral("export"), QStringLiteral("did not finish"));
                return;
            }
            // Side by side: the same requests without the program.
            const WireRun straight = rawReplay(sim.portName(), requests);
            program.append(current.ratio());
            raw.append(straight.ratio());
            row(QStringLiteral("%1 run %2: %3 requests, %4 bytes")
                    .arg(confirmed ? QStringLiteral("confirmed") : QStringLiteral("export"))
                    .arg(run + 1)
                    .arg(requests.size())
                    .arg(current.bytes),
                number(current.ratio(), 3),
                QStringLiteral("%1 s; turnaround %2 ms per request; raw terminal %3")
                    .arg(number(current.elapsed, 3), number(current.turnaround / requests.size() * 1000, 2),
                         number(straight.ratio(), 3)));
        }
        std::sort(program.begin(), program.end());
        std::sort(raw.begin(), raw.end());
        row(QStringLiteral("%1: elapsed / line time (median)").arg(confirmed ? QStringLiteral("confirmed reading")
                                                                              : QStringLiteral("export")),
            number(program.at(runs / 2), 3), QStringLiteral("goal ≤ 1.02"));
        row(QStringLiteral("raw terminal: elapsed / line time (median)"), number(raw.at(runs / 2), 3),
            QStringLiteral("the simulator's own pacing"));
    }
    sim.stop();
}

// --- readings ------------------------------------------------------------

// One channel read over and over for `seconds`: the readings per second next
// to what the line carries at most, 960 bytes a second for the request, the
// ACK and the answer line of every reading.
void benchReadings(int seconds)
{
    section(QStringLiteral("Live readings: one channel, simulator at 9600 baud, %1 s each").arg(seconds));
    SimProcess sim;
    if (!sim.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--seed"), QStringLiteral("1"),
                    QStringLiteral("--target"), QStringLiteral("35"), QStringLiteral("--noise"),
                    QStringLiteral("0.02")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    Device device;
    if (!device.open(sim.portName())) {
        row(QStringLiteral("device"), QStringLiteral("cannot open"));
        return;
    }
    const struct {
        const char* name;
        int number;
    } channels[] = {{"distance", Par::Distance}, {"signal", Par::Uosc}, {"board temperature", Par::BoardTemperature}};
    for (const auto& channel : channels) {
        Sampler sampler(&device);
        sampler.setChannels({channel.number});
        qint64 count = 0;
        qint64 bytes = 0;
        double first = -1.0;
        double last = 0.0;
        QEventLoop loop;
        QObject::connect(&sampler, &Sampler::sigSample, &loop, [&](const ::Sample& sample) {
            const int request = QStringLiteral("PAR %1\n").arg(sample.number).size();
            const int answer = 1 + QStringLiteral("PAR %1, %2\r\n").arg(sample.number).arg(sample.raw).size();
            // The first reading starts the clock: what came before it was
            // the description.
            if (first < 0.0) {
                first = sample.seconds;
            } else {
                ++count;
                bytes += request + answer;
                last = sample.seconds;
            }
            if (sample.seconds - first >= seconds)
                loop.quit();
        });
        QObject::connect(&sampler, &Run::sigFinished, &loop, [&](Device::TransferResult result) {
            if (result != Device::TransferResult::Succeeded)
                row(QString::fromLatin1(channel.name), QStringLiteral("stopped: %1").arg(sampler.errorString()));
            loop.quit();
        });
        sampler.start();
        loop.exec();
        sampler.stop();
        if (count == 0 || last <= first)
            continue;
        const double rate = count / (last - first);
        const double limit = 960.0 / (double(bytes) / count);
        row(QStringLiteral("%1: readings per second").arg(QString::fromLatin1(channel.name)), number(rate, 1),
            QStringLiteral("line limit %1 (%2 bytes a reading); %3 of it, goal ≥ 0.9")
                .arg(number(limit, 1), number(double(bytes) / count, 1), number(rate / limit, 3)));
    }
    device.close();
    sim.stop();
}

// --- end of line ---------------------------------------------------------

// The bytes that crossed the line as the simulator's traffic log shows
// them: each request with its line feed, each answer frame whole (ACK,
// line, CR LF). Counts the requests into `requests`.
qint64 loggedLineBytes(const QByteArray& log, int* requests)
{
    static const QByteArray marker("ulvaris.sim.traffic: ");
    qint64 bytes = 0;
    for (const QByteArray& line : log.split('\n')) {
        const int at = line.indexOf(marker);
        if (at < 0)
            continue;
        QByteArray text = line.mid(at + marker.size());
        const bool request = text.startsWith("<- ");
        // Notes such as "(lost)" carry no bytes.
        if ((!request && !text.startsWith("-> ")) || text.startsWith("-> ("))
            continue;
        text = text.mid(3);
        text.replace("[ACK]", "\x06").replace("[NAK]", "\x15").replace("\\r", "\r").replace("\\n", "\n");
        bytes += text.size() + (request ? 1 : 0);
        *requests += request ? 1 : 0;
    }
    return bytes;
}

// What a production line runs on every unit at its end: ulvaris-cli
// measure --samples 20 against the simulator at 9600 baud, from the
// program's start to its end, next to the time that the bytes of its own
// requests and answers take on the line (10 bits a byte at 9600 baud).
void benchEndOfLine(int runs)
{
    section(QStringLiteral("End-of-line check: ulvaris-cli measure --samples 20, simulator at 9600 baud"));
    const QString program = Bench::cliProgram();
    if (!QFileInfo(program).isExecutable()) {
        row(QStringLiteral("ulvaris-cli"), QStringLiteral("not found"), program);
        return;
    }
    SimProcess sim;
    if (!sim.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--seed"), QStringLiteral("1"),
                    QStringLiteral("--target"), QStringLiteral("35"), QStringLiteral("--noise"),
                    QStringLiteral("0.02"), QStringLiteral("--verbose")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    out() << "  " << QDir::cleanPath(program) << "\n";
    // Its records and snapshots go to folders of the benchmark's own.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    QVector<double> ratios;
    QVector<double> elapsed;
    for (int run = 0; run < runs; ++run) {
        const int logged = sim.errorOutput().size();
        QProcess cli;
        cli.setProcessEnvironment(environment);
        cli.setStandardInputFile(QProcess::nullDevice());
        QEventLoop loop;
        QObject::connect(&cli, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        const double start = Bench::wallSeconds();
        cli.start(program, {QStringLiteral("--port"), sim.portName(), QStringLiteral("measure"),
                            QStringLiteral("--samples"), QStringLiteral("20")});
        loop.exec();
        const double seconds = Bench::wallSeconds() - start;
        if (cli.state() != QProcess::NotRunning || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
            row(QStringLiteral("run %1").arg(run + 1), QStringLiteral("failed"),
                QString::fromLocal8Bit(cli.readAllStandardError()).simplified().right(120));
            cli.kill();
            cli.waitForFinished();
            return;
        }
        // The simulator logged the last answer before sending it; its pipe
        // is read while the event loop runs.
        Bench::spin(200);
        int requests = 0;
        const qint64 bytes = loggedLineBytes(sim.errorOutput().mid(logged), &requests);
        const double lineSeconds = bytes * 10.0 / 9600.0;
        ratios.append(seconds / lineSeconds);
        elapsed.append(seconds);
        row(QStringLiteral("run %1: %2 requests, %3 bytes").arg(run + 1).arg(requests).arg(bytes),
            number(seconds / lineSeconds, 3),
            QStringLiteral("%1 s; line time %2 s").arg(number(seconds, 2), number(lineSeconds, 2)));
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(elapsed.begin(), elapsed.end());
    row(QStringLiteral("end-of-line check: elapsed / line time (median of %1)").arg(runs),
        number(ratios.at(runs / 2), 3), QStringLiteral("goal ≤ 1.3; %1 s").arg(number(elapsed.at(runs / 2), 2)));
    sim.stop();
}

// --- servers -------------------------------------------------------------

// The same unit at 9600 baud reached on its pseudo-terminal and through
// ser2net on loopback, raw and RFC 2217: with ser2net's defaults, with
// TCP_NODELAY as the README advises, and with that and without ser2net's
// wait for a pause on the line. The paths take turns within each round, so
// that the machine's other work falls on all of them alike.
void benchServers(int runs)
{
    section(QStringLiteral("Device servers: configuration export, simulator at 9600 baud, ser2net on loopback"));
    if (Ser2NetProcess::program().isEmpty()) {
        row(QStringLiteral("ser2net"), QStringLiteral("not installed (apt-get install ser2net)"));
        return;
    }
    SimProcess sim;
    if (!sim.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--seed"), QStringLiteral("1")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    struct Path
    {
        QString name;
        QString port;
        std::unique_ptr<Ser2NetProcess> server;
    };
    struct Setting
    {
        const char* name;
        bool nodelay;
        bool chardelay;
    };
    const Setting settings[] = {
        {"ser2net's defaults", false, true},
        {"nodelay", true, true},
        {"nodelay, no chardelay", true, false},
    };
    std::vector<Path> paths;
    paths.push_back({QStringLiteral("pseudo-terminal"), sim.portName(), nullptr});
    for (const Setting& setting : settings) {
        for (const auto protocol : {Ser2NetProcess::Protocol::RawTcp, Ser2NetProcess::Protocol::Rfc2217}) {
            auto server = std::make_unique<Ser2NetProcess>();
            server->setNoDelay(setting.nodelay);
            server->setCharDelay(setting.chardelay);
            if (!server->start({sim.portName()}, protocol)) {
                row(QStringLiteral("ser2net"), QStringLiteral("did not start"), server->errorOutput());
                return;
            }
            const QString name = QStringLiteral("%1, %2")
                                     .arg(protocol == Ser2NetProcess::Protocol::RawTcp ? QStringLiteral("raw TCP")
                                                                                       : QStringLiteral("RFC 2217"),
                                          QLatin1String(setting.name));
            const QString port = server->address();
            paths.push_back({name, port, std::move(server)});
        }
    }

    Device device;
    QTemporaryDir dir;
    for (const bool confirmed : {false, true}) {
        std::vector<QVector<double>> ratios(paths.size());
        std::vector<QVector<double>> seconds(paths.size());
        qint64 bytes = 0;
        for (int run = 0; run < runs; ++run) {
            for (size_t i = 0; i < paths.size(); ++i) {
                const WireRun current =
                    measureExport(device, paths[i].port, confirmed, dir.filePath(QStringLiteral("export.xml")));
                if (current.elapsed <= 0.0) {
                    row(paths[i].name, QStringLiteral("did not finish"));
                    return;
                }
                ratios[i].append(current.ratio());
                seconds[i].append(current.elapsed);
                bytes = current.bytes;
            }
        }
        out() << "  " << (confirmed ? "confirmed reading" : "export") << ", " << bytes << " bytes, " << runs
            << " runs each\n";
        for (size_t i = 0; i < paths.size(); ++i) {
            std::sort(ratios[i].begin(), ratios[i].end());
            std::sort(seconds[i].begin(), seconds[i].end());
            row(QStringLiteral("%1: elapsed / line time (median)").arg(paths[i].name),
                number(ratios[i].at(runs / 2), 3),
                QStringLiteral("%1 to %2; %3 s").arg(number(ratios[i].first(), 3), number(ratios[i].last(), 3),
                                                   number(seconds[i].at(runs / 2), 2)));
        }
    }
    sim.stop();
}

}

std::vector<Bench::Section> Bench::linkSections()
{
    return {
        {QStringLiteral("overhead"),
         [](const QCommandLineParser& options) { benchOverhead(options.value(QStringLiteral("requests")).toInt()); }},
        {QStringLiteral("wire"), [](const QCommandLineParser&) { benchWire(); }},
        {QStringLiteral("readings"),
         [](const QCommandLineParser& options) {
             benchReadings(qMax(1, options.value(QStringLiteral("reading-seconds")).toInt()));
         }},
        {QStringLiteral("endofline"),
         [](const QCommandLineParser& options) {
             benchEndOfLine(qMax(1, options.value(QStringLiteral("eol-runs")).toInt()));
         }},
        {QStringLiteral("servers"),
         [](const QCommandLineParser& options) {
             benchServers(qMax(1, options.value(QStringLiteral("server-runs")).toInt()));
         }},
    };
}
