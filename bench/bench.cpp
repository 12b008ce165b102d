// ulvaris-bench [SECTION ...] [--requests N] [--points N] [--poll-seconds S]
//
// Measures what the program adds to the time the serial line takes, and how
// its heavier views cope, and prints one table. Sections (default: all):
//   overhead    PAR reads against the unpaced simulator, next to the same
//               exchange written straight to the pseudo-terminal
//   wire        a configuration export at 9600 baud against the line's own
//               time for the bytes exchanged
//   servers     the same export through ser2net on loopback, raw TCP and
//               RFC 2217, beside the pseudo-terminal
//   readings    live values read as fast as the line allows at 9600 baud,
//               against the line's own limit for the bytes of each exchange
//   endofline   the end-of-line check, "ulvaris-cli measure --samples 20"
//               at 9600 baud (ULVARIS_CLI names another build of it): its
//               elapsed time against the line time of its own requests and
//               answers
//   parameters  the parameter table filled with 200 parameters
//   plot        the characteristic plot with many points: full redraws and
//               live values
//   polling     the calibration page connected and polling
//   startup     start-up to the first shown window; resident memory while
//               connected
// Figures only; nothing here passes or fails on time.

#include "app/mainwindow.h"
#include "benchsupport.h"
#include "commands/cmdcurve.h"
#include "commands/cmdpar.h"
#include "controls/plot.h"
#include "controls/valuelabel.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "models/curve.h"
#include "models/parametermodel.h"
#include "runs/readrun.h"
#include "runs/sampler.h"
#include "unit/parameternumbers.h"
#include "ser2netprocess.h"
#include "simprocess.h"
#include "tabs/tabcalibration.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

QTextStream out(stdout);

void section(const QString& title)
{
    out << "\n" << title << "\n";
    out.flush();
}

