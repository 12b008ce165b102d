#include "store/storeworker.h"

#include "store/logging.h"
#include "store/sqlstore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

QString connectionName()
{
    static QAtomicInt next;
    return QStringLiteral("ulvaris-store-%1").arg(next.fetchAndAddRelaxed(1));
}

}

StoreWorker::StoreWorker(const StoreAddress& address, const QString& queueFolder, QObject* parent)
    : QObject(parent)
    , storeAddress(address)
    , queue(queueFolder)
{
}

StoreWorker::~StoreWorker() = default;

bool StoreWorker::connectStore(QString* error)
{
    // Made on first use, in the worker's thread: a connection belongs to
    // the thread that opened it.
    if (!sql)
        sql = std::make_unique<SqlStore>(storeAddress, connectionName());
    if (sql->isOpen())
        return true;
    if (!quietUntil.hasExpired()) {
        *error = lastError;
        return false;
    }
    if (!sql->open(error)) {
        lost(*error);
        return false;
    }
    lastError.clear();
    return true;
}

void StoreWorker::lost(const QString& error)
{
    lastError = error;
    quietUntil.setRemainingTime(retryMs);
    if (sql)
        sql->close();
}

void StoreWorker::retryLater(int waiting)
{
    if (waiting == 0)
        return;
    if (!retryTimer) {
        retryTimer = new QTimer(this);
        retryTimer->setSingleShot(true);
        // Not before the quiet time is over, which a coarse timer may be.
        retryTimer->setTimerType(Qt::PreciseTimer);
        connect(retryTimer, &QTimer::timeout, this, &StoreWorker::handOver);
    }
    if (!retryTimer->isActive())
        retryTimer->start(qMax<qint64>(quietUntil.remainingTime(), 100));
}

void StoreWorker::handOver()
{
    QString error;
    QStringList names = queue.waiting();
    if (!connectStore(&error)) {
        retryLater(names.size());
        emit sigState(false, names.size(), error);
        return;
    }
    for (const QString& name : names) {
        QString kind;
        QJsonObject item;
        if (!queue.read(name, &kind, &item)) {
            // Gone already (another process of the station took it), or
            // damaged: kept beside the queue for a person to look at,
            // without holding up the rest.
            const QString path = QDir(queue.folder()).filePath(name);
            if (QFile::exists(path)) {
                qCWarning(lcStore) << "queued item cannot be read, set aside:" << path;
                QFile::rename(path, path + QStringLiteral(".damaged"));
            }
            continue;
        }
        const bool stored = kind == QLatin1String("snapshot")
            ? sql->insertSnapshot(StoredSnapshot::fromJson(item), &error)
            : sql->insertRecord(JobRecord::fromJson(item), &error);
        if (!stored) {
            lost(error);
            retryLater(queue.count());
            emit sigState(false, queue.count(), error);
            return;
        }
        queue.remove(name);
    }
    idle();
    emit sigState(true, queue.count(), QString());
}

void StoreWorker::idle()
{
    // An SQLite file on a share is let go between uses: its locks do not
    // hold up other stations, and a share that went away is noticed at the
    // next use instead of writing on into a file that is no longer there.
    if (sql && storeAddress.kind() == StoreAddress::Kind::Sqlite)
        sql->close();
}

void StoreWorker::fetchHistory(int request, const QString& serialNumber)
{
    QString error;
    StoreHistory history;
    if (connectStore(&error) && !sql->history(serialNumber, &history, &error))
        lost(error);
    idle();
    emit sigHistory(request, history, error);
}

void StoreWorker::finish()
{
    handOver();
    const int waiting = queue.count();
    emit sigFinished(waiting, waiting > 0 ? lastError : QString());
}
