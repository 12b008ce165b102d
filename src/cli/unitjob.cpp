#include "cli/unitjob.h"

#include "cli/printable.h"

#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdversion.h"
#include "link/portaddress.h"
#include "runs/importsession.h"
#include "runs/measurerun.h"
#include "runs/readrun.h"
#include "runs/snapshots.h"
#include "unit/comparison.h"
#include "unit/configurationfile.h"
#include "unit/parameternumbers.h"
#include "unit/requesteffect.h"
#include "version.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

// One difference as a line of the terminal and of the report.
QString rowText(const Comparison::Row& row, const QString& unitSide, const QString& otherSide)
{
    QString text = row.kind == Comparison::Kind::Parameter
        ? QStringLiteral("%1 (%2): %3 %4, %5 %6")
              .arg(row.subject(), QString::number(row.number), unitSide, row.unitHasValue ? row.unitText() : QStringLiteral("-"),
                   otherSide, row.wantedText())
        : QStringLiteral("%1: %2 %3, %4 %5").arg(row.subject(), unitSide, row.unitText(), otherSide, row.wantedText());
    if (!row.fits() || row.fit == Comparison::Fit::NotComparable)
        text += QStringLiteral(" (%1)").arg(row.fitText());
    return text;
}

QStringList rowTexts(const Comparison& comparison, const QString& unitSide, const QString& otherSide, bool all)
{
    QStringList lines;
    for (const Comparison::Row& row : comparison.rows()) {
        if (all || row.differs())
            lines.append(rowText(row, unitSide, otherSide));
    }
    return lines;
}

JobRecord::Difference difference(const Comparison::Row& row)
{
    JobRecord::Difference result;
    if (row.kind == Comparison::Kind::Parameter)
        result.number = row.number;
    result.name = row.subject();
    result.unitValue = row.unitHasValue || row.kind == Comparison::Kind::Command ? row.unitText() : QString();
    result.fileValue = row.wantedText();
    if (!row.fits())
        result.reason = row.fitText();
    return result;
}

// A stray answer (for another number, or a late one) is asked again this
// often before the job gives up.
constexpr int maxStrays = 5;

// A word for a POSIX shell: as it is when nothing in it is special there,
// otherwise in single quotes, so that a copied command runs as printed.
QString shellWord(const QString& word)
{
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_@%+=:,./-]+\\z"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A port named relative to the working directory, as a path that works
// from any other.
QString absolutePort(const QString& port)
{
    const PortAddress address = PortAddress::parse(port);
    return address.isNetwork() ? port : address.devicePath();
}

QString outputText(int config)
{
    switch (config) {
    case Device::Voltage10:
        return QStringLiteral("0 to 10 V");
    case Device::Current20:
        return QStringLiteral("0 to 20 mA");
    case Device::Voltage20:
        return QStringLiteral("0 to 20 V");
    default:
        break;
    }
    return QStringLiteral("unknown (%1)").arg(config);
}

// A value with its name and, where it needs no curve, in its unit.
QString describedValue(int number, int value, const ParameterInfo& info)
{
    QString text = info.name.isEmpty() ? QStringLiteral("no name") : info.name;
    if (info.curve == nullptr && info.unit != ParameterInfo::Millimetre && !info.unitText().isEmpty())
        text += QStringLiteral(", %1 %2").arg(QString::number(info.toDisplay(value), 'f', qBound(0, info.decimals, 6)),
                                               info.unitText());
    return QStringLiteral("%1=%2 (%3)").arg(number).arg(value).arg(text);
}

}

