#include "cli/jobsteps.h"

#include "cli/recordlines.h"
#include "runs/factoryresetrun.h"
#include "runs/identityrun.h"
#include "runs/importsession.h"
#include "runs/measurerun.h"
#include "runs/parametergetrun.h"
#include "runs/parametersetrun.h"
#include "runs/readrun.h"
#include "runs/requestrun.h"
#include "runs/saverun.h"
#include "runs/snapshots.h"
#include "store/sharedstore.h"
#include "unit/comparison.h"
#include "unit/parameternumbers.h"

JobSteps::JobSteps(const CliOptions& options, const std::optional<Configuration>& file, Device* device,
                   JobRecord* record, QObject* parent)
    : QObject(parent)
    , options(options)
    , file(file)
    , device(device)
    , record(record)
{
    if (options.snapshots)
        snapshots = new Snapshots(device, SnapshotStore(), this);
    connect(device, &Device::sigImportExportProgress, this, &JobSteps::sltProgress);
    connect(device, &Device::sigUnsavedChanged, this, [this](bool unsaved) { changedUnit = changedUnit || unsaved; });
}

bool JobSteps::start(JobPlan::Step next)
{
    step = next;
    run = nullptr;
    shownPercent = -1;
    switch (step) {
    case Step::Info:
        RecordLines::info(record, known());
        return true;
    case Step::Export: {
        QString error;
        if (RecordLines::exportTo(options.exportFileFor(record->unit, record->port), reading->configuration(), record,
                                  &error))
            return true;
        emit sigFailed(error);
        return false;
    }
    case Step::Compare: {
        const QStringList differences = RecordLines::verify(record, Comparison::between(*reading, *file));
        if (differences.isEmpty())
            return true;
        emit sigDiffers(differences);
        return false;
    }
    case Step::ChooseSnapshot:
        return chooseSnapshot();
    case Step::Import:
        startImport();
        return false;
    case Step::CheckValues: {
        const QString unfit = ParameterSetRun::unfitText(*reading, options.values);
        if (unfit.isEmpty())
            return true;
        emit sigFailed(unfit);
        return false;
    }
    case Step::Snapshot:
        return keepSnapshot();
    default:
        return startRun();
    }
}

// The steps whose run goes on while the event loop runs.
bool JobSteps::startRun()
{
    switch (step) {
    case Step::Read:
        emit sigStage(QStringLiteral("reading"));
        follow(readRun = device->readConfiguration(this));
        break;
    case Step::Identify:
        emit sigStage(QStringLiteral("reading"));
        identityRun = new IdentityRun(device, options.command == CliOptions::Command::Info, this);
        connect(identityRun, &Run::sigProgress, this, &JobSteps::sltProgress);
        follow(identityRun);
        identityRun->start();
        break;
    case Step::Set:
        setRun = new ParameterSetRun(device, *reading, options.values, this);
        connect(setRun, &ParameterSetRun::sigWriting, this,
                [this](int number) { emit sigStage(QStringLiteral("writing parameter %1").arg(number)); });
        follow(setRun);
        setRun->start();
        break;
    case Step::Save:
        emit sigStage(QStringLiteral("saving"));
        follow(saveRun = new SaveRun(device, this));
        saveRun->start();
        break;
    case Step::FactoryReset:
        emit sigStage(QStringLiteral("resetting"));
        follow(resetRun = new FactoryResetRun(device, *reading, snapshots, this));
        resetRun->start();
        break;
    case Step::Measure: {
        // The configured sensor tells which curve converts the unit's
        // distances.
        const ParameterInfo* sensor = known().description(Par::ConfiguredSensor);
        emit sigStage(QStringLiteral("measuring %1").arg(options.channelName));
        measureRun = new MeasureRun(device, options.channel, sensor ? sensor->value : 0, this);
        measureRun->setSamples(options.samples);
        measureRun->setSeconds(options.seconds);
        follow(measureRun);
        measureRun->start();
        break;
    }
    case Step::Get:
        emit sigStage(QStringLiteral("reading the version"));
        getRun = new ParameterGetRun(device, options.numbers, this);
        connect(getRun, &ParameterGetRun::sigReading, this,
                [this](int number) { emit sigStage(QStringLiteral("reading parameter %1").arg(number)); });
        connect(getRun, &ParameterGetRun::sigDescribing, this,
                [this](int number) { emit sigStage(QStringLiteral("describing parameter %1").arg(number)); });
        follow(getRun);
        getRun->start();
        break;
    default:
        break;
    }
    return false;
}

void JobSteps::follow(Run* started)
{
    run = started;
    connect(started, &Run::sigFinished, this, [this, started](Device::TransferResult result) {
        if (!stopped && started == run)
            runFinished(result);
    });
}

