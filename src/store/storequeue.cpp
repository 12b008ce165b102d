#include "store/storequeue.h"

#include "store/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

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
    QSaveFile file(QDir(queueFolder).filePath(name));
    const QJsonObject wrapped{{QStringLiteral("kind"), kind}, {QStringLiteral("item"), item}};
    // A save file is renamed into place only when whole, so the store never
    // meets half an item; its temporary name does not end in ".json".
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(wrapped).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        *error = tr("cannot write %1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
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
