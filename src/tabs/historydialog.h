#ifndef HISTORYDIALOG_H
#define HISTORYDIALOG_H

#include "link/device.h"
#include "runs/snapshotstore.h"
#include "unit/configuration.h"

#include <QDialog>
#include <QHash>
#include <QVector>

#include <optional>

class Curve;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReadRun;
struct StoreHistory;

// The snapshots of the connected unit: when each was taken and why, and how
// many values differ from the unit now. A snapshot can be compared with the
// unit, restored (the caller runs the restore) or saved elsewhere. Two
// entries are compared with each other; a file added to the list is an
// entry to compare as well, never to restore.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    // `curve` (may be null) shows distances in millimetres.
    HistoryDialog(Device* device, const SnapshotStore& store, Curve* curve = nullptr, QWidget* parent = nullptr);

    // Reads the unit and lists its snapshots.
    void reload();

signals:
    void sigRestore(const Configuration& configuration);

private:
    void sltRead(Device::TransferResult result);
    void sltStoreHistory(int request, const StoreHistory& history, const QString& error);
    // Lists the entries; `note` says why some may be missing.
    void fill(const QVector<SnapshotStore::Entry>& found, const QString& note);
    void updateButtons();
    const SnapshotStore::Entry* selected() const;
    // The selected rows, top to bottom (newest first).
    QVector<int> selectedRows() const;
    bool isFile(int row) const { return row < fileCount; }
    QString entryName(int row) const;
    void compareSelected();
    void compareRows(int a, int b);
    void compareWithFile();
    void addFile(const QString& path, int compareWith);
    void restoreSelected();
    void saveSelected();

    Device* device;
    SnapshotStore store;
    Curve* curve;
    std::optional<UnitConfiguration> unit;
    // Files added to compare come first, then the unit's snapshots.
    QVector<SnapshotStore::Entry> entries;
    int fileCount = 0;
    // The shared store's answer awaited, 0 for none.
    int storeRequest = 0;
    // The bytes of the store's snapshots, by their names there.
    QHash<QString, QByteArray> storeBytes;
    ReadRun* reading = nullptr;
    QLabel* status = nullptr;
    QTreeWidget* list = nullptr;
    QPushButton* compareButton = nullptr;
    QPushButton* compareFileButton = nullptr;
    QPushButton* restoreButton = nullptr;
    QPushButton* saveButton = nullptr;
};

#endif
