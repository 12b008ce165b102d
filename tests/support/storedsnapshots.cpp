/*
 * Helpers that read and wipe the snapshot store of a default-constructed SnapshotStore, whose root
 * holds one folder per unit.
 */
#include "storedsnapshots.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace StoredSnapshots {

QList<SnapshotStore::Reason> reasons()
{
    const SnapshotStore store;
    QVector<SnapshotStore::Entry> entries;
    const QStringList units = QDir(store.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& unit : units)
        entries += store.list(unit);
    // The sort is stable, so entries with equal times keep the folder-listing order; a missing
    // root gives an empty list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SnapshotStore::Entry& a, const SnapshotStore::Entry& b) { return a.time > b.time; });
    QList<SnapshotStore::Reason> result;
    for (const SnapshotStore::Entry& entry : entries)
        result.append(entry.reason);
    return result;
}

void clear()
{
    // Never the user's data: the store is only removed in test mode.
    Q_ASSERT(QStandardPaths::isTestModeEnabled());
    // Checked again at run time, since Q_ASSERT is compiled out of release builds.
    if (QStandardPaths::isTestModeEnabled())
        QDir(SnapshotStore().root()).removeRecursively();
}

}
