// ulvaris-trendbench [SECTION ...] [--seconds S] [--hours H]
//
// What the trend view costs, and prints one table. Sections (default: all):
//   cpu     the distance read at full rate against the simulator at 9600
//           baud: processor time of the reading alone, then with the view
//           open and drawing it; and the work of one redraw of a whole
//           hour's window
//   memory  an hour of readings (144,000, some 40 a second) and more
//           recorded from the unpaced simulator with the view open on a
//           one-hour window: resident memory before, after the first hour
//           and at the end
// Figures only; nothing here passes or fails on time.

#include "benchsupport.h"
#include "controls/trendplot.h"
#include "dialogs.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"
#include "runs/sampler.h"
#include "simprocess.h"
#include "tabs/trendview.h"
#include "unit/parameternumbers.h"
#include "unit/trendbuffer.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cmath>

namespace {

// Shared by every section; each helper below flushes after writing, so rows show up while a long
// section is still running.
QTextStream out(stdout);

// An hour at the rate the line allows one channel.
constexpr qint64 hourOfReadings = 144000;

// Prints a blank line, then the title on its own line.
void section(const QString& title)
{
    out << "\n" << title << "\n";
    out.flush();
}

// Indents each row by two spaces and leaves the column layout of name, value and note to
// Bench::formatRow.
void row(const QString& name, const QString& value, const QString& note = QString())
{
    out << "  " << Bench::formatRow(name, value, note) << "\n";
    out.flush();
}

// Fixed-point text with the given number of decimals, e.g. number(0.666, 2) gives "0.67".
QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Takes kibibytes: 153600 KiB becomes "150.0 MiB".
QString mebibytes(qint64 kib)
{
    return QStringLiteral("%1 MiB").arg(number(kib / 1024.0, 1));
}

// The simulator on a pseudo-terminal, the link open on it and the curve
// the distance converts with, as the calibration page reads it.
struct Rig
{
    SimProcess sim;
    Device device;
    // Members are built in declaration order, so the device exists before the curve is given its
    // address.
    Curve curve{&device};

