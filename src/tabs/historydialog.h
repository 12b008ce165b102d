#ifndef HISTORYDIALOG_H
#define HISTORYDIALOG_H

#include "link/device.h"
#include "runs/snapshotstore.h"
#include "unit/configuration.h"

#include <QDialog>
#include <QVector>

#include <optional>

class Curve;
class QLabel;
class QPushButton;
class QTreeWidget;
class ReadRun;

// The snapshots of the connected unit: when each was taken and why, and how
// many values differ from the unit now. A snapshot can be compared with the
// unit, restored (the caller runs the restore) or saved elsewhere.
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
    void fill();
    void updateButtons();
    const SnapshotStore::Entry* selected() const;
    void compareSelected();
    void restoreSelected();
    void saveSelected();

    Device* device;
    SnapshotStore store;
    Curve* curve;
    std::optional<UnitConfiguration> unit;
    QVector<SnapshotStore::Entry> entries;
    ReadRun* reading = nullptr;
    QLabel* status = nullptr;
    QTreeWidget* list = nullptr;
    QPushButton* compareButton = nullptr;
    QPushButton* restoreButton = nullptr;
    QPushButton* saveButton = nullptr;
};

#endif
