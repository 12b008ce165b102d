// ulvaris-integrity [--runs N] [--units N] [--seed S]
//
// Whether what ulvaris-cli reports is true on a line with every fault the
// simulator plays at once. One ulvaris-cli at a time drives several
// simulated units, in rounds of export, import (--no-snapshot) and verify;
// after each run every unit's record is held against the simulator's mirror
// of what the unit really remembers:
// - an export reported ok holds the unit's exported parameters with their
//   values and the unit's user curve and temperature curve lines,
// - an import reported ok has left the unit holding the file,
// - a verify reported ok was of a file that the unit holds.
// Every import brings new values and curves, and every other verify is of a
// file one value away from the unit, so that "ok" has something to be wrong
// about. The simulators start anew for every run, from the state the last
// one left (the first from the factory's), so each run meets bytes left
// unread on the port as well.
//
// A run is one unit's record. Prints the runs, how many were reported ok,
// how many of those do not match the unit, how many were reported as
// differing or failed, and the elapsed time. Exit status 1 when an ok run
// does not match the unit; its seeds are printed and its files kept.

#include "benchsupport.h"
#include "simprocess.h"
#include "simunit.h"
#include "statefile.h"
#include "unit/comparison.h"
#include "unit/configuration.h"
#include "unit/configurationfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Every fault of the line at once; the leftover bytes meet each run.
const QStringList lineFaults = {
    QStringLiteral("--nak-rate"), QStringLiteral("0.05"), QStringLiteral("--drop-rate"), QStringLiteral("0.03"),
    QStringLiteral("--garbage-rate"), QStringLiteral("0.03"), QStringLiteral("--digit-rate"), QStringLiteral("0.05"),
    QStringLiteral("--late-rate"), QStringLiteral("0.02"), QStringLiteral("--duplicate-rate"), QStringLiteral("0.03"),
    QStringLiteral("--other-number-rate"), QStringLiteral("0.03"), QStringLiteral("--split"), QStringLiteral("--leftover"),
};

// Long enough for a whole import with every request given up once.
constexpr int cliLimitMs = 10 * 60 * 1000;
// Requests that a program wrote just before it ended reach the unit a moment
// later; a mismatch counts only once they have had this long.
constexpr int settleMs = 2000;

enum class Step { Export, Import, Verify };

QString stepName(Step step)
{
    switch (step) {
    case Step::Export:
        return QStringLiteral("export");
    case Step::Import:
        return QStringLiteral("import");
    case Step::Verify:
        break;
    }
    return QStringLiteral("verify");
}

bool exported(const UnitState& state, int number)
{
    return number < Par::EndOfExport && state.parameters.at(number).writable
        && !Configuration::isUnitSpecific(number);
}

// What an export of the unit holds, its lines as the unit answers them.
Configuration exportOf(const UnitState& state)
{
    Configuration result;
    for (int n = 0; n < state.parameters.size(); ++n) {
        if (exported(state, n))
            result.parameters.append({n, state.parameters.at(n).name, state.value(n)});
    }
    SimUnit unit;
    unit.setState(state);
    result.commands = QStringList{*unit.answer(QStringLiteral("DIPC 0")), *unit.answer(QStringLiteral("TCS"))};
    return result;
}

std::optional<Configuration> mirrored(const QString& mirror)
{
    UnitState state = UnitState::factory();
    QString error;
    if (!QFile::exists(mirror) || !StateFile::load(state, mirror, &error))
        return std::nullopt;
    return exportOf(state);
}