    // The caller's arguments come first, then a fixed seed, target and noise, so each rig starts
    // the simulator with the same values. Each failure prints one row and returns false.
    bool start(const QStringList& arguments)
    {
        if (!sim.start(arguments + QStringList{QStringLiteral("--seed"), QStringLiteral("1"),
                                               QStringLiteral("--target"), QStringLiteral("48"),
                                               QStringLiteral("--noise"), QStringLiteral("0.02")})) {
            row(QStringLiteral("simulator"), QStringLiteral("did not start"));
            return false;
        }
        // The curve is read only once the link has opened. Either failure prints the same "did not
        // open" row.
        if (!openAnswered(device, sim.portName()) || !readCurve(curve)) {
            row(QStringLiteral("link"), QStringLiteral("did not open"));
            return false;
        }
        return true;
    }
    // Closes the link before stopping the simulator it talks to.
    ~Rig()
    {
        device.close();
        sim.stop();
    }
};

// The wall and processor seconds of one measured stretch, and the readings answered during it.
struct Stretch
{
    double wall = 0.0;
    double cpu = 0.0;
    qint64 readings = 0;
    // Processor time as a share of wall time: 0.3 s over a 30 s stretch gives 1.0 %. A zero wall
    // time gives 0 instead of a division by zero.
    double percent() const { return wall > 0.0 ? 100.0 * cpu / wall : 0.0; }
    // Readings per wall second: 1,200 over 30 s gives 40.
    double rate() const { return wall > 0.0 ? readings / wall : 0.0; }
};

// Runs the event loop for `seconds` once the first reading has come and
// counts the answers meanwhile.
Stretch measure(Device& device, int seconds)
{
    // Waits at most 10 s until more than ten answers have arrived beyond the count on entry.
    const qint64 first = device.statistics().answers;
    Bench::spinUntil([&] { return device.statistics().answers > first + 10; }, 10000);
    Stretch stretch;
    // The baseline is taken after that wait, so answers from the start-up are not counted in the
    // stretch.
    const qint64 answers = device.statistics().answers;
    const double wall = Bench::wallSeconds();
    const double cpu = Bench::processCpuSeconds();
    Bench::spin(seconds * 1000);
    stretch.wall = Bench::wallSeconds() - wall;
    stretch.cpu = Bench::processCpuSeconds() - cpu;
    // Only the answers that arrived while the loop was spinning.
    stretch.readings = device.statistics().answers - answers;
    return stretch;
}

// Finds the combo box by object name and selects the entry whose data equals `seconds`. If no
// entry matches, findData gives -1, which clears the selection.
void setWindow(TrendView& view, int seconds)
{
    auto* box = view.findChild<QComboBox*>(QStringLiteral("windowBox"));
    box->setCurrentIndex(box->findData(seconds));
}

// --- cpu -----------------------------------------------------------------

// One redraw's work for a window of `readings` readings at 40 a second,
// in milliseconds: thinned for 1,000 pixel columns, the statistics over
// all of them, and the drawing of what the thinning kept.
struct Redraw
{
    // Each of the three costs is in milliseconds per round, averaged over the rounds of
    // redrawCost.
    double thinning = 0.0;
    double statistics = 0.0;
    double drawing = 0.0;
    // How many points the thinning kept, which is also the number handed to the drawing.
    int points = 0;
    double total() const { return thinning + statistics + drawing; }
};

Redraw redrawCost(int readings)
{
    // Each phase is repeated 50 times and divided by 50.
    constexpr int rounds = 50;
    // 150,000, the same figure the memory section reports for one channel's ring buffer, so the
    // 144,000 readings of an hour fit.
    TrendBuffer buffer(150000);
    QRandomGenerator random(1);
    // Timestamps i/40 give 40 readings a second. The values are 48 plus an amount in [0, 0.1),
    // drawn from seed 1, so every call builds the same series.
    for (int i = 0; i < readings; ++i)
        buffer.append(i / 40.0, 48.0 + random.bounded(0.1));
    const double to = buffer.latestSeconds();
    // The window spans readings/40 seconds back from the newest reading. For 2,400 readings the
    // newest is at 59.975 s and `from` at -0.025 s, so the window covers them all.
    const double from = to - readings / 40.0;
    TrendPlot plot;
    plot.resize(1000 + 80, 300);
    plot.addCurve(0, QStringLiteral("distance"), Qt::yellow, false);
    plot.setWindow(to - from);
    plot.show();
    // Shown and given one pass of the event loop, so the plot is laid out at its size before its
    // columns are read.
    QCoreApplication::processEvents();
    // Two points per column: 1,000 columns allow 2,000 points.
    const int maxPoints = 2 * plot.columns();

    Redraw cost;
    double cpu = Bench::processCpuSeconds();
    QVector<QPointF> points;
    for (int round = 0; round < rounds; ++round)
        points = buffer.points(from, to, maxPoints);
    // Seconds of processor time times 1000, divided by the rounds: 0.5 s over 50 rounds gives 10
    // ms.
    cost.thinning = 1000 * (Bench::processCpuSeconds() - cpu) / rounds;
    cpu = Bench::processCpuSeconds();
    double mean = 0.0;
    for (int round = 0; round < rounds; ++round)
        mean += buffer.statistics(from, to).mean();
    cost.statistics = 1000 * (Bench::processCpuSeconds() - cpu) / rounds;
    // Shifted so the newest reading sits at 0 and older ones at negative seconds.
    for (QPointF& point : points)
        point.rx() -= to;
    cost.points = points.size();
    cpu = Bench::processCpuSeconds();
    for (int round = 0; round < rounds; ++round) {
        plot.setPoints(0, points);
        // The upper bound alternates between 48.1 and 48.101, so no two rounds in a row ask for
        // the same axis.
        plot.fitAxis(false, 48.0, 48.1 + (round % 2) * 0.001);
        plot.replot();
        // Lets the scheduled paint happen inside the timed loop.
        QCoreApplication::processEvents();
    }
    cost.drawing = 1000 * (Bench::processCpuSeconds() - cpu) / rounds;
    return cost;
}

void benchCpu(int seconds)
{
    constexpr int rounds = 3;
    section(QStringLiteral("Trend view: the distance at full rate, simulator at 9600 baud, %1 s each, in %2 turns")
                .arg(seconds)
                .arg(rounds));
    Rig bench;
    if (!bench.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--drift"),
                      QStringLiteral("0.5")}))
        return;

    // Taking turns, so that the machine's other work weighs on both alike.
    TrendView view(&bench.device, &bench.curve);
    view.resize(1100, 500);
    view.show();
    setWindow(view, 60);
    Stretch alone;
    Stretch drawn;
    QStringList aloneTurns;
    QStringList drawnTurns;
    // The stretch is split evenly over the turns: 30 s gives 10 s per turn, and 2 s gives 1 s,
    // because of the floor of one.
    const int turn = qMax(1, seconds / rounds);
    for (int round = 0; round < rounds; ++round) {
        {
            // Scoped, so the Sampler is stopped and destroyed before the view opens in the same
            // turn.
            Sampler sampler(&bench.device);
            sampler.setCurve(&bench.curve);
            sampler.setChannels({Par::Distance});
            sampler.start();
            const Stretch stretch = measure(bench.device, turn);
            sampler.stop();
            alone.wall += stretch.wall;
            alone.cpu += stretch.cpu;
            alone.readings += stretch.readings;
            aloneTurns << number(stretch.percent(), 2);
        }
        // Open only while its own stretch is measured, and closed again before the next turn's
        // Sampler starts.
        view.setOpen(true);
        const Stretch stretch = measure(bench.device, turn);
        view.setOpen(false);
        drawn.wall += stretch.wall;
        drawn.cpu += stretch.cpu;
        drawn.readings += stretch.readings;
        drawnTurns << number(stretch.percent(), 2);
    }
    // The total percent comes from summed processor and wall time, not from the mean of the turns'
    // percents.
    row(QStringLiteral("reading alone (Sampler)"), QStringLiteral("%1 %").arg(number(alone.percent(), 2)),
        QStringLiteral("of one core (turns %1); %2 readings/s")
            .arg(aloneTurns.join(QStringLiteral(", ")), number(alone.rate(), 1)));
    row(QStringLiteral("view open, 1 min window, 10 redraws a second"),
        QStringLiteral("%1 %").arg(number(drawn.percent(), 2)),
        QStringLiteral("of one core (turns %1); %2 readings/s")
            .arg(drawnTurns.join(QStringLiteral(", ")), number(drawn.rate(), 1)));

    // 2,400 readings are one minute at 40 a second.
    const Redraw minute = redrawCost(2400);
    const Redraw hour = redrawCost(int(hourOfReadings));
    // Milliseconds per redraw times redraws a second, over 10, gives percent of one core. For
    // example, 2 ms ten times a second is 20 ms per second, which is 2 %.
    const auto costRow = [](const QString& name, const Redraw& cost, int perSecond) {
        row(name, QStringLiteral("%1 %").arg(number(cost.total() * perSecond / 10.0, 2)),
            QStringLiteral("of one core: %1 a second of %2 ms (thinning %3, statistics %4, drawing %5 of %6 points)")
                .arg(perSecond)
                .arg(number(cost.total(), 2), number(cost.thinning, 2), number(cost.statistics, 2),
                     number(cost.drawing, 2))
                .arg(cost.points));
    };
    costRow(QStringLiteral("its redraws, 1 min window (2,400 readings)"), minute, 10);
    costRow(QStringLiteral("its redraws, 1 h window (144,000 readings)"), hour, 1);
}

