/*
 * Reads the unit through the device's configuration read and, once that read succeeds, hands the
 * reading to the keeper to store under the run's reason. The read's progress is passed on as this
 * run's own. Every failure goes through fail, which wraps the text in the keeper's failure
 * wording, and the constructor's handler sends that same error to the keeper's sigMessage whenever
 * the run ends without success.
 */
#include "runs/snapshotrun.h"

#include "runs/readrun.h"
#include "runs/snapshots.h"

SnapshotRun::SnapshotRun(Snapshots* snapshots, SnapshotStore::Reason reason, QObject* parent)
    : Run(parent)
    , snapshots(snapshots)
    , reason(reason)
{
    // Connected first, so the keeper tells before the owner learns the end.
    connect(this, &Run::sigFinished, this, [this](Device::TransferResult result) {
        // Every result other than Succeeded counts, including the ones fail produces before any
        // read began.
        if (result != Device::TransferResult::Succeeded)
            this->snapshots->report(errorString());
    });
}

void SnapshotRun::start()
{
    if (!snapshots->device()->isOpen()) {
        fail(Device::TransferResult::NotConnected, tr("No unit is connected."));
        return;
    }
    if (snapshots->device()->isTransferRunning()) {
        fail(Device::TransferResult::NotStarted, tr("Another transfer is running."));
        return;
    }
    // reading is set only here, so fail can tell a run that never started its read from one that
    // did.
    reading = snapshots->device()->readConfiguration(this);
    connect(reading, &Run::sigProgress, this, &Run::sigProgress);
    connect(reading, &Run::sigFinished, this, &SnapshotRun::sltRead);
}

void SnapshotRun::sltRead(Device::TransferResult result)
{
    if (result != Device::TransferResult::Succeeded) {
        fail(result, tr("The unit could not be read: %1").arg(reading->errorString()));
        return;
    }
    QString error;
    // storedPath is what path() returns afterwards; it is left as it was when the store fails.
    if (!snapshots->save(reading->unit(), reason, &storedPath, &error)) {
        fail(Device::TransferResult::FileError, error);
        return;
    }
    finish(Device::TransferResult::Succeeded);
}

void SnapshotRun::fail(Device::TransferResult result, const QString& text)
{
    const QString why = snapshots->failureText(text);
    // A run that could not start ends once its owner has connected.
    if (reading)
        finish(result, why);
    else
        finishLater(result, why);
}