void JobSteps::runFinished(Device::TransferResult result)
{
    if (step == Step::Set && result == Device::TransferResult::Differs) {
        emit sigDiffers(setRun->differences());
        return;
    }
    if (result != Device::TransferResult::Succeeded) {
        emit sigFailed(failureText());
        return;
    }
    switch (step) {
    case Step::Read:
        reading = readRun->unit();
        identify(*reading);
        break;
    case Step::Identify:
        identity = identityRun->unit();
        identify(*identity);
        break;
    case Step::Get:
        record->details = RecordLines::values(options.numbers, *getRun);
        break;
    case Step::Measure:
        if (!RecordLines::measurement(record, *measureRun, options)) {
            emit sigDiffers(record->details);
            return;
        }
        break;
    default:
        break;
    }
    emit sigDone();
}

QString JobSteps::failureText() const
{
    switch (step) {
    case Step::Read:
        return QStringLiteral("the unit could not be read: %1").arg(run->errorString());
    case Step::Identify:
        // A refused version reads as the link's own refusal did when the
        // whole reading asked for it.
        if (run->result() == Device::TransferResult::Refused)
            return run->errorString();
        return QStringLiteral("the unit could not be read: %1").arg(run->errorString());
    case Step::Measure:
        return QStringLiteral("the measurement stopped: %1").arg(run->errorString());
    default:
        // A snapshot that could not be kept says so in lines of its own.
        return run->errorString().simplified();
    }
}

void JobSteps::stop()
{
    stopped = true;
    if (auto* asking = qobject_cast<RequestRun*>(run))
        asking->cancel();
}

bool JobSteps::takesRefusal(const QString& line) const
{
    const auto* asking = qobject_cast<const RequestRun*>(run);
    return asking && !asking->isFinished() && asking->request() == line.trimmed();
}