// Where `file` and the unit part. With `whole`, the file is to be the
// unit's export: the same parameters in the same order, the same names, and
// both lines. Otherwise the unit is to hold what the file says. The DAC
// output follows the measurement, and the unit's own offsets are never
// carried over, so neither counts.
QStringList mismatches(const Configuration& file, const Configuration& unit, bool whole)
{
    QStringList found;
    QMap<int, Configuration::Parameter> held;
    for (const Configuration::Parameter& p : unit.parameters)
        held.insert(p.number, p);
    if (whole) {
        QStringList fileNumbers;
        QStringList unitNumbers;
        for (const Configuration::Parameter& p : file.parameters)
            fileNumbers << QString::number(p.number);
        for (const Configuration::Parameter& p : unit.parameters)
            unitNumbers << QString::number(p.number);
        if (fileNumbers != unitNumbers)
            found << QStringLiteral("parameters %1, the unit's %2").arg(fileNumbers.join(QLatin1Char(' ')),
                                                                        unitNumbers.join(QLatin1Char(' ')));
    }
    for (const Configuration::Parameter& p : file.parameters) {
        if (Comparison::followsMeasurement(p.number) || Configuration::isUnitSpecific(p.number))
            continue;
        const auto own = held.constFind(p.number);
        if (own == held.constEnd())
            found << QStringLiteral("parameter %1 is none the unit exports").arg(p.number);
        else if (own->value != p.value)
            found << QStringLiteral("parameter %1: file %2, unit %3").arg(p.number).arg(p.value).arg(own->value);
        else if (whole && own->name != p.name)
            found << QStringLiteral("parameter %1: file \"%2\", unit \"%3\"").arg(p.number).arg(p.name, own->name);
    }
    if (whole && file.commands.size() != unit.commands.size())
        found << QStringLiteral("%1 lines, the unit's %2").arg(file.commands.size()).arg(unit.commands.size());
    for (int i = 0; i < file.commands.size(); ++i) {
        const QString& line = file.commands.at(i);
        // An export's lines in the unit's order; a file's by what they set.
        int kind = line.startsWith(QLatin1String("DIPC 0,")) ? 0 : line.startsWith(QLatin1String("TCS")) ? 1 : -1;
        if (whole)
            kind = i < unit.commands.size() ? i : -1;
        if (kind < 0)
            found << QStringLiteral("line \"%1\" sets nothing the unit shows").arg(line);
        else if (Comparison::normalizedLine(line) != Comparison::normalizedLine(unit.commands.at(kind)))
            found << QStringLiteral("file \"%1\", unit \"%2\"").arg(line, unit.commands.at(kind));
    }
    return found;
}

bool saveConfiguration(const Configuration& configuration, const QString& path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Text)
        && ConfigurationFile::save(file, configuration.toDocument());
}

struct Unit
{
    QString folder;
    quint32 seed = 0;
    std::unique_ptr<SimProcess> simulator;

    QString state() const { return folder + QStringLiteral("/state.json"); }
    QString mirror() const { return folder + QStringLiteral("/mirror.json"); }
};

struct Record
{
    QString result;
    QStringList details;
};

struct Tally
{
    int runs = 0;
    int ok = 0;
    int wrong = 0;
    int differs = 0;
    int differsMatching = 0;
    int failed = 0;
};

class Integrity
{
public:
    Integrity(int runs, int units, quint32 seed);
    int run();

private:
    bool startUnits(QStringList* ports);
    void stopUnits();
    Step prepare(int round);
    bool runCli(Step step, const QStringList& ports);
    QMap<QString, Record> records() const;
    void check(Step step, int round, Unit& unit, const std::optional<Record>& record);
    QStringList problems(Step step, const Unit& unit) const;
    void keep(Step step, int round, const Unit& unit, const Record& record, const QStringList& found);
    Configuration randomConfiguration();
    Configuration nearMiss(const Configuration& configuration);
    QString file(const QString& name) const { return work.filePath(name); }
    QString exportFile(const Unit& unit) const;
    void print(QTextStream& out, double seconds) const;

    const int runLimit;
    const quint32 seed;
    QRandomGenerator random;
    QTemporaryDir work;
    std::vector<Unit> unitList;
    Configuration imported;
    QString checkedFile;
    QMap<Step, Tally> tallies;
};

Integrity::Integrity(int runs, int units, quint32 seed)
    : runLimit(runs)
    , seed(seed)
    , random(seed)
{
    for (int u = 0; u < units; ++u)
        unitList.push_back({work.filePath(QStringLiteral("unit-%1").arg(u)), 0, nullptr});
}

