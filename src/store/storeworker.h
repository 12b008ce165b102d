#ifndef STOREWORKER_H
#define STOREWORKER_H

#include "store/storeaddress.h"
#include "store/storedsnapshot.h"
#include "store/storequeue.h"

#include <QDeadlineTimer>
#include <QObject>

#include <memory>

class QTimer;
class SqlStore;

// The shared store's side of a station, on a thread of its own, so that a
// store that is slow or away never holds up a unit's line or the window:
// hands the queue over, item by item, and answers questions about a unit's
// history. While the store is away it tries again every few seconds.
class StoreWorker : public QObject
{
    Q_OBJECT

public:
    StoreWorker(const StoreAddress& address, const QString& queueFolder, QObject* parent = nullptr);
    ~StoreWorker() override;

    // Called through the thread's event loop (queued).
    Q_INVOKABLE void handOver();
    Q_INVOKABLE void fetchHistory(int request, const QString& serialNumber);
    // One more handover, then sigFinished with what still waits.
    Q_INVOKABLE void finish();

    // How long a failed connection keeps the store counted as away.
    static constexpr int retryMs = 3000;

signals:
    void sigState(bool reachable, int waiting, const QString& error);
    void sigHistory(int request, const StoreHistory& history, const QString& error);
    void sigFinished(int waiting, const QString& error);

private:
    bool connectStore(QString* error);
    void lost(const QString& error);
    // Tries again once the quiet time is over, while items wait.
    void retryLater(int waiting);
    void idle();

    StoreAddress storeAddress;
    StoreQueue queue;
    std::unique_ptr<SqlStore> sql;
    QTimer* retryTimer = nullptr;
    // Until then, the store counts as away without asking it again.
    QDeadlineTimer quietUntil;
    QString lastError;
};

#endif
