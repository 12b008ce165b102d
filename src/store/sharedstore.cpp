#include "store/sharedstore.h"

#include "store/logging.h"
#include "store/storequeue.h"
#include "store/storeworker.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QUuid>

namespace {

SharedStore* currentStore = nullptr;

QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}

SharedStore::SharedStore(const StoreAddress& address, const QString& station, const QString& queueFolder,
                         QObject* parent)
    : QObject(parent)
    , storeAddress(address)
    , stationName(station)
    , queue(new StoreQueue(queueFolder.isEmpty() ? defaultQueueFolder(address) : queueFolder))
    , worker(new StoreWorker(address, queue->folder()))
{
    qRegisterMetaType<StoreHistory>();
    worker->moveToThread(&thread);
    connect(worker, &StoreWorker::sigState, this, &SharedStore::sltState);
    connect(worker, &StoreWorker::sigHistory, this, &SharedStore::sigHistory);
    connect(worker, &StoreWorker::sigFinished, this, [this](int waiting, const QString& why) {
        waitingCount = waiting;
        if (!why.isEmpty())
            error = why;
        emit sigFinished();
    });
    thread.setObjectName(QStringLiteral("store"));
    thread.start();
    // Whether the store answers is known before the first record, and what
    // an earlier run left in the queue goes first.
    QMetaObject::invokeMethod(worker, &StoreWorker::handOver, Qt::QueuedConnection);
}

SharedStore::~SharedStore()
{
    if (currentStore == this)
        currentStore = nullptr;
    // What the worker is handing over now is committed or left in the
    // queue; either way nothing is lost. The worker goes in its own thread,
    // and with it the database connection, which belongs to that thread.
    QMetaObject::invokeMethod(worker, [doomed = worker] { delete doomed; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    delete queue;
}

SharedStore* SharedStore::current()
{
    return currentStore;
}

void SharedStore::setCurrent(SharedStore* store)
{
    currentStore = store;
}

QString SharedStore::defaultQueueFolder(const StoreAddress& address)
{
    // One queue per address: what was kept for one store never goes to
    // another one set later.
    const QByteArray id = QCryptographicHash::hash(address.text().toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/store-queue/")
        + QString::fromLatin1(id);
}

QString SharedStore::queueFolder() const
{
    return queue->folder();
}

bool SharedStore::keepRecord(JobRecord record, QString* error)
{
    if (record.uid.isEmpty())
        record.uid = newUid();
    QJsonObject item = record.toJson();
    item.insert(QStringLiteral("uid"), record.uid);
    return keep(QStringLiteral("record"), record.uid, item, error);
}

bool SharedStore::keepSnapshot(StoredSnapshot snapshot, QString* error)
{
    if (snapshot.uid.isEmpty())
        snapshot.uid = newUid();
    if (snapshot.station.isEmpty())
        snapshot.station = stationName;
    return keep(QStringLiteral("snapshot"), snapshot.uid, snapshot.toJson(), error);
}

bool SharedStore::keep(const QString& kind, const QString& uid, const QJsonObject& item, QString* why)
{
    if (!queue->put(kind, uid, item, why)) {
        qCWarning(lcStore) << kind << "not kept for" << storeAddress.text() << *why;
        return false;
    }
    ++waitingCount;
    QMetaObject::invokeMethod(worker, &StoreWorker::handOver, Qt::QueuedConnection);
    return true;
}

int SharedStore::requestHistory(const QString& serialNumber)
{
    const int request = ++nextRequest;
    QMetaObject::invokeMethod(worker, [this, request, serialNumber] { worker->fetchHistory(request, serialNumber); },
                              Qt::QueuedConnection);
    return request;
}

void SharedStore::finish()
{
    QMetaObject::invokeMethod(worker, &StoreWorker::finish, Qt::QueuedConnection);
}

void SharedStore::sltState(bool nowReachable, int waiting, const QString& why)
{
    if (nowReachable == reachable && waiting == waitingCount && why == error)
        return;
    reachable = nowReachable;
    waitingCount = waiting;
    error = why;
    emit sigStateChanged();
}