int Integrity::run()
{
    QTextStream out(stdout);
    if (!work.isValid()) {
        out << "no folder for the run's files\n";
        return 2;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(work.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    for (const Unit& unit : unitList) {
        QString error;
        if (!QDir().mkpath(unit.folder) || !StateFile::save(UnitState::factory(), unit.state(), &error)) {
            out << "cannot prepare " << unit.folder << " " << error << "\n";
            return 2;
        }
    }
    out << "integrity soak: " << unitList.size() << " units, " << lineFaults.join(QLatin1Char(' ')) << ", seed "
        << seed << "\n";
    out.flush();

    const double started = Bench::wallSeconds();
    int runs = 0;
    for (int round = 0; runs < runLimit; ++round) {
        const Step step = prepare(round);
        QStringList ports;
        if (!startUnits(&ports)) {
            out << "a simulator did not start\n";
            return 2;
        }
        if (!runCli(step, ports)) {
            out << "ulvaris-cli did not end\n";
            return 2;
        }
        const QMap<QString, Record> byPort = records();
        for (Unit& unit : unitList) {
            const QString port = unit.simulator->portName();
            check(step, round, unit, byPort.contains(port) ? std::optional<Record>(byPort.value(port)) : std::nullopt);
        }
        stopUnits();
        runs += int(unitList.size());
    }
    print(out, Bench::wallSeconds() - started);

    int wrong = 0;
    for (const Tally& tally : tallies)
        wrong += tally.wrong;
    if (wrong > 0) {
        work.setAutoRemove(false);
        out << "kept: " << work.path() << "\n";
    }
    return wrong > 0 ? 1 : 0;
}

// Export, import and verify in turn. Each import brings a new configuration;
// every other verify is of one that misses the import by a value.
Step Integrity::prepare(int round)
{
    for (Unit& unit : unitList)
        unit.seed = random.generate();
    const Step step = Step(round % 3);
    if (step == Step::Export) {
        // Ports come again under the same names; an old export must not
        // stand in for one that was never written.
        QDir folder(work.path());
        for (const QString& name : folder.entryList({QStringLiteral("export-*.xml")}, QDir::Files))
            folder.remove(name);
    } else if (step == Step::Import) {
        imported = randomConfiguration();
        checkedFile = file(QStringLiteral("import-%1.xml").arg(round));
        saveConfiguration(imported, checkedFile);
    } else {
        const bool exact = (round / 3) % 2 == 0;
        checkedFile = file(QStringLiteral("verify-%1.xml").arg(round));
        saveConfiguration(exact ? imported : nearMiss(imported), checkedFile);
    }
    return step;
}

bool Integrity::startUnits(QStringList* ports)
{
    for (Unit& unit : unitList) {
        unit.simulator = std::make_unique<SimProcess>();
        const QStringList arguments = lineFaults
            + QStringList{QStringLiteral("--seed"), QString::number(unit.seed), QStringLiteral("--state"), unit.state(),
                          QStringLiteral("--mirror"), unit.mirror(), QStringLiteral("--verbose")};
        if (!unit.simulator->start(arguments))
            return false;
        *ports << QStringLiteral("--port") << unit.simulator->portName();
    }
    return true;
}

// The next run starts from what this one left.
void Integrity::stopUnits()
{
    for (Unit& unit : unitList) {
        unit.simulator->stop();
        unit.simulator.reset();
        QFile::remove(unit.state());
        QFile::copy(unit.mirror(), unit.state());
    }
}

bool Integrity::runCli(Step step, const QStringList& ports)
{
    QFile::remove(file(QStringLiteral("report.jsonl")));
    QStringList arguments = ports
        + QStringList{QStringLiteral("--report"), file(QStringLiteral("report.jsonl")), stepName(step)};
    if (step == Step::Export)
        arguments << file(QStringLiteral("export-{port}.xml"));
    else if (step == Step::Import)
        arguments << QStringLiteral("--no-snapshot") << checkedFile;
    else
        arguments << checkedFile;

    // The event loop runs meanwhile, so that the simulators' traffic logs
    // are taken in.
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());
    cli.start(Bench::cliProgram(), arguments);
    if (!cli.waitForStarted())
        return false;
    if (!Bench::spinUntil([&cli] { return cli.state() == QProcess::NotRunning; }, cliLimitMs)) {
        cli.kill();
        cli.waitForFinished();
        return false;
    }
    return true;
}

QMap<QString, Record> Integrity::records() const
{
    QMap<QString, Record> byPort;
    QFile report(file(QStringLiteral("report.jsonl")));
    if (!report.open(QIODevice::ReadOnly))
        return byPort;
    for (const QByteArray& line : report.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.isEmpty())
            continue;
        QStringList details;
        for (const QJsonValue& detail : object.value(QStringLiteral("details")).toArray())
            details << detail.toString();
        byPort.insert(object.value(QStringLiteral("port")).toString(),
                      {object.value(QStringLiteral("result")).toString(), details});
    }
    return byPort;
}