UnitJob::UnitJob(const CliOptions& options, const QString& port, const std::optional<Configuration>& file,
                 QObject* parent)
    : QObject(parent)
    , options(options)
    , file(file)
{
    jobRecord.port = port;
    jobRecord.command = options.commandName;
    jobRecord.station = options.station;
    jobRecord.operatorName = options.operatorName;
    jobRecord.programVersion = QStringLiteral(ULVARIS_VERSION);
    device = new Device(this);
    // Lines heard since the last request went out: a unit that answers what
    // it was asked last, but not in its protocol, is told apart from a
    // silent one.
    connect(device, &Device::sigRawDataWritten, this, [this] { linesHeard = 0; });
    connect(device, &Device::sigRawDataRead, this, [this](const QString& data) {
        ++linesHeard;
        lastLineHeard = data.trimmed();
    });
    connect(device, &Device::sigImportExportProgress, this, &UnitJob::sltProgress);
    connect(device, &Device::sigUnsavedChanged, this, [this](bool unsaved) { changedUnit = changedUnit || unsaved; });
    connect(device, &Device::sigMessage, this,
            [this](Device::MessageLevel, const QString&, const QString& text) { lastMessage = text; });
    // Trouble on the line ends the job at once, whatever step it is in.
    connect(device, &Device::sigTimeout, this, [this] {
        fail(linesHeard == 0 ? QStringLiteral("the unit does not answer")
                             : QStringLiteral("the unit answers, but not as the protocol asks (last line: \"%1\")")
                                   .arg(lastLineHeard.left(60)));
    });
    connect(device, &Device::sigRefused, this, [this](const QString& line) {
        // A unit refuses to read or describe a number it does not have.
        static const QRegularExpression read(QStringLiteral("\\APAR (\\d+)\\z"));
        const QRegularExpressionMatch number = read.match(line.trimmed());
        if (step == Step::Describing) {
            // The value was read twice alike; only its name is missing.
            jobRecord.details.append(QStringLiteral("%1=%2 (no description)")
                                         .arg(this->options.numbers.at(parameterIndex))
                                         .arg(readings.at(parameterIndex).last()));
            ++parameterIndex;
            describeNext();
        } else if (number.hasMatch() && step == Step::Getting) {
            fail(QStringLiteral("the unit has no parameter %1 (it refused \"%2\")").arg(number.captured(1), line.trimmed()));
        } else {
            fail(QStringLiteral("the unit refused \"%1\"").arg(line.trimmed()));
        }
    });
    connect(device, &Device::sigConnectionLost, this,
            [this](const QString& reason) { fail(QStringLiteral("the link was lost: %1").arg(reason)); });

    if (options.snapshots) {
        snapshots = new Snapshots(device, SnapshotStore(), this);
        connect(snapshots, &Snapshots::sigMessage, this,
                [this](Device::MessageLevel, const QString&, const QString& text) { lastMessage = text; });
    }
    session = new ImportSession(device, snapshots, this);
    session->setVerifying(options.verify);
    connect(session, &ImportSession::sigReview, this, &UnitJob::sltReview);
    connect(session, &ImportSession::sigFinished, this, &UnitJob::sltSessionFinished);
    connect(session, &ImportSession::sigMessage, this,
            [this](Device::MessageLevel, const QString&, const QString& text) { lastMessage = text; });
    parCommand = new CmdPar(device);
    connect(parCommand, &CmdPar::sigParRead, this, &UnitJob::sltParRead);
    lineCommand = new CmdAny(device);
    connect(lineCommand, &CmdAny::sigResponse, this, &UnitJob::sltLineAnswered);
    versionCommand = new CmdVersion(device);
    connect(versionCommand, &CmdVersion::sigVersnRead, this, &UnitJob::sltVersionRead);
    pinfoCommand = new CmdPinfo(device);
    connect(pinfoCommand, &CmdPinfo::sigPinfoRead, this, &UnitJob::sltPinfoRead);
}

void UnitJob::setSource(const QString& fileName, const QString& sha256)
{
    jobRecord.file = fileName;
    jobRecord.fileSha256 = sha256;
}

UnitJob::~UnitJob() = default;

void UnitJob::start()
{
    clock.start();
    jobRecord.started = QDateTime::currentDateTimeUtc();
    setStage(QStringLiteral("opening"));
    if (!device->open(jobRecord.port)) {
        fail(QStringLiteral("cannot open the port: %1").arg(device->errorString()));
        return;
    }
    if (options.imports() && !options.restoresLatest()) {
        startSession(*file);
        return;
    }
    if (options.command == CliOptions::Command::Get) {
        startGet();
        return;
    }
    step = Step::Reading;
    setStage(QStringLiteral("reading"));
    readRun = device->readConfiguration(this);
    connect(readRun, &Run::sigFinished, this, &UnitJob::sltRead);
}

