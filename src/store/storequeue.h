#ifndef STOREQUEUE_H
#define STOREQUEUE_H

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What a station has kept for its shared store and the store has not taken
// yet: one file per item in a folder of the station's own, so that it
// survives a restart and a store that is away for a shift. Items go in as
// they are made, in the order they were made, and leave once the store has
// committed them. Bounded: a full queue takes nothing more, and says so.
class StoreQueue
{
    Q_DECLARE_TR_FUNCTIONS(StoreQueue)

public:
    static constexpr int defaultLimit = 10000;

    explicit StoreQueue(const QString& folder, int limit = defaultLimit);

    QString folder() const { return queueFolder; }
    // Writes the item to disk before it returns (a record or a snapshot,
    // as `kind` says); false with the reason in `error`.
    bool put(const QString& kind, const QString& uid, const QJsonObject& item, QString* error);
    // The names of the items waiting, oldest first.
    QStringList waiting() const;
    int count() const { return waiting().size(); }
    // The item's kind and contents; empty for a file that cannot be read.
    bool read(const QString& name, QString* kind, QJsonObject* item) const;
    void remove(const QString& name);

private:
    QString queueFolder;
    int itemLimit;
};

#endif
