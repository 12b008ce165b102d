#include "runs/snapshots.h"

#include "runs/snapshotrun.h"

Snapshots::Snapshots(Device* device, const SnapshotStore& store, QObject* parent)
    : QObject(parent)
    , link(device)
    , snapshotStore(store)
{
}

SnapshotRun* Snapshots::take(SnapshotStore::Reason reason, QObject* owner)
{
    auto* run = new SnapshotRun(this, reason, owner);
    connect(run, &Run::sigFinished, this, [this, run](Device::TransferResult result) {
        if (result != Device::TransferResult::Succeeded)
            report(run->errorString());
    });
    if (!link->isOpen()) {
        run->finishLater(Device::TransferResult::NotConnected, failureText(tr("No unit is connected.")));
        return run;
    }
    if (link->isTransferRunning()) {
        run->finishLater(Device::TransferResult::NotStarted, failureText(tr("Another transfer is running.")));
        return run;
    }
    run->begin();
    return run;
}

bool Snapshots::save(const UnitConfiguration& unit, SnapshotStore::Reason reason, QString* path, QString* error)
{
    if (!snapshotStore.save(unit, reason, path, error))
        return false;
    lastSaved = *path;
    return true;
}

bool Snapshots::keep(const UnitConfiguration& unit, SnapshotStore::Reason reason)
{
    QString path;
    QString error;
    if (!snapshotStore.save(unit, reason, &path, &error)) {
        report(failureText(error));
        return false;
    }
    lastSaved = path;
    return true;
}

QString Snapshots::failureText(const QString& reason) const
{
    return tr("The unit's settings could not be kept as a snapshot, so nothing was changed.\n%1").arg(reason);
}

void Snapshots::report(const QString& text)
{
    emit sigMessage(Device::MessageLevel::Critical, tr("Snapshot"), text);
}