void UnitJob::startSession(const Configuration& configuration)
{
    step = Step::Importing;
    setStage(QStringLiteral("reading"));
    session->start(configuration, options.command == CliOptions::Command::Restore ? SnapshotStore::Reason::Restore
                                                                                    : SnapshotStore::Reason::Import);
}

void UnitJob::interrupt(const QString& why)
{
    fail(QStringLiteral("%1 while %2").arg(why, stageText));
}

void UnitJob::sltProgress(int done, int total)
{
    if (step != Step::Reading && step != Step::Importing)
        return;
    QString what = QStringLiteral("reading");
    if (step == Step::Importing && session->stage() == ImportSession::Stage::Writing)
        what = QStringLiteral("writing");
    else if (step == Step::Importing && session->stage() == ImportSession::Stage::Verifying)
        what = QStringLiteral("verifying");
    setStage(QStringLiteral("%1 %2%").arg(what).arg(total > 0 ? 100 * done / total : 100));
}

void UnitJob::sltRead(Device::TransferResult result)
{
    if (step != Step::Reading)
        return;
    if (result != Device::TransferResult::Succeeded) {
        fail(QStringLiteral("the unit could not be read: %1").arg(readRun->errorString()));
        return;
    }
    reading = readRun->unit();
    identify(*reading);
    afterReading();
}

void UnitJob::identify(const UnitConfiguration& unit)
{
    jobRecord.unit = SnapshotStore::unitKey(unit);
    jobRecord.serialNumber = unit.serialNumber();
    jobRecord.firmware = unit.firmware;
}

void UnitJob::afterReading()
{
    const UnitConfiguration& unit = *reading;
    switch (options.command) {
    case CliOptions::Command::Info: {
        const ParameterInfo* sensor = unit.description(Par::ConfiguredSensor);
        const ParameterInfo* output = unit.description(Par::OutputConfig);
        jobRecord.details = QStringList{
            QStringLiteral("firmware %1").arg(unit.firmware),
            QStringLiteral("configured sensor %1").arg(sensor ? QString::number(sensor->value) : QStringLiteral("-")),
            QStringLiteral("output %1").arg(output ? outputText(output->value) : QStringLiteral("-")),
            QStringLiteral("serial number %1").arg(unit.serialNumber().isEmpty() ? QStringLiteral("-")
                                                                                 : unit.serialNumber()),
        };
        if (sensor)
            jobRecord.figures.append({QStringLiteral("configured_sensor"), double(sensor->value)});
        if (output)
            jobRecord.figures.append({QStringLiteral("output_config"), double(output->value)});
        succeed();
        break;
    }
    case CliOptions::Command::Export:
        exportReading();
        break;
    case CliOptions::Command::Verify: {
        const Comparison comparison = Comparison::between(unit, *file);
        for (const Comparison::Row& row : comparison.rows()) {
            if (row.differs())
                jobRecord.differences.append(difference(row));
        }
        if (comparison.differenceCount() == 0)
            succeed();
        else
            differ(rowTexts(comparison, QStringLiteral("unit"), QStringLiteral("file"), false));
        break;
    }
    case CliOptions::Command::Restore:
        restoreLatest();
        break;
    case CliOptions::Command::Set: {
        const QString unfit = unfitValues(unit);
        if (!unfit.isEmpty()) {
            fail(unfit + QStringLiteral("; nothing was written"));
            return;
        }
        if (!keepSnapshot(unit, SnapshotStore::Reason::ParameterWrite))
            return;
        step = Step::Setting;
        parameterIndex = 0;
        nextSet();
        break;
    }
    case CliOptions::Command::Save:
        if (keepSnapshot(unit, SnapshotStore::Reason::Save))
            sendLine(QStringLiteral("SAVE 1\n"), QStringLiteral("saving"));
        break;
    case CliOptions::Command::Defaults:
        if (keepSnapshot(unit, SnapshotStore::Reason::FactoryReset))
            sendLine(QStringLiteral("DEFLT\n"), QStringLiteral("resetting"));
        break;
    case CliOptions::Command::Measure:
        startMeasure(unit);
        break;
    default:
        fail(QStringLiteral("nothing to do"));
        break;
    }
}