QString Integrity::exportFile(const Unit& unit) const
{
    const QString port = unit.simulator ? unit.simulator->portName() : QString();
    // The program names the file by the last part of the port's path.
    return file(QStringLiteral("export-%1.xml").arg(QFileInfo(port).fileName()));
}

QStringList Integrity::problems(Step step, const Unit& unit) const
{
    const std::optional<Configuration> held = mirrored(unit.mirror());
    if (!held)
        return {QStringLiteral("the mirror cannot be read")};
    const QString name = step == Step::Export ? exportFile(unit) : checkedFile;
    const std::optional<Configuration> configuration = ConfigurationFile::read(name);
    if (!configuration)
        return {QStringLiteral("%1 cannot be read").arg(name)};
    return mismatches(*configuration, *held, step == Step::Export);
}

void Integrity::check(Step step, int round, Unit& unit, const std::optional<Record>& record)
{
    Tally& tally = tallies[step];
    ++tally.runs;
    const QString result = record ? record->result : QStringLiteral("none");
    if (result == QLatin1String("failed") || !record) {
        ++tally.failed;
        return;
    }
    QStringList found = problems(step, unit);
    if (!found.isEmpty())
        Bench::spinUntil([&] { return (found = problems(step, unit)).isEmpty(); }, settleMs);
    if (result == QLatin1String("differs")) {
        ++tally.differs;
        // Only a verify of the file just imported should match, or an
        // import that says the unit took something else.
        if (found.isEmpty() && step != Step::Export)
            ++tally.differsMatching;
        return;
    }
    ++tally.ok;
    if (found.isEmpty())
        return;
    ++tally.wrong;
    keep(step, round, unit, *record, found);
}

