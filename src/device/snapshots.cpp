/*
 * Reads the unit through the device and saves that reading in the snapshot store. take starts the
 * read, sltRead saves the reading while a take is running, and sltFinished ends the take with
 * sigTaken. keep saves a reading made for another purpose, without starting a run. Every failure
 * goes out as one Critical message from report.
 */
#include "device/snapshots.h"

Snapshots::Snapshots(Device* device, const SnapshotStore& store, QObject* parent)
    : QObject(parent)
    , device(device)
    , snapshotStore(store)
{
    connect(device, &Device::sigConfigurationRead, this, &Snapshots::sltRead);
    connect(device, &Device::sigImportExportFinished, this, &Snapshots::sltFinished);
}

void Snapshots::take(SnapshotStore::Reason reason)
{
    // A second take while one is running is ignored, and nothing is emitted.
    if (taking)
        return;
    if (!device->isOpen()) {
        fail(tr("No unit is connected."));
        return;
    }
    if (device->isTransferRunning()) {
        fail(tr("Another transfer is running."));
        return;
    }
    taking = true;
    stored = false;
    pendingReason = reason;
    device->readConfiguration();
}

bool Snapshots::keep(const UnitConfiguration& unit, SnapshotStore::Reason reason)
{
    QString path;
    QString error;
    if (!snapshotStore.save(unit, reason, &path, &error)) {
        report(error);
        return false;
    }
    return true;
}

void Snapshots::sltRead(const UnitConfiguration& unit)
{
    if (taking)
        stored = keep(unit, pendingReason);
}

void Snapshots::sltFinished(Device::TransferResult result)
{
    if (!taking)
        return;
    taking = false;
    // A failed store has told the user already.
    if (result != Device::TransferResult::Succeeded)
        fail(tr("The unit could not be read."));
    else
        emit sigTaken(stored);
}

void Snapshots::fail(const QString& reason)
{
    report(reason);
    emit sigTaken(false);
}

void Snapshots::report(const QString& reason)
{
    emit sigMessage(Device::MessageLevel::Critical, tr("Snapshot"),
        tr("The unit's settings could not be kept as a snapshot, so nothing was changed.\n%1").arg(reason));
}