// The unit's newest snapshot that can be read, chosen before the restore
// keeps a snapshot of its own. Only the store's own: a file put into the
// folder by hand has the time it was copied, not the time it was taken.
void UnitJob::restoreLatest()
{
    const SnapshotStore store = snapshots ? snapshots->store() : SnapshotStore();
    // The list read and checked each snapshot already.
    for (const SnapshotStore::Entry& entry : store.list(jobRecord.unit)) {
        if (!entry.configuration || entry.reason == SnapshotStore::Reason::Unknown)
            continue;
        setSource(entry.path, entry.sha256);
        startSession(*entry.configuration);
        return;
    }
    fail(QStringLiteral("there is no readable snapshot of this unit (%1) to restore").arg(jobRecord.unit));
}

void UnitJob::exportReading()
{
    const QString name = options.exportFileFor(jobRecord.unit, jobRecord.port);
    if (name == QLatin1String("-")) {
        // The file's bytes go out as the result's data.
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || !ConfigurationFile::write(out, reading->configuration().toDocument())
            || !out.flush()) {
            fail(QStringLiteral("cannot write the configuration to standard output"));
            return;
        }
        jobRecord.details = QStringList{QStringLiteral("standard output")};
        succeed();
        return;
    }
    const QFileInfo target(name);
    if (target.exists() && !target.isFile()) {
        // A pipe or a device cannot be replaced by a finished file; it gets
        // the bytes as they come.
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || !ConfigurationFile::write(out, reading->configuration().toDocument())
            || !out.flush()) {
            fail(QStringLiteral("cannot write %1: %2").arg(name, out.errorString()));
            return;
        }
        jobRecord.file = name;
        jobRecord.details = QStringList{name};
        succeed();
        return;
    }
    const QString folder = target.path();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("cannot make the folder %1").arg(folder));
        return;
    }
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)
        || !ConfigurationFile::save(out, reading->configuration().toDocument())) {
        fail(QStringLiteral("cannot write %1: %2").arg(name, out.errorString()));
        return;
    }
    jobRecord.file = name;
    jobRecord.details = QStringList{name};
    succeed();
}

bool UnitJob::keepSnapshot(const UnitConfiguration& unit, SnapshotStore::Reason reason)
{
    if (!snapshots || snapshots->keep(unit, reason))
        return true;
    fail(lastMessage.simplified());
    return false;
}

// The unit was read first, as for every other command, so that the record
// names it; the reading also tells which curve converts its distances.
void UnitJob::startMeasure(const UnitConfiguration& unit)
{
    const ParameterInfo* sensor = unit.description(Par::ConfiguredSensor);
    step = Step::Measuring;
    setStage(QStringLiteral("measuring %1").arg(options.channelName));
    measureRun = new MeasureRun(device, options.channel, sensor ? sensor->value : 0, this);
    measureRun->setSamples(options.samples);
    measureRun->setSeconds(options.seconds);
    connect(measureRun, &Run::sigFinished, this, &UnitJob::sltMeasured);
    measureRun->start();
}

