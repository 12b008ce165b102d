#ifndef SNAPSHOTS_H
#define SNAPSHOTS_H

#include "device/device.h"
#include "device/snapshotstore.h"

#include <QObject>

// Keeps the unit's whole configuration in the snapshot store before an
// action that changes it. Reading the unit takes one run of the device
// (about two seconds at 9600 baud); the action waits for sigTaken.
class Snapshots : public QObject
{
    Q_OBJECT

public:
    Snapshots(Device* device, const SnapshotStore& store, QObject* parent = nullptr);

    const SnapshotStore& store() const { return snapshotStore; }

    // Reads the unit and stores it; sigTaken follows, and on failure a
    // message first.
    void take(SnapshotStore::Reason reason);
    bool isTaking() const { return taking; }
    // Stores a reading that was made for another purpose. On failure the
    // message goes out and false is returned.
    bool keep(const UnitConfiguration& unit, SnapshotStore::Reason reason);

signals:
    void sigTaken(bool ok);
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);

private:
    void sltRead(const UnitConfiguration& unit);
    void sltFinished(Device::TransferResult result);
    void fail(const QString& reason);
    void report(const QString& reason);

    Device* device;
    SnapshotStore snapshotStore;
    SnapshotStore::Reason pendingReason = SnapshotStore::Reason::Unknown;
    bool taking = false;
    bool stored = false;
};

#endif
