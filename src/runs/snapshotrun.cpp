#include "runs/snapshotrun.h"

#include "runs/readrun.h"
#include "runs/snapshots.h"

SnapshotRun::SnapshotRun(Snapshots* snapshots, SnapshotStore::Reason reason, QObject* parent)
    : Run(parent)
    , snapshots(snapshots)
    , reason(reason)
{
}

void SnapshotRun::begin()
{
    reading = snapshots->device()->readConfiguration(this);
    connect(reading, &Run::sigProgress, this, &Run::sigProgress);
    connect(reading, &Run::sigFinished, this, &SnapshotRun::sltRead);
}

void SnapshotRun::sltRead(Device::TransferResult result)
{
    if (result != Device::TransferResult::Succeeded) {
        finish(result, snapshots->failureText(tr("The unit could not be read: %1").arg(reading->errorString())));
        return;
    }
    QString error;
    if (!snapshots->save(reading->unit(), reason, &storedPath, &error)) {
        finish(Device::TransferResult::FileError, snapshots->failureText(error));
        return;
    }
    finish(Device::TransferResult::Succeeded);
}
