/*
 * Stores unit readings in the snapshot store for one device. save stays quiet and hands the reason
 * back, while keep reports a failure through sigMessage.
 */
#include "runs/snapshots.h"

Snapshots::Snapshots(Device* device, const SnapshotStore& store, QObject* parent)
    : QObject(parent)
    , link(device)
    , snapshotStore(store)
{
}

bool Snapshots::save(const UnitConfiguration& unit, SnapshotStore::Reason reason, QString* path, QString* error)
{
    if (!snapshotStore.save(unit, reason, path, error))
        return false;
    // lastSaved changes only on success, so a failed store leaves lastPath() at the previous
    // snapshot.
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

// The given reason is placed on a line below the fixed wording.
QString Snapshots::failureText(const QString& reason) const
{
    return tr("The unit's settings could not be kept as a snapshot, so nothing was changed.\n%1").arg(reason);
}

void Snapshots::report(const QString& text)
{
    emit sigMessage(Device::MessageLevel::Critical, tr("Snapshot"), text);
}
