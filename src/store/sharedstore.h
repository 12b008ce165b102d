#ifndef SHAREDSTORE_H
#define SHAREDSTORE_H

#include "store/storeaddress.h"
#include "store/storedsnapshot.h"

#include <QObject>
#include <QThread>

class StoreQueue;
class StoreWorker;

// A station's way into the shared store: what it keeps (records and
// snapshots) goes to its local queue on disk at once and from there to the
// store on a thread of its own, so nothing is lost while the store is away
// and nothing reaches it twice. Questions about a unit's history are
// answered by signal.
class SharedStore : public QObject
{
    Q_OBJECT

public:
    // `queueFolder` empty: the application data folder's, one per address.
    SharedStore(const StoreAddress& address, const QString& station, const QString& queueFolder = QString(),
                QObject* parent = nullptr);
    ~SharedStore() override;

    // The store that the program's snapshots go to as well, if any.
    static SharedStore* current();
    static void setCurrent(SharedStore* store);
    static QString defaultQueueFolder(const StoreAddress& address);

    const StoreAddress& address() const { return storeAddress; }
    QString station() const { return stationName; }
    QString queueFolder() const;

    // Into the local queue, and to the store as soon as it answers. False
    // with the reason in `error` when the queue cannot take it (its folder
    // cannot be written, or it is full): the item is not kept for the store.
    bool keepRecord(JobRecord record, QString* error);
    bool keepSnapshot(StoredSnapshot snapshot, QString* error);

    // The answer comes with sigHistory and the number returned here.
    int requestHistory(const QString& serialNumber);
    // Hands over what waits, then sigFinished.
    void finish();

    // As last heard from the store's thread.
    bool isReachable() const { return reachable; }
    int waiting() const { return waitingCount; }
    QString lastError() const { return error; }

signals:
    void sigStateChanged();
    void sigHistory(int request, const StoreHistory& history, const QString& error);
    void sigFinished();

private:
    bool keep(const QString& kind, const QString& uid, const QJsonObject& item, QString* error);
    void sltState(bool reachable, int waiting, const QString& error);

    StoreAddress storeAddress;
    QString stationName;
    StoreQueue* queue;
    QThread thread;
    StoreWorker* worker;
    int nextRequest = 0;
    bool reachable = true;
    int waitingCount = 0;
    QString error;
};

#endif
