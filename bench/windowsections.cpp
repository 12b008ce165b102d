// The window's sections of ulvaris-bench: the parameter table, the plot, the
// calibration page's polling and the start-up. They need the widgets and
// Qwt, which a Qt 6 build has not (nowindowsections.cpp stands in there).

#include "app/mainwindow.h"
#include "benchsections.h"
#include "commands/cmdcurve.h"
#include "controls/plot.h"
#include "controls/valuelabel.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "models/curve.h"
#include "models/parametermodel.h"
#include "simprocess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using namespace Bench;

// --- parameters ----------------------------------------------------------

void benchParameters()
{
    section(QStringLiteral("Parameter table: 200 parameters, unpaced simulator"));
    SimProcess sim;
    // 200 parameters and seed 1, to match the 200 rows the loading waits for below.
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
            // Done once at least 200 rows are in and the model no longer reports loading.
            if (model->rowCount() >= 200 && !model->isLoading())
                loaded.done();
        }, Qt::QueuedConnection);
        int requests = 0;
        // Every raw write the device makes counts as one request. The connection is dropped before
        // the next run counts again.
        const auto counting = QObject::connect(&device, &Device::sigRawDataWritten, [&] { ++requests; });
        const Stopwatch watch;
        model->reload();
        // Waits at most 60 s. If that runs out, the row still prints with however many rows were
        // loaded.
        loaded.wait(60000);
        QObject::disconnect(counting);
        // One more pass of the event loop before the stopwatch is read, so work queued by the last
        // insertion falls inside the time.
        QCoreApplication::processEvents();
        const Sample s = watch.elapsed();
        QObject::disconnect(connection);
        // Processor time per row divides by at least 1. For example, 0.05 s over 200 rows gives
        // 250 µs.
        row(QStringLiteral("%1: %2 rows, %3 requests").arg(shown ? QStringLiteral("model and table") : QStringLiteral("model alone")).arg(model->rowCount()).arg(requests),
            number(s.wall * 1000, 0) + QStringLiteral(" ms"),
            QStringLiteral("CPU %1 ms, %2 µs per row").arg(number(s.cpu * 1000, 0), number(s.cpu / qMax(1, model->rowCount()) * 1e6, 0)));
    }
    sim.stop();
}

// --- plot ----------------------------------------------------------------

QString curveAnswer(int count)
{
    // The count of points goes last in the fixed header, and then one pair follows for each point.
    QString answer = QStringLiteral("DIPC 3,\"Bench\",30000,1200,150,5,40,%1").arg(count);
    for (int i = 0; i < count; ++i) {
        // Spreads the raw distance evenly over 0 to 65535. This needs a count of at least 2, since
        // count - 1 is the divisor.
        const int rawDistance = int(std::lround(65535.0 * i / (count - 1)));
        // Runs from 0.5 at the first point to 4.0 at the last.
        const double mm = (5 + 35 * i / double(count - 1)) / 10.0;
        // A saturating rise: 0.5 gives about 19.3 % and 4.0 about 92.8 %.
        const double percent = 4.0 + 92.0 * (1.0 - std::exp(-(mm - 0.3) / 1.1));
        // Multiplying by 655.35 maps 100 % to 65535, so 19.3 % becomes 12648. The output value
        // comes before the distance in each pair.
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
    // Only the parse is timed. The answer goes straight to the CmdCurve among the device's
    // children.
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
    // Lets the first show and paint finish before anything is timed.
    Bench::spin(400);

    const int redraws = 20;
    const Stopwatch full;
    for (int i = 0; i < redraws; ++i) {
        // Each replot is followed by a direct repaint of the canvas, so every round paints once.
        // The processor time over 20 rounds gives the milliseconds per redraw.
        plot.replot();
        plot.canvas()->repaint();
    }
    const Sample f = full.elapsed();
    row(QStringLiteral("full redraw"), number(f.cpu / redraws * 1000, 1) + QStringLiteral(" ms CPU"));

    // Live values as the page delivers them: distance and output in pairs,
    // each pair followed by a pass of the event loop that paints what was
    // scheduled.
    const int values = 100;
    // 100 pairs. When moving, the distance goes from 1.5 to 2.49 in steps of 0.01; when settled,
    // it stays at 2.2.
    const auto live = [&](bool moving) {
        const Stopwatch watch;
        for (int i = 0; i < values; ++i) {
            // A slowly moving target: every reading settled, the point moves
            // every second pair.
            const double distance = moving ? 1.5 + i * 0.01 : 2.2;
            plot.sltSetDistance(distance);
            // Maps distance 1.0 to output 1 and 3.5 to 9, matching the limits set above. Distance
            // 2.2 gives 4.84.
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
    // Raw writes counted after the start-up reads.
    qint64 requests = 0;
    // The device's largest queue length, seen at any counted write.
    int peakQueue = 0;
    // How many ValueLabel widgets the window holds at the end of the stretch.
    int pollers = 0;
    // Device timeouts during the whole run.
    int giveUps = 0;
    // Whether the link was still open when the stretch ended.
    bool ok = false;
};

PollingRun pollPage(const QStringList& simulatorOptions, int seconds)
{
    // Any early return leaves requests at 0, which benchPolling reports as "no requests".
    PollingRun run;
    SimProcess sim;
    if (!sim.start(simulatorOptions + QStringList{QStringLiteral("--seed"), QStringLiteral("1")}))
        return run;
    qputenv("ULVARIS_EXTRA_PORTS", sim.portName().toLocal8Bit());
    // The simulator's port is stored as the saved port before the window is built.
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
        // Deferred by a zero timer, so the box can be found once it is open. Whatever modal widget
        // is active at that moment is closed.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
    });
    connectButton->click();
    // Past the connection's first reads (descriptions, curve).
    Bench::spin(3000);

    // Connected only after the start-up spin, so the connection's first reads are not counted.
    QObject::connect(device, &Device::sigRawDataWritten, [&] {
        ++run.requests;
        run.peakQueue = qMax(run.peakQueue, device->queueLength());
    });
    const Stopwatch watch;
    Bench::spin(seconds * 1000);
    run.sample = watch.elapsed();
    run.pollers = window.findChildren<ValueLabel*>().size();
    run.ok = device->isOpen();
    // The window is closed before the simulator it polls is stopped.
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
        // Also covers a simulator or window that never started, since pollPage then returns no
        // requests.
        if (run.requests == 0) {
            row(line.first, QStringLiteral("no requests"));
            continue;
        }
        // Processor time as a share of wall time: 0.3 s over 30 s gives 0.01, which is 0.60 s per
        // minute and 1.00 % of one core.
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
    // Notes the wall time of the first Paint event only. It returns false, so the paint still goes
    // ahead.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && shownAt == 0.0)
            shownAt = Bench::wallSeconds();
        return false;
    }
    // Zero until the first paint, which is what the waiting loop in startupChild checks.
    double shownAt = 0.0;
};

