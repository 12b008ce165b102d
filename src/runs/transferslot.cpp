/*
 * Keeps at most one configuration run as the current one and turns its signals into this slot's
 * signals: progress always, the end only for the device's own export or import. A run leaves the
 * slot through its sigStopped. A halted run is remembered in `halted` until reportHalt() passes on
 * its report, and start() calls reportHalt() first so that the old report comes before the new run
 * begins.
 */
#include "runs/transferslot.h"

#include "runs/exportrun.h"
#include "runs/importrun.h"
#include "runs/logging.h"
#include "runs/readrun.h"
#include "runs/writerun.h"

TransferSlot::TransferSlot(Device* device, QObject* parent)
    : QObject(parent)
    , device(device)
{
}

void TransferSlot::exportTo(const QString& fileName, bool confirmed)
{
    start(new ExportRun(device, fileName, confirmed, this), true);
}

void TransferSlot::importFrom(const QString& fileName)
{
    start(new ImportRun(device, fileName, this), true);
}

ReadRun* TransferSlot::read(QObject* owner)
{
    auto* run = new ReadRun(device, owner);
    start(run, false);
    return run;
}

WriteRun* TransferSlot::write(const Configuration& configuration, QObject* owner)
{
    auto* run = new WriteRun(device, configuration, owner);
    start(run, false);
    return run;
}

bool TransferSlot::start(ConfigurationRun* run, bool reportHere)
{
    // A halted run tells its end before another one begins.
    reportHalt();
    if (current) {
        qCWarning(lcRuns) << "a configuration transfer is running already";
        // A refused run of the device's own is simply deleted; a run that belongs to an owner is
        // told through refuseStart(), so that its owner learns that it never started.
        if (reportHere)
            run->deleteLater();
        else
            run->refuseStart(tr("Another transfer is running."));
        return false;
    }
    current = run;
    connect(run, &ConfigurationRun::sigStopped, this, [this, run] {
        // Only the run that is still current may clear the slot: a late sigStopped from an earlier
        // run leaves a newer run in place.
        if (current != run)
            return;
        current = nullptr;
        emit sigRunning(false);
    });
    connect(run, &Run::sigProgress, this, &TransferSlot::sigProgress);
    if (reportHere) {
        connect(run, &Run::sigFinished, this, [this, run](Device::TransferResult result) {
            emit sigFinished(result);
            // Succeeded is reported as Information and every other result as Critical; the run is
            // deleted later because this lambda runs inside the run's own signal.
            emit sigMessage(result == Device::TransferResult::Succeeded ? Device::MessageLevel::Information
                                                                         : Device::MessageLevel::Critical,
                            run->reportTitle(), run->reportText());
            run->deleteLater();
        });
    }
    emit sigRunning(true);
    run->startIn(this, !reportHere);
    return true;
}

bool TransferSlot::isWriting() const
{
    return current && current->writes();
}

bool TransferSlot::owns(const Command* command) const
{
    return current && current->owns(command);
}

void TransferSlot::halt(Device::TransferResult result, const QString& line)
{
    if (!current)
        return;
    // Remembered before halting, because halting clears `current` through sigStopped, and
    // reportHalt() must still reach the run.
    halted = current;
    // The run leaves the slot here (sigStopped).
    halted->halt(result, line);
}

void TransferSlot::reportHalt()
{
    // std::exchange clears `halted` before the report, so a second call, or one made from inside
    // the report, reports nothing.
    const QPointer<ConfigurationRun> run = std::exchange(halted, nullptr);
    if (run)
        run->reportHalt();
}

void TransferSlot::unitWritten()
{
    emit sigUnitWritten();
}