void JobSteps::sltProgress(int done, int total)
{
    if (stopped || (step != Step::Read && step != Step::Identify && step != Step::Import))
        return;
    QString what = QStringLiteral("reading");
    if (step == Step::Import && session->stage() == ImportSession::Stage::Writing)
        what = QStringLiteral("writing");
    else if (step == Step::Import && session->stage() == ImportSession::Stage::Verifying)
        what = QStringLiteral("verifying");
    // Most answers leave the percentage as it was.
    const int percent = total > 0 ? 100 * done / total : 100;
    if (percent == shownPercent && what == shownStage)
        return;
    shownPercent = percent;
    shownStage = what;
    emit sigStage(what + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%'));
}

const UnitConfiguration& JobSteps::known() const
{
    return reading ? *reading : *identity;
}

void JobSteps::identify(const UnitConfiguration& unit)
{
    record->unit = SnapshotStore::unitKey(unit);
    record->serialNumber = unit.serialNumber();
    record->firmware = unit.firmware;
}

// The unit's newest snapshot that can be read, chosen before the restore
// keeps a snapshot of its own. Only the store's own: a file put into the
// folder by hand has the time it was copied, not the time it was taken.
// With a shared store, the newest of every station's.
bool JobSteps::chooseSnapshot()
{
    const SnapshotStore store = snapshots ? snapshots->store() : SnapshotStore();
    SharedStore* shared = store.shared();
    if (!shared || known().serialNumber().isEmpty())
        return chooseFrom(store.list(record->unit), QString());
    const int request = shared->requestHistory(known().serialNumber());
    historyAnswer = connect(
        shared, &SharedStore::sigHistory, this,
        [this, request, store](int answered, const StoreHistory& history, const QString& error) {
            if (answered != request)
                return;
            // The other units' answers are none of this job's.
            disconnect(historyAnswer);
            if (stopped || step != Step::ChooseSnapshot)
                return;
            const QVector<SnapshotStore::Entry> local = store.list(record->unit);
            if (!error.isEmpty()) {
                // The station goes on with what it has, and says so.
                record->details.append(QStringLiteral("the store %1 cannot be reached (%2); this station's "
                                                      "newest snapshot was taken")
                                           .arg(store.shared()->address().text(), error));
                if (chooseFrom(local, QString()))
                    emit sigDone();
                return;
            }
            if (chooseFrom(SnapshotStore::merged(local, history.snapshots, record->unit),
                           store.shared()->station()))
                emit sigDone();
        });
    return false;
}

bool JobSteps::chooseFrom(const QVector<SnapshotStore::Entry>& entries, const QString& thisStation)
{
    // The list read and checked each snapshot already.
    for (const SnapshotStore::Entry& entry : entries) {
        if (!entry.configuration || entry.reason == SnapshotStore::Reason::Unknown)
            continue;
        record->file = entry.path.isEmpty() ? QStringLiteral("store:") + entry.storeUid : entry.path;
        record->fileSha256 = entry.sha256;
        file = entry.configuration;
        if (!entry.storeUid.isEmpty())
            record->details.append(QStringLiteral("the newest snapshot, taken %1 by station %2%3")
                                       .arg(entry.time.toUTC().toString(Qt::ISODateWithMs), entry.station,
                                            entry.station == thisStation ? QStringLiteral(" (this one)") : QString()));
        return true;
    }
    emit sigFailed(QStringLiteral("there is no readable snapshot of this unit (%1) to restore").arg(record->unit));
    return false;
}

void JobSteps::startImport()
{
    emit sigStage(QStringLiteral("reading"));
    session = new ImportSession(device, snapshots, this);
    session->setVerifying(options.verify);
    connect(session, &ImportSession::sigReview, this, &JobSteps::sltReview);
    connect(session, &ImportSession::sigFinished, this, &JobSteps::sltImported);
    session->start(*file, options.command == CliOptions::Command::Restore ? SnapshotStore::Reason::Restore
                                                                          : SnapshotStore::Reason::Import);
}

void JobSteps::sltReview(const Comparison& comparison)
{
    if (stopped || step != Step::Import)
        return;
    identify(session->unitBefore());
    if (options.dryRun) {
        session->cancel();
        emit sigDiffers(RecordLines::dryRun(record, comparison));
        return;
    }
    sessionWrote = true;
    skipped = RecordLines::review(record, comparison);
    emit sigStage(QStringLiteral("writing"));
    session->apply(comparison.defaultChoice());
}

// Nothing written (every row that differs is one an import never writes)
// is no failure: what counts of those rows was recorded at the review.
void JobSteps::sltImported(Device::TransferResult result)
{
    if (stopped || step != Step::Import)
        return;
    if (!session->unitBefore().descriptions.isEmpty()) {
        identify(session->unitBefore());
        reading = session->unitBefore();
    }
    switch (result) {
    case Device::TransferResult::Succeeded:
    case Device::TransferResult::NothingWritten:
        emit sigDone();
        break;
    case Device::TransferResult::Cancelled:
        // Only a dry run cancels, and it ends the job itself.
        break;
    case Device::TransferResult::Differs:
        emit sigDiffers(skipped + RecordLines::mismatches(record, session->mismatches()));
        break;
    default:
        // The session's message follows its end; its text is known already.
        emit sigFailed(session->finishMessage().isEmpty() ? QStringLiteral("the import failed")
                                                          : session->finishMessage().simplified());
        break;
    }
}

// Before the unit changes. An import that wrote has kept one before its
// first row, which holds the state before the save as well.
bool JobSteps::keepSnapshot()
{
    if (!snapshots || (session && session->linesChosen() > 0))
        return true;
    QString path;
    QString error;
    const SnapshotStore::Reason reason = options.command == CliOptions::Command::Set
        ? SnapshotStore::Reason::ParameterWrite
        : SnapshotStore::Reason::Save;
    if (snapshots->save(*reading, reason, &path, &error))
        return true;
    emit sigFailed(snapshots->failureText(error).simplified());
    return false;
}

// An import or restore is ok only when the unit was read back and holds
// every row of the file that counts.
JobRecord::Result JobSteps::lastResult() const
{
    if (!options.imports())
        return JobRecord::Result::Ok;
    if (!skipped.isEmpty() && !options.skipUnfit)
        return JobRecord::Result::Differs;
    return options.verify ? JobRecord::Result::Ok : JobRecord::Result::Unverified;
}

void JobSteps::noteEnd()
{
    // The version that get read names the unit, also when it failed later.
    if (getRun && !getRun->firmware().isEmpty())
        record->firmware = getRun->firmware();
    // Set at the review, the only way into writing.
    if (sessionWrote) {
        const int reached = session->linesWritten();
        record->written = RecordLines::writtenRows(session->chosen(), reached);
        if (record->result == JobRecord::Result::Failed && reached > 0)
            record->details.append(RecordLines::partial(reached, session->linesChosen()));
    }
    if (setRun)
        record->written = RecordLines::heldRows(setRun->rows());
    if (resetRun && resetRun->succeeded())
        record->written.append(QStringLiteral("factory values"));
    if (snapshots && !snapshots->lastPath().isEmpty())
        record->snapshot = snapshots->lastPath();
    // The save command changes nothing itself: it says whether the unit
    // answered the save; the link's mark would say false before it was sent.
    if (changedUnit)
        record->saved = !device->hasUnsavedChanges();
    else if (options.command == CliOptions::Command::Save && saveRun)
        record->saved = saveRun->succeeded();
    record->partial = record->result == JobRecord::Result::Failed && !record->written.isEmpty();
    if (record->partial && !record->snapshot.isEmpty())
        record->details.append(RecordLines::putBack(record->port, record->snapshot));
}
