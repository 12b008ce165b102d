#include "store/storequeue.h"

#include "store/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

StoreQueue::StoreQueue(const QString& folder, int limit)
    : queueFolder(folder)
    , itemLimit(limit)
{
}

bool StoreQueue::put(const QString& kind, const QString& uid, const QJsonObject& item, QString* error)
{
    if (!QDir().mkpath(queueFolder)) {
        *error = tr("cannot create the folder %1").arg(QDir::toNativeSeparators(queueFolder));
        return false;
    }
    if (count() >= itemLimit) {
        *error = tr("%1 items wait for the store already, as many as are kept").arg(itemLimit);
        return false;
    }
    // The time first, so that the names sort in the order of making; the
    // uid (letters, digits and dashes) keeps two of one millisecond apart.
    const QString name = QStringLiteral("%1-%2.json")
                             .arg(QDateTime::currentMSecsSinceEpoch(), 13, 10, QLatin1Char('0'))
                             .arg(uid);
    const QString path = QDir(queueFolder).filePath(name);
    const QJsonObject wrapped{{QStringLiteral("kind"), kind}, {QStringLiteral("item"), item}};
    const QByteArray data = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
    // Written under another name and renamed when whole, so that the store
    // never meets half an item. Not synced to the disk: a program that is
    // killed loses none (the system has it), and the records' report is
    // kept the same way; waiting for the disk would hold up the units.
    QFile file(path + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush()) {
        *error = tr("cannot write %1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        file.remove();
        return false;
    }
    file.close();
    if (!file.rename(path)) {
        *error = tr("cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        file.remove();
        return false;
    }
    return true;
}

QStringList StoreQueue::waiting() const
{
    return QDir(queueFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

bool StoreQueue::read(const QString& name, QString* kind, QJsonObject* item) const
{
    QFile file(QDir(queueFolder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject wrapped = QJsonDocument::fromJson(file.readAll()).object();
    *kind = wrapped.value(QStringLiteral("kind")).toString();
    *item = wrapped.value(QStringLiteral("item")).toObject();
    return !kind->isEmpty() && !item->isEmpty();
}

void StoreQueue::remove(const QString& name)
{
    // Another process of this station may have handed it over and removed
    // it first; the store keeps it once either way.
    QFile::remove(QDir(queueFolder).filePath(name));
}