void UnitJob::sltMeasured(Device::TransferResult result)
{
    if (step != Step::Measuring)
        return;
    if (result != Device::TransferResult::Succeeded) {
        fail(QStringLiteral("the measurement stopped: %1").arg(measureRun->errorString()));
        return;
    }
    const Statistics& stats = measureRun->statistics();
    const ParameterInfo& info = measureRun->description();
    // Two decimals more than the unit shows: a spread below its last digit
    // still tells.
    const int decimals = qBound(0, info.decimals, 6) + 2;
    const QString unitText = info.unitText().isEmpty() ? QString() : QLatin1Char(' ') + info.unitText();
    const auto text = [&](double value) { return QString::number(value, 'f', decimals) + unitText; };
    jobRecord.details = QStringList{
        QStringLiteral("channel %1 (parameter %2)").arg(options.channelName).arg(options.channel),
        QStringLiteral("count %1").arg(stats.count()),
        QStringLiteral("mean %1").arg(text(stats.mean())),
        QStringLiteral("standard deviation %1").arg(text(stats.standardDeviation())),
        QStringLiteral("minimum %1").arg(text(stats.minimum())),
        QStringLiteral("maximum %1").arg(text(stats.maximum())),
        QStringLiteral("rate %1 readings/s").arg(measureRun->rate(), 0, 'f', 1),
        QStringLiteral("set aside %1 (garbled on the line: no neighbouring reading near them)").arg(measureRun->setAside()),
    };
    jobRecord.figures = {
        {QStringLiteral("count"), double(stats.count())},
        {QStringLiteral("mean"), stats.mean()},
        {QStringLiteral("standard_deviation"), stats.standardDeviation()},
        {QStringLiteral("minimum"), stats.minimum()},
        {QStringLiteral("maximum"), stats.maximum()},
        {QStringLiteral("rate"), measureRun->rate()},
        {QStringLiteral("set_aside"), double(measureRun->setAside())},
    };
    if (!options.expecting) {
        succeed();
        return;
    }
    const double off = stats.mean() - options.expected;
    const bool within = std::abs(off) <= options.tolerance;
    jobRecord.details.append(QStringLiteral("expected %1 ± %2: %3")
                                 .arg(text(options.expected), text(options.tolerance),
                                      within ? QStringLiteral("within")
                                             : QStringLiteral("the mean is %1 off").arg(text(off))));
    if (within)
        succeed();
    else
        finish(JobRecord::Result::Differs);
}

// `get` reads only what it is asked for: each number twice, with the other
// numbers or the version between the two readings so that an answer sent
// twice cannot confirm itself, and a third time when the two differ.
// Values the unit measures change from one reading to the next and count
// at their first.
void UnitJob::startGet()
{
    step = Step::GettingVersion;
    readings = QVector<QVector<int>>(options.numbers.size());
    parameterIndex = 0;
    setStage(QStringLiteral("reading the version"));
    versionCommand->read();
}

void UnitJob::sltVersionRead(const QString& version)
{
    if (step != Step::GettingVersion)
        return;
    jobRecord.firmware = version;
    step = Step::Getting;
    nextGet();
}

void UnitJob::nextGet()
{
    // The first number whose readings do not settle it yet.
    for (int i = 0; i < readings.size(); ++i) {
        const QVector<int>& values = readings.at(i);
        const bool settled = (!values.isEmpty() && Comparison::followsMeasurement(options.numbers.at(i)))
            || (values.size() >= 2 && values.count(values.last()) >= 2);
        if (settled)
            continue;
        if (values.size() >= 3) {
            fail(QStringLiteral("parameter %1 read differently each time: %2")
                     .arg(options.numbers.at(i))
                     .arg(QStringList{QString::number(values.at(0)), QString::number(values.at(1)),
                                      QString::number(values.at(2))}
                              .join(QStringLiteral(", "))));
            return;
        }
        // Never the same number twice in a row.
        if (!values.isEmpty() && i == parameterIndex && !versionBetween) {
            step = Step::GettingVersion;
            versionBetween = true;
            versionCommand->read();
            return;
        }
        versionBetween = false;
        parameterIndex = i;
        setStage(QStringLiteral("reading parameter %1").arg(options.numbers.at(i)));
        parCommand->read(options.numbers.at(i));
        return;
    }
    getDone();
}

// The values are settled; each number's description then gives its name
// and unit, read once: it only labels a value read twice alike.
void UnitJob::getDone()
{
    step = Step::Describing;
    parameterIndex = 0;
    strays = 0;
    describeNext();
}

void UnitJob::describeNext()
{
    if (parameterIndex >= options.numbers.size()) {
        succeed();
        return;
    }
    setStage(QStringLiteral("describing parameter %1").arg(options.numbers.at(parameterIndex)));
    pinfoCommand->read(options.numbers.at(parameterIndex));
}

