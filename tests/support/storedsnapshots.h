#ifndef STOREDSNAPSHOTS_H
#define STOREDSNAPSHOTS_H

#include "runs/snapshotstore.h"

#include <QList>

// The snapshot store in the application's data folder, which tests reach
// only in QStandardPaths' test mode.
namespace StoredSnapshots {

// The reasons of every unit's snapshots, newest first.
QList<SnapshotStore::Reason> reasons();
void clear();

}

#endif
