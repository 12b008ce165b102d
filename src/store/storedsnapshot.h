#ifndef STOREDSNAPSHOT_H
#define STOREDSNAPSHOT_H

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

#include "store/jobrecord.h"

// A snapshot as a shared store keeps it: who the unit was, when and where it
// was taken and why, and the configuration file's bytes.
struct StoredSnapshot
{
    // Names it in the store, so that one handed over twice is kept once.
    QString uid;
    QString serialNumber;
    QString firmware;
    // The snapshot folder's name for the unit (SnapshotStore::unitKey).
    QString unit;
    QDateTime time;
    QString station;
    // What it was taken before, as the snapshot's file name says it.
    QString reason;
    // The SHA-256 of `configuration`, in hex.
    QString sha256;
    QByteArray configuration;

    QJsonObject toJson() const;
    static StoredSnapshot fromJson(const QJsonObject& object);
};

// A unit's records and snapshots from every station, each newest first.
struct StoreHistory
{
    QVector<JobRecord> records;
    QVector<StoredSnapshot> snapshots;
};

Q_DECLARE_METATYPE(StoreHistory)

#endif