// --- memory --------------------------------------------------------------

void benchMemory(int hours)
{
    section(QStringLiteral("Trend recording: %1 h of readings (%2 each) from the unpaced simulator, 1 h window")
                .arg(hours)
                .arg(hourOfReadings));
    Rig bench;
    // No baud option, so the simulator answers as fast as the link allows.
    if (!bench.start({}))
        return;
    // The CSV is written inside the temporary folder, which goes away when the function returns.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("trend.csv"));

    TrendView view(&bench.device, &bench.curve);
    view.resize(1100, 500);
    view.show();
    setWindow(view, 3600);
    view.setOpen(true);
    // Found by object name. Its being enabled is taken as the sign that the view is reading.
    auto* record = view.findChild<QPushButton*>(QStringLiteral("recordButton"));
    if (!Bench::spinUntil([record] { return record->isEnabled(); }, 10000)) {
        row(QStringLiteral("view"), QStringLiteral("not reading"));
        return;
    }
    // The next file dialog is answered with fileName before the click that opens it.
    answerNextFileDialog(fileName);
    record->click();
    if (!Bench::spinUntil([&view] { return view.isRecording(); }, 10000)) {
        row(QStringLiteral("recording"), QStringLiteral("did not start"));
        return;
    }
    // Resident memory and the answer count are taken once the recording runs, as the baseline for
    // every hour.
    const qint64 before = Bench::residentKiB();
    const qint64 start = bench.device.statistics().answers;
    const double wall = Bench::wallSeconds();
    row(QStringLiteral("resident at the start of the recording"), mebibytes(before),
        QStringLiteral("peak so far %1").arg(mebibytes(Bench::peakResidentKiB())));
    for (int hour = 1; hour <= hours; ++hour) {
        // Up to 10 minutes for each hour's worth of readings. Hour 2 needs 288,000 answers since
        // the start. A recording that ends also stops the wait.
        const bool done = Bench::spinUntil(
            [&] { return bench.device.statistics().answers - start >= hour * hourOfReadings || !view.isRecording(); },
            600000);
        // Covers both a timeout and a recording that has ended.
        if (!done || !view.isRecording()) {
            row(QStringLiteral("recording"), QStringLiteral("stopped early"));
            return;
        }
        const qint64 readings = bench.device.statistics().answers - start;
        row(QStringLiteral("resident after %1 h (%2 readings)").arg(hour).arg(readings),
            mebibytes(Bench::residentKiB()),
            QStringLiteral("peak %1; file %2 MB; %3 readings/s")
                .arg(mebibytes(Bench::peakResidentKiB()), number(QFileInfo(fileName).size() / 1e6, 1),
                     number(readings / (Bench::wallSeconds() - wall), 0)));
    }
    // Computed, not measured. With QPointF holding two doubles, 150,000 points of 16 bytes are
    // 2,343 KiB after integer division, printed as 2.3 MiB.
    row(QStringLiteral("ring buffer of one channel"), mebibytes(150000 * qint64(sizeof(QPointF)) / 1024),
        QStringLiteral("150,000 readings"));
    // The record button is clicked once more before the view, folder and rig go out of scope.
    record->click();
}

}