void UnitJob::sltPinfoRead(ParameterInfo& info)
{
    if (step != Step::Describing)
        return;
    const int number = options.numbers.at(parameterIndex);
    if (info.number != number) {
        if (++strays > maxStrays) {
            fail(QStringLiteral("the unit gave no fitting answer to \"PINFO %1\"").arg(number));
            return;
        }
        pinfoCommand->read(number);
        return;
    }
    jobRecord.details.append(describedValue(number, readings.at(parameterIndex).last(), info));
    ++parameterIndex;
    describeNext();
}

// The import's rule for a row that does not fit, for the values by number.
// Values for the unit itself: its own offsets may be set. The reading
// describes the numbers an export holds; the unit itself refuses a number
// it does not have.
QString UnitJob::unfitValues(const UnitConfiguration& unit) const
{
    Configuration wanted;
    for (const QPair<int, int>& value : options.values)
        wanted.parameters.append({value.first, QString(), value.second});
    const Comparison comparison = Comparison::between(unit, wanted, Comparison::Origin::SameUnit);
    QStringList unfit;
    for (const Comparison::Row& row : comparison.rows()) {
        if (row.fit == Comparison::Fit::ReadOnly)
            unfit.append(QStringLiteral("parameter %1 (%2) is read-only").arg(row.number).arg(row.description.name));
        else if (row.fit == Comparison::Fit::OutOfRange)
            unfit.append(QStringLiteral("parameter %1 (%2): %3 is outside its range %4 to %5")
                             .arg(row.number)
                             .arg(row.description.name)
                             .arg(row.wantedValue)
                             .arg(row.description.minimum)
                             .arg(row.description.maximum));
    }
    return unfit.join(QStringLiteral("; "));
}

void UnitJob::nextSet()
{
    if (parameterIndex >= options.values.size()) {
        if (jobRecord.details.isEmpty())
            succeed();
        else
            differ(jobRecord.details);
        return;
    }
    const QPair<int, int> value = options.values.at(parameterIndex);
    setStage(QStringLiteral("writing parameter %1").arg(value.first));
    parCommand->write(value.first, value.second);
}

void UnitJob::sltParRead(int number, int value)
{
    if (step == Step::Getting) {
        if (number != options.numbers.at(parameterIndex)) {
            // A late or garbled answer about another parameter: asked again.
            if (++strays > maxStrays) {
                fail(QStringLiteral("the unit gave no fitting answer to \"PAR %1\"").arg(options.numbers.at(parameterIndex)));
                return;
            }
            parCommand->read(options.numbers.at(parameterIndex));
            return;
        }
        readings[parameterIndex].append(value);
        // After the last number's reading, the next round starts with the
        // first, so that readings of one number never follow each other.
        const int next = parameterIndex + 1;
        if (next < readings.size() && readings.at(next).size() < readings.at(parameterIndex).size()) {
            parameterIndex = next;
            versionBetween = false;
            setStage(QStringLiteral("reading parameter %1").arg(options.numbers.at(next)));
            parCommand->read(options.numbers.at(next));
            return;
        }
        nextGet();
    } else if (step == Step::Setting) {
        // The unit answers a write with the value now in force.
        const QPair<int, int> wanted = options.values.at(parameterIndex);
        if (number != wanted.first) {
            // A late or garbled answer about another parameter says nothing
            // of this write: written again, which does no harm.
            if (++strays > maxStrays) {
                fail(QStringLiteral("the unit gave no fitting answer to \"PAR %1, %2\"").arg(wanted.first).arg(wanted.second));
                return;
            }
            parCommand->write(wanted.first, wanted.second);
            return;
        }
        // The row as the unit holds it now.
        jobRecord.written.append(QStringLiteral("%1=%2").arg(number).arg(value));
        if (value != wanted.second)
            jobRecord.details.append(QStringLiteral("parameter %1: wrote %2, the unit holds %3")
                                         .arg(wanted.first).arg(wanted.second).arg(value));
        ++parameterIndex;
        nextSet();
    }
}

