#include "cli/unitjob.h"

#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "runs/importsession.h"
#include "runs/readrun.h"
#include "runs/snapshots.h"
#include "unit/comparison.h"
#include "unit/configurationfile.h"
#include "unit/parameternumbers.h"

#include <QDomDocument>
#include <QMetaEnum>
#include <QSaveFile>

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

QString outputText(int config)
{
    const char* key = QMetaEnum::fromType<Device::Config>().valueToKey(config);
    return key ? QString::fromLatin1(key) : QString::number(config);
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
    device = new Device(this);
    connect(device, &Device::sigImportExportProgress, this, &UnitJob::sltProgress);
    connect(device, &Device::sigMessage, this,
            [this](Device::MessageLevel, const QString&, const QString& text) { lastMessage = text; });
    // Trouble on the line ends the job at once, whatever step it is in.
    connect(device, &Device::sigTimeout, this, [this] { fail(QStringLiteral("the unit does not answer")); });
    connect(device, &Device::sigRefused, this,
            [this](const QString& line) { fail(QStringLiteral("the unit refused \"%1\"").arg(line.trimmed())); });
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
    if (options.command == CliOptions::Command::Import) {
        step = Step::Importing;
        setStage(QStringLiteral("reading"));
        session->start(*file);
        return;
    }
    step = Step::Reading;
    setStage(QStringLiteral("reading"));
    readRun = device->readConfiguration(this);
    connect(readRun, &Run::sigFinished, this, &UnitJob::sltRead);
}

void UnitJob::interrupt()
{
    fail(QStringLiteral("interrupted while %1").arg(stageText));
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
        succeed();
        break;
    }
    case CliOptions::Command::Export:
        exportReading();
        break;
    case CliOptions::Command::Verify: {
        const Comparison comparison = Comparison::between(unit, *file);
        if (comparison.differenceCount() == 0)
            succeed();
        else
            differ(rowTexts(comparison, QStringLiteral("unit"), QStringLiteral("file"), false));
        break;
    }
    case CliOptions::Command::Get:
        step = Step::Getting;
        parameterIndex = 0;
        nextGet();
        break;
    case CliOptions::Command::Set:
        if (!keepSnapshot(unit, SnapshotStore::Reason::ParameterWrite))
            return;
        step = Step::Setting;
        parameterIndex = 0;
        nextSet();
        break;
    case CliOptions::Command::Save:
        if (keepSnapshot(unit, SnapshotStore::Reason::Save))
            sendLine(QStringLiteral("SAVE 1\n"), QStringLiteral("saving"));
        break;
    case CliOptions::Command::Defaults:
        if (keepSnapshot(unit, SnapshotStore::Reason::FactoryReset))
            sendLine(QStringLiteral("DEFLT\n"), QStringLiteral("resetting"));
        break;
    default:
        fail(QStringLiteral("nothing to do"));
        break;
    }
}

void UnitJob::exportReading()
{
    const QString name = options.exportFileFor(jobRecord.unit, jobRecord.port);
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)
        || !ConfigurationFile::save(out, reading->configuration().toDocument())) {
        fail(QStringLiteral("cannot write %1: %2").arg(name, out.errorString()));
        return;
    }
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

void UnitJob::nextGet()
{
    if (parameterIndex >= options.numbers.size()) {
        succeed();
        return;
    }
    setStage(QStringLiteral("reading parameter %1").arg(options.numbers.at(parameterIndex)));
    parCommand->read(options.numbers.at(parameterIndex));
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
        jobRecord.details.append(QStringLiteral("%1=%2").arg(number).arg(value));
        ++parameterIndex;
        nextGet();
    } else if (step == Step::Setting) {
        // The unit answers a write with the value now in force.
        const QPair<int, int> wanted = options.values.at(parameterIndex);
        if (value != wanted.second || number != wanted.first)
            jobRecord.details.append(QStringLiteral("parameter %1: wrote %2, the unit holds %3")
                                         .arg(wanted.first).arg(wanted.second).arg(value));
        ++parameterIndex;
        nextSet();
    }
}

void UnitJob::sendLine(const QString& line, const QString& stage)
{
    step = Step::SendingLine;
    setStage(stage);
    lineCommand->send(line);
}

void UnitJob::sltLineAnswered()
{
    if (step != Step::SendingLine)
        return;
    if (lineCommand->failed())
        fail(QStringLiteral("the unit did not confirm \"%1\"").arg(lineCommand->request().trimmed()));
    else
        succeed();
}

void UnitJob::sltReview(const Comparison& comparison)
{
    if (step != Step::Importing)
        return;
    identify(session->unitBefore());
    if (options.dryRun) {
        const QStringList lines = rowTexts(comparison, QStringLiteral("unit"), QStringLiteral("file"), true);
        session->cancel();
        differ(lines);
        return;
    }
    sessionWrote = true;
    // What changed goes into the record of a run that succeeds.
    const QVector<bool> choice = comparison.defaultChoice();
    for (int i = 0; i < comparison.rows().size(); ++i) {
        if (choice.at(i))
            jobRecord.details.append(rowText(comparison.rows().at(i), QStringLiteral("was"), QStringLiteral("now")));
    }
    setStage(QStringLiteral("writing"));
    session->apply(choice);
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
            succeed();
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
    case Device::TransferResult::Differs:
        differ(rowTexts(session->mismatches(), QStringLiteral("unit holds"), QStringLiteral("written"), false));
        break;
    default:
        fail(lastMessage.isEmpty() ? QStringLiteral("the import failed") : lastMessage.simplified());
        break;
    }
}

// Every row that differs is one that an import never writes (a parameter
// the unit does not have, one out of range or read-only, the unit's own
// offsets). Those that count leave the unit different from the file.
void UnitJob::nothingWritten()
{
    const Comparison& rows = session->leftOut();
    if (rows.differenceCount() > 0) {
        differ(rowTexts(rows, QStringLiteral("unit"), QStringLiteral("file"), false));
        return;
    }
    jobRecord.details = rowTexts(rows, QStringLiteral("unit"), QStringLiteral("file"), true);
    if (options.save) {
        if (keepSnapshot(session->unitBefore(), SnapshotStore::Reason::Save))
            sendLine(QStringLiteral("SAVE 1\n"), QStringLiteral("saving"));
        return;
    }
    succeed();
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

void UnitJob::finish(JobRecord::Result result)
{
    if (step == Step::Done)
        return;
    step = Step::Done;
    jobRecord.result = result;
    jobRecord.durationMs = clock.isValid() ? clock.elapsed() : 0;
    // Nothing queued goes out once the job is over. Closed after the
    // device's own signal, which may have ended the job, has returned.
    QMetaObject::invokeMethod(device, &Device::close, Qt::QueuedConnection);
    setStage(jobRecord.resultText());
    emit sigFinished();
}