int startupChild(const QString& port)
{
    // QSettings in the child takes its location from these names and from the configuration folder
    // the parent put in its environment.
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
    // Blocks until the window has painted. No limit is set here; only the parent's 60 s wait
    // bounds it.
    while (first.shownAt == 0.0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The time printed is the clock reading itself. The parent subtracts the reading it took just
    // before starting the child.
    QTextStream(stdout) << "shown " << number(first.shownAt, 6) << "\n"
                        << "shown-rss " << Bench::peakResidentKiB() << "\n";

    // Connects only if the button is found. Either way the peak memory is printed afterwards.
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
    // Three starts, each in a new process with a settings folder of its own.
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir settings;
        QProcess child;
        // The parent's environment plus a fresh configuration folder and the simulator's port, so
        // each start sees empty settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        env.insert(QStringLiteral("ULVARIS_EXTRA_PORTS"), sim.portName());
        child.setProcessEnvironment(env);
        // Taken just before the child starts, so the process start is part of the time.
        const double started = Bench::wallSeconds();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child"), sim.portName()});
        // Waits at most 60 s. Then the child is killed and the section ends.
        if (!child.waitForFinished(60000)) {
            row(QStringLiteral("start-up"), QStringLiteral("did not finish"));
            child.kill();
            return;
        }
        // Only lines of the form "key value" are used. Each "shown" line adds a time; every other
        // key keeps its largest value over the runs, so 90000, 95000 and 92000 give 95000.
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
    // The list stays empty only when no child printed a "shown" line.
    if (times.isEmpty()) {
        row(QStringLiteral("start-up"), QStringLiteral("no window shown"));
        return;
    }
    // With three times the median is the middle one, index 1. With two it is the larger, also
    // index 1.
    row(QStringLiteral("start-up to first paint (median of %1)").arg(times.size()),
        number(times.at(times.size() / 2) * 1000, 0) + QStringLiteral(" ms"),
        QStringLiteral("process start included"));
    // A key no child printed shows as 0.
    row(QStringLiteral("peak resident memory at first paint"), QStringLiteral("%1 KiB").arg(memory.value(QStringLiteral("shown-rss"))));
    row(QStringLiteral("peak resident memory, 5 s connected"), QStringLiteral("%1 KiB").arg(memory.value(QStringLiteral("connected-rss"))));
    sim.stop();
}

}

std::vector<Bench::Section> Bench::windowSections()
{
    // Each section gets the parsed options; the plot and polling sections read their counts from
    // them. A value that is not a number reads as 0.
    return {
        {QStringLiteral("parameters"), [](const QCommandLineParser&) { benchParameters(); }},
        {QStringLiteral("plot"),
         [](const QCommandLineParser& options) { benchPlot(options.value(QStringLiteral("points")).toInt()); }},
        {QStringLiteral("polling"),
         [](const QCommandLineParser& options) {
             benchPolling(options.value(QStringLiteral("poll-seconds")).toInt());
         }},
        {QStringLiteral("startup"), [](const QCommandLineParser&) { benchStartup(); }},
    };
}

std::unique_ptr<QCoreApplication> Bench::makeApplication(int& argc, char** argv)
{
    // A QApplication, because these sections build widgets.
    return std::make_unique<QApplication>(argc, argv);
}

std::optional<int> Bench::runChild(const QStringList& arguments)
{
    // Index 0 is the program path, so the flag comes second and the port third. value() gives an
    // empty string past the end, and any other start returns nullopt.
    if (arguments.value(1) == QLatin1String("--startup-child"))
        return startupChild(arguments.value(2));
    return std::nullopt;
}
