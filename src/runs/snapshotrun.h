#ifndef SNAPSHOTRUN_H
#define SNAPSHOTRUN_H

#include "runs/run.h"
#include "runs/snapshotstore.h"

class ReadRun;
class Snapshots;

// Reads the unit (a confirmed reading) and keeps it in the keeper's
// snapshot store. It succeeds only once the file is stored; when it fails,
// its error says why nothing will change, and the keeper's sigMessage says
// the same for whoever shows the keeper's messages.
class SnapshotRun : public Run
{
    Q_OBJECT

public:
    SnapshotRun(Snapshots* snapshots, SnapshotStore::Reason reason, QObject* parent = nullptr);

    void start();
    // Where the snapshot was stored, once the run succeeded.
    QString path() const { return storedPath; }

private:
    void fail(Device::TransferResult result, const QString& text);
    void sltRead(Device::TransferResult result);

    Snapshots* snapshots;
    SnapshotStore::Reason reason;
    ReadRun* reading = nullptr;
    QString storedPath;
};

#endif