void UnitJob::sendLine(const QString& line, const QString& stage)
{
    step = Step::SendingLine;
    strays = 0;
    setStage(stage);
    lineCommand->send(line);
}

void UnitJob::sltLineAnswered(const QString& answer)
{
    if (step != Step::SendingLine)
        return;
    if (lineCommand->failed()) {
        fail(QStringLiteral("the unit did not confirm \"%1\"").arg(lineCommand->request().trimmed()));
        return;
    }
    // A save answered otherwise (garbled on the line, or a late answer) says
    // nothing of the save: asked again, since saving twice does no harm.
    const QString request = lineCommand->request();
    if (RequestEffect::of(request) == RequestEffect::Save) {
        if (RequestEffect::of(request, answer) != RequestEffect::Save) {
            if (++strays > maxStrays) {
                fail(QStringLiteral("the unit gave no fitting answer to \"%1\"").arg(request.trimmed()));
                return;
            }
            lineCommand->send(request);
            return;
        }
        saveAnswered = true;
    }
    if (options.command == CliOptions::Command::Defaults)
        jobRecord.written.append(QStringLiteral("factory values"));
    complete();
}

// Every row of the review goes into the record: those written, and those
// left out with the reason. Left-out rows that count (the unit has no such
// parameter, it is read-only, the value is out of range) mean the unit
// will not hold the file.
void UnitJob::recordRows(const Comparison& comparison, bool counted)
{
    const QVector<bool> choice = comparison.defaultChoice();
    for (int i = 0; i < comparison.rows().size(); ++i) {
        const Comparison::Row& row = comparison.rows().at(i);
        jobRecord.differences.append(difference(row));
        if (choice.at(i)) {
            jobRecord.details.append(rowText(row, QStringLiteral("was"), QStringLiteral("now")));
        } else {
            const QString text = QStringLiteral("skipped: ") + rowText(row, QStringLiteral("unit"), QStringLiteral("file"));
            jobRecord.details.append(text);
            if (counted && row.differs())
                skipped.append(text);
        }
    }
}

void UnitJob::sltReview(const Comparison& comparison)
{
    if (step != Step::Importing)
        return;
    identify(session->unitBefore());
    if (options.dryRun) {
        const QStringList lines = rowTexts(comparison, QStringLiteral("unit"), QStringLiteral("file"), true);
        session->cancel();
        for (const Comparison::Row& row : comparison.rows())
            jobRecord.differences.append(difference(row));
        differ(lines);
        return;
    }
    sessionWrote = true;
    recordRows(comparison, true);
    setStage(QStringLiteral("writing"));
    session->apply(comparison.defaultChoice());
}

void UnitJob::sltSessionFinished(Device::TransferResult result)
{
    if (step != Step::Importing)
        return;
    if (!session->unitBefore().descriptions.isEmpty())
        identify(session->unitBefore());
    switch (result) {
    case Device::TransferResult::Succeeded:
        if (!options.save) {
            complete();
        } else if (sessionWrote || keepSnapshot(session->unitBefore(), SnapshotStore::Reason::Save)) {
            // The import's snapshot holds the state before the save as well.
            sendLine(QStringLiteral("SAVE 1\n"), QStringLiteral("saving"));
        }
        break;
    case Device::TransferResult::Cancelled:
        // Only a dry run cancels, and it has ended the job already.
        break;
    case Device::TransferResult::NothingWritten:
        nothingWritten();
        break;
    case Device::TransferResult::Differs: {
        const QStringList lines
            = rowTexts(session->mismatches(), QStringLiteral("unit holds"), QStringLiteral("written"), false);
        for (const Comparison::Row& row : session->mismatches().rows()) {
            JobRecord::Difference item = difference(row);
            item.reason = QStringLiteral("read back differently");
            jobRecord.differences.append(item);
        }
        differ(skipped + lines);
        break;
    }
    default:
        // The session's message follows its end; its text is known already.
        fail(session->finishMessage().isEmpty() ? QStringLiteral("the import failed")
                                                : session->finishMessage().simplified());
        break;
    }
}