int main(int argc, char* argv[])
{
    // A QApplication, not a core one, because both sections open widgets.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("section"), QStringLiteral("cpu, memory (default: both)"));
    parser.addOptions({
        {QStringLiteral("seconds"), QStringLiteral("Length of each stretch of the cpu test (default 30)."),
         QStringLiteral("s"), QStringLiteral("30")},
        {QStringLiteral("hours"), QStringLiteral("Hours of readings the memory test records (default 2)."),
         QStringLiteral("h"), QStringLiteral("2")},
    });
    // Handles --help here, before any section runs.
    parser.process(app);
    Bench::locateSimulator();

    // Settings of the benchmark's own, never the user's.
    QTemporaryDir settings;
    // Set before any QSettings object is made. The temporary folder lives until main returns.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    // QSettings takes its file location from these names.
    QApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));

    QStringList sections = parser.positionalArguments();
    if (sections.isEmpty())
        sections = QStringList{QStringLiteral("cpu"), QStringLiteral("memory")};
    out << "ulvaris-trendbench (" << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount()
        << " cores)\n";
    for (const QString& name : sections) {
        // Both values are held to at least 1. A value that is not a number reads as 0 and becomes
        // 1.
        if (name == QLatin1String("cpu"))
            benchCpu(qMax(1, parser.value(QStringLiteral("seconds")).toInt()));
        else if (name == QLatin1String("memory"))
            benchMemory(qMax(1, parser.value(QStringLiteral("hours")).toInt()));
        else
            out << "unknown section " << name << "\n";
    }
    // Returns 0 even when a section did not start or was unknown.
    return 0;
}
