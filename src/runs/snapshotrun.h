#ifndef SNAPSHOTRUN_H
#define SNAPSHOTRUN_H

#include "runs/run.h"
#include "runs/snapshotstore.h"

class ReadRun;
class Snapshots;

// Reads the unit (a confirmed reading) and keeps it in the snapshot store
// (Snapshots::take). It succeeds only once the file is stored.
class SnapshotRun : public Run
{
    Q_OBJECT

public:
    // Where the snapshot was stored, once the run succeeded.
    QString path() const { return storedPath; }

private:
    friend class Snapshots;
    SnapshotRun(Snapshots* snapshots, SnapshotStore::Reason reason, QObject* parent);
    void begin();
    void sltRead(Device::TransferResult result);

    Snapshots* snapshots;
    SnapshotStore::Reason reason;
    ReadRun* reading = nullptr;
    QString storedPath;
};

#endif