void row(const QString& name, const QString& value, const QString& note = QString())
{
    out << "  " << Bench::formatRow(name, value, note) << "\n";
    out.flush();
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

struct Sample
{
    double wall = 0.0;
    double cpu = 0.0;
};

// Measures a stretch of work that runs in the event loop.
class Stopwatch
{
public:
    Stopwatch()
        : wall(Bench::wallSeconds())
        , cpu(Bench::processCpuSeconds())
    {
    }
    Sample elapsed() const { return {Bench::wallSeconds() - wall, Bench::processCpuSeconds() - cpu}; }

private:
    double wall;
    double cpu;
};

// Runs the event loop until done() is called or the time is up. The loop
// sleeps while it waits, so the waiting adds no CPU time of its own.
class Waiter
{
public:
    void done()
    {
        finished = true;
        loop.quit();
    }

    bool wait(int timeoutMs)
    {
        if (finished)
            return true;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return finished;
    }

    bool finished = false;

private:
    QEventLoop loop;
};

bool openDevice(Device& device, const QString& port)
{
    Waiter configured;
    const auto connection = QObject::connect(&device, &Device::sigConfigurationChanged, [&] { configured.done(); });
    const bool ok = device.open(port) && configured.wait(5000);
    QObject::disconnect(connection);
    return ok;
}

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
    out << "  " << QDir::cleanPath(program) << "\n";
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
        out << "  " << (confirmed ? "confirmed reading" : "export") << ", " << bytes << " bytes, " << runs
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

// --- parameters ----------------------------------------------------------

void benchParameters()
{
    section(QStringLiteral("Parameter table: 200 parameters, unpaced simulator"));
    SimProcess sim;
    if (!sim.start({QStringLiteral("--parameters"), QStringLiteral("200"), QStringLiteral("--seed"), QStringLiteral("1")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    Device device;
    if (!openDevice(device, sim.portName())) {
        row(QStringLiteral("device"), QStringLiteral("cannot open"));
        return;
    }
    auto* model = new ParameterModel(&device);
    QTableView view;
    view.resize(700, 500);

    // The model alone, then with a table on screen, in turns.
    for (int run = 0; run < 4; ++run) {
        const bool shown = run % 2 == 1;
        if (shown && !view.model()) {
            view.setModel(model);
            view.show();
            QCoreApplication::processEvents();
        } else if (!shown && view.model()) {
            view.hide();
            view.setModel(nullptr);
        }
        // The last row ends the loading only after it is inserted: looked at
        // once the insertion is over.
        Waiter loaded;
        const auto connection = QObject::connect(model, &QAbstractItemModel::rowsInserted, model, [&] {
            if (model->rowCount() >= 200 && !model->isLoading())
                loaded.done();
        }, Qt::QueuedConnection);
        int requests = 0;
        const auto counting = QObject::connect(&device, &Device::sigRawDataWritten, [&] { ++requests; });
        const Stopwatch watch;
        model->reload();
        loaded.wait(60000);
        QObject::disconnect(counting);
        QCoreApplication::processEvents();
        const Sample s = watch.elapsed();
        QObject::disconnect(connection);
        row(QStringLiteral("%1: %2 rows, %3 requests").arg(shown ? QStringLiteral("model and table") : QStringLiteral("model alone")).arg(model->rowCount()).arg(requests),
            number(s.wall * 1000, 0) + QStringLiteral(" ms"),
            QStringLiteral("CPU %1 ms, %2 µs per row").arg(number(s.cpu * 1000, 0), number(s.cpu / qMax(1, model->rowCount()) * 1e6, 0)));
    }
    sim.stop();
}

// --- plot ----------------------------------------------------------------

QString curveAnswer(int count)
{
    QString answer = QStringLiteral("DIPC 3,\"Bench\",30000,1200,150,5,40,%1").arg(count);
    for (int i = 0; i < count; ++i) {
        const int rawDistance = int(std::lround(65535.0 * i / (count - 1)));
        const double mm = (5 + 35 * i / double(count - 1)) / 10.0;
        const double percent = 4.0 + 92.0 * (1.0 - std::exp(-(mm - 0.3) / 1.1));
        answer += QStringLiteral(",%1,%2").arg(int(std::lround(percent * 655.35))).arg(rawDistance);
    }
    return answer;
}

void benchPlot(int points)
{
    section(QStringLiteral("Characteristic plot: %1 points, 800 x 520").arg(points));
    Device device;
    Curve curve(&device);
    const Stopwatch parse;
    device.findChild<CmdCurve*>()->process(curveAnswer(points));
    const Sample parsed = parse.elapsed();
    row(QStringLiteral("curve answer parsed"), number(parsed.cpu * 1000, 1) + QStringLiteral(" ms CPU"));

    Plot plot(&curve);
    plot.resize(800, 520);
    plot.setAxisScale(QwtPlot::yLeft, 0.0, 10.0);
    plot.showCharacteristic(true);
    plot.setMarkersVisible(true);
    plot.sltSetOutLowerLimit(1.0);
    plot.sltSetOutUpperLimit(9.0);
    plot.sltSetIntLowerLimit(1.0);
    plot.sltSetIntUpperLimit(3.5);
    plot.show();
    Bench::spin(400);

    const int redraws = 20;
    const Stopwatch full;
    for (int i = 0; i < redraws; ++i) {
        plot.replot();
        plot.canvas()->repaint();
    }
    const Sample f = full.elapsed();
    row(QStringLiteral("full redraw"), number(f.cpu / redraws * 1000, 1) + QStringLiteral(" ms CPU"));

    // Live values as the page delivers them: distance and output in pairs,
    // each pair followed by a pass of the event loop that paints what was
    // scheduled.
    const int values = 100;
    const auto live = [&](bool moving) {
        const Stopwatch watch;
        for (int i = 0; i < values; ++i) {
            // A slowly moving target: every reading settled, the point moves
            // every second pair.
            const double distance = moving ? 1.5 + i * 0.01 : 2.2;
            plot.sltSetDistance(distance);
            plot.sltSetOutput(1.0 + (distance - 1.0) * 8.0 / 2.5);
            QCoreApplication::processEvents();
        }
        return watch.elapsed();
    };
    const Sample steady = live(false);
    row(QStringLiteral("live value pair, settled point"), number(steady.cpu / values * 1000, 2) + QStringLiteral(" ms CPU"));
    const Sample moving = live(true);
    row(QStringLiteral("live value pair, moving point"), number(moving.cpu / values * 1000, 2) + QStringLiteral(" ms CPU"));
}

// --- polling -------------------------------------------------------------

struct PollingRun
{
    Sample sample;
    qint64 requests = 0;
    int peakQueue = 0;
    int pollers = 0;
    int giveUps = 0;
    bool ok = false;
};

PollingRun pollPage(const QStringList& simulatorOptions, int seconds)
{
    PollingRun run;
    SimProcess sim;
    if (!sim.start(simulatorOptions + QStringList{QStringLiteral("--seed"), QStringLiteral("1")}))
        return run;
    qputenv("ULVARIS_EXTRA_PORTS", sim.portName().toLocal8Bit());
    QSettings().setValue(SettingsKeys::port, sim.portName());

    MainWindow window;
    window.show();
    Device* device = window.linkDevice();
    auto* connectButton = window.findChild<QPushButton*>(QStringLiteral("connectButton"));
    if (!connectButton)
        return run;
    // A give-up is counted; the page's message box about it must not stop
    // the measurement.
    QObject::connect(device, &Device::sigTimeout, [&] {
        ++run.giveUps;
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
    });
    connectButton->click();
    // Past the connection's first reads (descriptions, curve).
    Bench::spin(3000);

    QObject::connect(device, &Device::sigRawDataWritten, [&] {
        ++run.requests;
        run.peakQueue = qMax(run.peakQueue, device->queueLength());
    });
    const Stopwatch watch;
    Bench::spin(seconds * 1000);
    run.sample = watch.elapsed();
    run.pollers = window.findChildren<ValueLabel*>().size();
    run.ok = device->isOpen();
    window.close();
    sim.stop();
    return run;
}

void benchPolling(int seconds)
{
    section(QStringLiteral("Polling load: calibration page connected and active for %1 s").arg(seconds));
    const QVector<QPair<QString, QStringList>> lines = {
        {QStringLiteral("unpaced simulator"), {}},
        {QStringLiteral("simulator at 9600 baud"), {QStringLiteral("--baud"), QStringLiteral("9600")}},
    };
    for (const auto& line : lines) {
        const PollingRun run = pollPage(line.second, seconds);
        if (run.requests == 0) {
            row(line.first, QStringLiteral("no requests"));
            continue;
        }
        const double share = run.sample.cpu / run.sample.wall;
        row(line.first + QStringLiteral(": CPU time per minute"), number(share * 60.0, 2) + QStringLiteral(" s"),
            QStringLiteral("%1 % of one core; goal < 1 %").arg(number(share * 100.0, 2)));
        row(line.first + QStringLiteral(": requests per second"), number(run.requests / run.sample.wall, 1),
            QStringLiteral("%1 µs CPU per request").arg(number(run.sample.cpu / run.requests * 1e6, 0)));
        row(line.first + QStringLiteral(": peak queue length"), QString::number(run.peakQueue),
            QStringLiteral("polling objects: %1; give-ups: %2%3")
                .arg(run.pollers)
                .arg(run.giveUps)
                .arg(run.ok ? QString() : QStringLiteral("; link closed")));
    }
}

// --- startup -------------------------------------------------------------

// In the child: the program's own start-up, timed to the first paint of the
// window, then a connection to the simulator for a few seconds.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && shownAt == 0.0)
            shownAt = Bench::wallSeconds();
        return false;
    }
    double shownAt = 0.0;
};

int startupChild(const QString& port)
{
    QApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QApplication::setOrganizationDomain(QStringLiteral("kavendra.de"));
    QApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));
    QSettings().setValue(SettingsKeys::port, port);

    FirstPaint first;
    MainWindow window;
    window.installEventFilter(&first);
    window.show();
    // As the program's own start does.
    window.fitToScreen(window.screen()->availableGeometry());
    while (first.shownAt == 0.0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTextStream(stdout) << "shown " << number(first.shownAt, 6) << "\n"
                        << "shown-rss " << Bench::peakResidentKiB() << "\n";

    if (auto* button = window.findChild<QPushButton*>(QStringLiteral("connectButton"))) {
        button->click();
        Bench::spin(5000);
    }
    QTextStream(stdout) << "connected-rss " << Bench::peakResidentKiB() << "\n";
    return 0;
}

void benchStartup()
{
    section(QStringLiteral("Start-up to the first shown window, memory while connected"));
    SimProcess sim;
    if (!sim.start({QStringLiteral("--seed"), QStringLiteral("1")})) {
        row(QStringLiteral("simulator"), QStringLiteral("did not start"));
        return;
    }
    QVector<double> times;
    QMap<QString, qint64> memory;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir settings;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        env.insert(QStringLiteral("ULVARIS_EXTRA_PORTS"), sim.portName());
        child.setProcessEnvironment(env);
        const double started = Bench::wallSeconds();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child"), sim.portName()});
        if (!child.waitForFinished(60000)) {
            row(QStringLiteral("start-up"), QStringLiteral("did not finish"));
            child.kill();
            return;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            if (parts.at(0) == "shown")
                times.append(parts.at(1).toDouble() - started);
            else
                memory[QString::fromLatin1(parts.at(0))] = qMax(memory.value(QString::fromLatin1(parts.at(0))), parts.at(1).toLongLong());
        }
    }
    std::sort(times.begin(), times.end());
    if (times.isEmpty()) {
        row(QStringLiteral("start-up"), QStringLiteral("no window shown"));
        return;
    }
    row(QStringLiteral("start-up to first paint (median of %1)").arg(times.size()),
        number(times.at(times.size() / 2) * 1000, 0) + QStringLiteral(" ms"),
        QStringLiteral("process start included"));
    row(QStringLiteral("peak resident memory at first paint"), QStringLiteral("%1 KiB").arg(memory.value(QStringLiteral("shown-rss"))));
    row(QStringLiteral("peak resident memory, 5 s connected"), QStringLiteral("%1 KiB").arg(memory.value(QStringLiteral("connected-rss"))));
    sim.stop();
}

}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--startup-child"))
        return startupChild(app.arguments().value(2));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("section"),
        QStringLiteral("overhead, wire, readings, endofline, servers, parameters, plot, polling, startup (default: all)"));
    parser.addOptions({
        {QStringLiteral("requests"), QStringLiteral("PAR reads of the overhead test (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")},
        {QStringLiteral("points"), QStringLiteral("Points of the plotted curve (default 5000)."), QStringLiteral("n"), QStringLiteral("5000")},
        {QStringLiteral("poll-seconds"), QStringLiteral("Length of the polling test (default 60)."), QStringLiteral("s"), QStringLiteral("60")},
        {QStringLiteral("reading-seconds"), QStringLiteral("Length of each channel in the readings test (default 20)."), QStringLiteral("s"), QStringLiteral("20")},
        {QStringLiteral("server-runs"), QStringLiteral("Runs of each path in the servers test (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
        {QStringLiteral("eol-runs"), QStringLiteral("Runs of the end-of-line check (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
    });
    parser.process(app);
    Bench::locateSimulator();

    // Settings of the benchmark's own, never the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));

    QStringList sections = parser.positionalArguments();
    if (sections.isEmpty())
        sections = QStringList{QStringLiteral("overhead"), QStringLiteral("wire"), QStringLiteral("readings"), QStringLiteral("endofline"), QStringLiteral("servers"), QStringLiteral("parameters"),
                               QStringLiteral("plot"), QStringLiteral("polling"), QStringLiteral("startup")};
    out << "ulvaris-bench (" << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount() << " cores)\n";
    for (const QString& name : sections) {
        if (name == QLatin1String("overhead"))
            benchOverhead(parser.value(QStringLiteral("requests")).toInt());
        else if (name == QLatin1String("wire"))
            benchWire();
        else if (name == QLatin1String("readings"))
            benchReadings(qMax(1, parser.value(QStringLiteral("reading-seconds")).toInt()));
        else if (name == QLatin1String("endofline"))
            benchEndOfLine(qMax(1, parser.value(QStringLiteral("eol-runs")).toInt()));
        else if (name == QLatin1String("servers"))
            benchServers(qMax(1, parser.value(QStringLiteral("server-runs")).toInt()));
        else if (name == QLatin1String("parameters"))
            benchParameters();
        else if (name == QLatin1String("plot"))
            benchPlot(parser.value(QStringLiteral("points")).toInt());
        else if (name == QLatin1String("polling"))
            benchPolling(parser.value(QStringLiteral("poll-seconds")).toInt());
        else if (name == QLatin1String("startup"))
            benchStartup();
        else
            out << "unknown section " << name << "\n";
    }
    return 0;
}