// Every row that differs is one that an import never writes (a parameter
// the unit does not have, one out of range or read-only, the unit's own
// offsets). Those that count leave the unit different from the file.
void UnitJob::nothingWritten()
{
    // The review recorded the rows already.
    if (options.save) {
        if (keepSnapshot(session->unitBefore(), SnapshotStore::Reason::Save))
            sendLine(QStringLiteral("SAVE 1\n"), QStringLiteral("saving"));
        return;
    }
    complete();
}

void UnitJob::setStage(const QString& text)
{
    if (text == stageText)
        return;
    stageText = text;
    emit sigStageChanged();
}

void UnitJob::succeed()
{
    finish(JobRecord::Result::Ok);
}

// The end of an import or restore that reached the unit: ok only when the
// unit was read back and holds every row of the file that counts.
void UnitJob::complete()
{
    if (!options.imports()) {
        succeed();
        return;
    }
    if (!skipped.isEmpty() && !options.skipUnfit)
        finish(JobRecord::Result::Differs);
    else
        finish(options.verify ? JobRecord::Result::Ok : JobRecord::Result::Unverified);
}

void UnitJob::differ(const QStringList& details)
{
    if (step == Step::Done)
        return;
    jobRecord.details = details;
    finish(JobRecord::Result::Differs);
}

void UnitJob::fail(const QString& error)
{
    if (step == Step::Done)
        return;
    jobRecord.details = QStringList{error};
    finish(JobRecord::Result::Failed);
}

// What reached the unit, whatever ended the job: the rows the unit
// answered, the snapshot taken before the first of them, and whether the
// unit stored them. A job that ends before it is done leaves the unit half
// old, half new, and says how to put it back.
void UnitJob::noteWrites()
{
    // Set at the review, the only way into writing.
    if (sessionWrote) {
        const Configuration& chosen = session->chosen();
        const int reached = session->linesWritten();
        jobRecord.written.clear();
        for (int i = 0; i < reached; ++i) {
            if (i < chosen.parameters.size()) {
                const Configuration::Parameter& parameter = chosen.parameters.at(i);
                jobRecord.written.append(QStringLiteral("%1=%2").arg(parameter.number).arg(parameter.value));
            } else if (i - chosen.parameters.size() < chosen.commands.size()) {
                jobRecord.written.append(
                    chosen.commands.at(i - chosen.parameters.size()).section(QLatin1Char(','), 0, 0));
            }
        }
        if (jobRecord.result == JobRecord::Result::Failed && reached > 0)
            jobRecord.details.append(
                QStringLiteral("partial: %1 of %2 rows reached the unit").arg(reached).arg(session->linesChosen()));
    }
    if (snapshots && !snapshots->lastPath().isEmpty())
        jobRecord.snapshot = snapshots->lastPath();
    // The save command changes nothing itself: it says whether the unit
    // answered the save; the link's mark would say false before it was sent.
    if (changedUnit)
        jobRecord.saved = !device->hasUnsavedChanges();
    else if (options.command == CliOptions::Command::Save && !lineCommand->request().isEmpty())
        jobRecord.saved = saveAnswered;
    jobRecord.partial = jobRecord.result == JobRecord::Result::Failed && !jobRecord.written.isEmpty();
    if (jobRecord.partial && !jobRecord.snapshot.isEmpty())
        jobRecord.details.append(QStringLiteral("to put the unit back: ulvaris-cli --port %1 restore %2")
                                     .arg(shellWord(absolutePort(jobRecord.port)), shellWord(jobRecord.snapshot)));
}

void UnitJob::finish(JobRecord::Result result)
{
    if (step == Step::Done)
        return;
    step = Step::Done;
    jobRecord.result = result;
    noteWrites();
    jobRecord.durationMs = clock.isValid() ? clock.elapsed() : 0;
    // Nothing queued goes out once the job is over. Closed after the
    // device's own signal, which may have ended the job, has returned.
    QMetaObject::invokeMethod(device, &Device::close, Qt::QueuedConnection);
    setStage(jobRecord.resultText());
    emit sigFinished();
}
