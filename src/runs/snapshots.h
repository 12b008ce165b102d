#ifndef SNAPSHOTS_H
#define SNAPSHOTS_H

#include "link/device.h"
#include "runs/snapshotstore.h"

#include <QObject>

// Keeps the unit's whole configuration in the snapshot store before an
// action that changes it. Reading the unit takes one confirmed reading
// (about four seconds at 9600 baud); the action waits for the run's end.
class Snapshots : public QObject
{
    Q_OBJECT

public:
    Snapshots(Device* device, const SnapshotStore& store, QObject* parent = nullptr);

    const SnapshotStore& store() const { return snapshotStore; }
    Device* device() const { return link; }

    // Stores a reading that was made for another purpose. On failure the
    // message goes out and false is returned.
    bool keep(const UnitConfiguration& unit, SnapshotStore::Reason reason);
    // Stores without telling anybody; false with the reason in `error`.
    bool save(const UnitConfiguration& unit, SnapshotStore::Reason reason, QString* path, QString* error);
    // The file of the snapshot stored last, empty before the first.
    QString lastPath() const { return lastSaved; }
    // Why an action did not happen, for a snapshot that could not be kept.
    QString failureText(const QString& reason) const;
    // Tells whoever shows the keeper's messages that a snapshot was not kept.
    void report(const QString& text);

signals:
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);

private:
    Device* link;
    SnapshotStore snapshotStore;
    QString lastSaved;
};

#endif