void Integrity::keep(Step step, int round, const Unit& unit, const Record& record, const QStringList& found)
{
    const QString folder = work.filePath(QStringLiteral("wrong-%1-%2").arg(round).arg(QFileInfo(unit.folder).fileName()));
    QDir().mkpath(folder);
    const QString name = step == Step::Export ? exportFile(unit) : checkedFile;
    QFile::copy(name, folder + QLatin1Char('/') + QFileInfo(name).fileName());
    QFile::copy(unit.mirror(), folder + QStringLiteral("/mirror.json"));
    QFile::copy(unit.state(), folder + QStringLiteral("/state-before.json"));
    QFile traffic(folder + QStringLiteral("/traffic.log"));
    if (traffic.open(QIODevice::WriteOnly))
        traffic.write(unit.simulator->errorOutput());
    QFile details(folder + QStringLiteral("/record.txt"));
    if (details.open(QIODevice::WriteOnly | QIODevice::Text))
        details.write((record.details.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());

    QTextStream err(stderr);
    err << "reported ok but not as the unit: " << stepName(step) << " on " << QFileInfo(unit.folder).fileName()
        << " in run " << round << " (--seed " << seed << ")\n";
    for (const QString& line : found)
        err << "  " << line << "\n";
    err << "  files: " << folder << " (the file, the mirror after the run, the state before, the record, "
        << "the simulator's traffic)\n";
    err << "  the unit again: ulvaris-sim " << lineFaults.join(QLatin1Char(' ')) << " --seed " << unit.seed
        << " --state " << folder << "/state-before.json\n";
}

// Any value within each exported parameter's range, a user curve of up to
// eight points and a temperature curve of up to six pairs, with digits in
// the curve's name too.
Configuration Integrity::randomConfiguration()
{
    const UnitState factory = UnitState::factory();
    Configuration result;
    for (int n = 0; n < factory.parameters.size(); ++n) {
        if (!exported(factory, n))
            continue;
        const SimParameter& p = factory.parameters.at(n);
        result.parameters.append({n, p.name, int(random.bounded(p.minimum, p.maximum + 1))});
    }

    SimCurve curve;
    curve.name = QStringLiteral("Run %1").arg(random.bounded(1000));
    curve.current = random.bounded(SimCurve::rawSpan + 1);
    curve.sensorResistance = random.bounded(20000);
    curve.cableResistance = random.bounded(2000);
    curve.min = random.bounded(100);
    curve.max = curve.min + 1 + random.bounded(2000);
    for (int i = random.bounded(9); i > 0; --i)
        curve.insert(QPoint(random.bounded(SimCurve::rawSpan + 1), random.bounded(SimCurve::rawSpan + 1)));
    QString curveLine = QStringLiteral("DIPC 0,\"%1\",%2,%3,%4,%5,%6,%7")
                            .arg(curve.name, QString::number(curve.current), QString::number(curve.sensorResistance),
                                 QString::number(curve.cableResistance), QString::number(curve.min),
                                 QString::number(curve.max), QString::number(curve.points.size()));
    if (!curve.points.isEmpty())
        curveLine += QLatin1Char(',') + curve.pointList();

    QStringList pairs;
    for (int i = 1 + random.bounded(6); i > 0; --i)
        pairs << QString::number(1 + random.bounded(SimCurve::rawSpan)) << QString::number(random.bounded(-50, 51));
    result.commands = QStringList{curveLine, QStringLiteral("TCS ") + pairs.join(QLatin1Char(','))};
    return result;
}

// One value off: a parameter, or a temperature coefficient.
Configuration Integrity::nearMiss(const Configuration& configuration)
{
    Configuration result = configuration;
    const UnitState factory = UnitState::factory();
    if (random.bounded(4) == 0) {
        QStringList parts = result.commands.at(1).mid(4).split(QLatin1Char(','));
        parts[1] = QString::number(parts.at(1).toInt() + 1);
        result.commands[1] = QStringLiteral("TCS ") + parts.join(QLatin1Char(','));
        return result;
    }
    for (;;) {
        Configuration::Parameter& p = result.parameters[random.bounded(result.parameters.size())];
        if (Comparison::followsMeasurement(p.number))
            continue;
        const SimParameter& range = factory.parameters.at(p.number);
        p.value += p.value < range.maximum ? 1 : -1;
        return result;
    }
}

void Integrity::print(QTextStream& out, double seconds) const
{
    Tally all;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        const Tally& t = it.value();
        out << Bench::formatRow(stepName(it.key()),
                                QStringLiteral("%1 runs: %2 ok, %3 wrong, %4 differs, %5 failed")
                                    .arg(t.runs).arg(t.ok).arg(t.wrong).arg(t.differs).arg(t.failed))
            << "\n";
        all.runs += t.runs;
        all.ok += t.ok;
        all.wrong += t.wrong;
        all.differs += t.differs;
        all.differsMatching += t.differsMatching;
        all.failed += t.failed;
    }
    out << Bench::formatRow(QStringLiteral("runs"), QString::number(all.runs)) << "\n";
    out << Bench::formatRow(QStringLiteral("reported ok"), QString::number(all.ok)) << "\n";
    out << Bench::formatRow(QStringLiteral("reported ok, but not as the unit"), QString::number(all.wrong),
                            QStringLiteral("must be 0"))
        << "\n";
    out << Bench::formatRow(QStringLiteral("reported differs"), QString::number(all.differs)) << "\n";
    out << Bench::formatRow(QStringLiteral("  of which the unit matches"), QString::number(all.differsMatching)) << "\n";
    out << Bench::formatRow(QStringLiteral("reported failed (or no record)"), QString::number(all.failed)) << "\n";
    out << Bench::formatRow(QStringLiteral("elapsed"), QStringLiteral("%1 s").arg(seconds, 0, 'f', 1)) << "\n";
    out.flush();
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("runs"), QStringLiteral("Stop after <n> runs, one unit's record each (default 1000)."),
         QStringLiteral("n"), QStringLiteral("1000")},
        {QStringLiteral("units"), QStringLiteral("Units driven by each ulvaris-cli (default 8)."), QStringLiteral("n"),
         QStringLiteral("8")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the simulators and the files (default 1)."), QStringLiteral("n"),
         QStringLiteral("1")},
    });
    parser.process(app);
    Bench::locateSimulator();

    const int runs = parser.value(QStringLiteral("runs")).toInt();
    const int units = parser.value(QStringLiteral("units")).toInt();
    if (runs < 1 || units < 1) {
        QTextStream(stderr) << "--runs and --units take a whole number of 1 or more\n";
        return 2;
    }
    Integrity integrity(runs, units, parser.value(QStringLiteral("seed")).toUInt());
    return integrity.run();
}
