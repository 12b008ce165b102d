#include "cli/unitjob.h"

#include "cli/jobsteps.h"
#include "link/device.h"
#include "version.h"

UnitJob::UnitJob(const CliOptions& options, const QString& port, const std::optional<Configuration>& file,
                 QObject* parent)
    : QObject(parent)
    , plan(JobPlan::steps(options))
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
    // Trouble on the line ends the job at once, whatever step it is in;
    // connected before any run is made, so the job tells it first.
    connect(device, &Device::sigTimeout, this, [this] {
        fail(linesHeard == 0 ? QStringLiteral("the unit does not answer")
                             : QStringLiteral("the unit answers, but not as the protocol asks (last line: \"%1\")")
                                   .arg(lastLineHeard.left(60)));
    });
    connect(device, &Device::sigRefused, this, [this](const QString& line) {
        // A request run says itself what the refusal of its request means
        // (a number the unit does not have, a value without a name).
        if (!steps->takesRefusal(line))
            fail(QStringLiteral("the unit refused \"%1\"").arg(line.trimmed()));
    });
    connect(device, &Device::sigConnectionLost, this, [this](const QString& reason) {
        fail((awaitingLink ? QStringLiteral("cannot open the port: %1") : QStringLiteral("the link was lost: %1"))
                 .arg(reason));
    });
    // A device server's link opens while the other units go on; the steps
    // begin once every receiver of the opening has seen it, as they do
    // after a serial port's.
    connect(device, &Device::sigConnectionChanged, this, [this](bool connected) {
        if (!connected || !awaitingLink)
            return;
        awaitingLink = false;
        QMetaObject::invokeMethod(this, &UnitJob::begin, Qt::QueuedConnection);
    });

    steps = new JobSteps(options, file, device, &jobRecord, this);
    connect(steps, &JobSteps::sigStage, this, &UnitJob::setStage);
    connect(steps, &JobSteps::sigDone, this, &UnitJob::next);
    connect(steps, &JobSteps::sigDiffers, this, &UnitJob::differ);
    connect(steps, &JobSteps::sigFailed, this, &UnitJob::fail);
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
    awaitingLink = !device->isOpen();
    if (!awaitingLink)
        begin();
}

void UnitJob::begin()
{
    // A link lost meanwhile ended the job already.
    if (done)
        return;
    if (plan.isEmpty()) {
        fail(QStringLiteral("nothing to do"));
        return;
    }
    next();
}

void UnitJob::interrupt(const QString& why)
{
    fail(QStringLiteral("%1 while %2").arg(why, stageText));
}

// The next step once one has succeeded; those without a run of their own
// are done at once.
void UnitJob::next()
{
    while (!done) {
        if (nextStep >= plan.size()) {
            finish(steps->lastResult());
            return;
        }
        if (!steps->start(plan.at(nextStep++)))
            return;
    }
}

void UnitJob::setStage(const QString& text)
{
    if (done || text == stageText)
        return;
    stageText = text;
    emit sigStageChanged();
}

void UnitJob::differ(const QStringList& details)
{
    if (done)
        return;
    jobRecord.details = details;
    finish(JobRecord::Result::Differs);
}

void UnitJob::fail(const QString& error)
{
    if (done)
        return;
    jobRecord.details = QStringList{error};
    finish(JobRecord::Result::Failed);
}

void UnitJob::finish(JobRecord::Result result)
{
    if (done)
        return;
    done = true;
    jobRecord.result = result;
    steps->stop();
    steps->noteEnd();
    jobRecord.durationMs = clock.isValid() ? clock.elapsed() : 0;
    // Nothing queued goes out once the job is over. Closed after the
    // device's own signal, which may have ended the job, has returned.
    QMetaObject::invokeMethod(device, &Device::close, Qt::QueuedConnection);
    stageText = jobRecord.resultText();
    emit sigStageChanged();
    emit sigFinished();
}
