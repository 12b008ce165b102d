/*
 * Lists the connected unit's snapshots and lets one be compared, restored or saved. reload reads
 * the unit; sltRead then either fills the list from this station's store or asks the shared store,
 * whose reply sltStoreHistory merges and fills in if it answers the pending request. Row i of the
 * tree always shows entries[i]; a file opened for comparison is inserted at row 0 of both.
 * Restoring emits sigRestore with the configuration and closes the dialog.
 */
#include "tabs/historydialog.h"

#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "runs/readrun.h"
#include "store/sharedstore.h"
#include "tabs/comparedialog.h"
#include "unit/comparison.h"
#include "unit/configurationfile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// The constructor reads nothing: the list stays empty until reload runs, which the connection
// signal also triggers.
HistoryDialog::HistoryDialog(Device* device, const SnapshotStore& store, Curve* curve, QWidget* parent)
    : QDialog(parent)
    , device(device)
    , store(store)
    , curve(curve)
{
    setWindowTitle(tr("Configuration History"));
    status = new QLabel;
    status->setObjectName(QStringLiteral("historyStatus"));
    status->setWordWrap(true);

    list = new QTreeWidget;
    list->setObjectName(QStringLiteral("snapshots"));
    list->setAccessibleName(tr("Snapshots"));
    list->setRootIsDecorated(false);
    // Two entries are compared with each other.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({tr("Time"), tr("Reason"), tr("Differences from the unit"), tr("Station")});
    // Which station took a snapshot matters only where stations share them.
    list->setColumnHidden(3, !store.shared());
    list->header()->setStretchLastSection(true);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &HistoryDialog::updateButtons);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &HistoryDialog::compareSelected);

    auto* buttons = new QDialogButtonBox;
    compareButton = buttons->addButton(tr("Compare"), QDialogButtonBox::ActionRole);
    compareButton->setObjectName(QStringLiteral("compareButton"));
    compareFileButton = buttons->addButton(tr("Compare with File..."), QDialogButtonBox::ActionRole);
    compareFileButton->setObjectName(QStringLiteral("compareFileButton"));
    restoreButton = buttons->addButton(tr("Restore..."), QDialogButtonBox::ActionRole);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    saveButton = buttons->addButton(tr("Save As..."), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("saveAsButton"));
    buttons->addButton(QDialogButtonBox::Close);
    connect(compareButton, &QPushButton::clicked, this, &HistoryDialog::compareSelected);
    connect(compareFileButton, &QPushButton::clicked, this, &HistoryDialog::compareWithFile);
    connect(restoreButton, &QPushButton::clicked, this, &HistoryDialog::restoreSelected);
    connect(saveButton, &QPushButton::clicked, this, &HistoryDialog::saveSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(620, 420);

    // The list belongs to the unit read when it was filled: after the link
    // drops, whatever is connected next is read anew.
    connect(device, &Device::sigConnectionChanged, this, &HistoryDialog::reload);
    updateButtons();
}

// Everything of the previous unit is dropped before anything is read.
void HistoryDialog::reload()
{
    // A reading still under way belongs to the list that goes now.
    delete reading;
    reading = nullptr;
    unit.reset();
    // Zero means no store reply is awaited, so sltStoreHistory drops a reply that comes after a
    // reload.
    storeRequest = 0;
    entries.clear();
    fileCount = 0;
    list->clear();
    updateButtons();
    if (!device->isOpen()) {
        status->setText(tr("No unit is connected."));
        return;
    }
    // Nothing is read while another transfer runs; the status tells the user to reopen the history
    // later.
    if (device->isTransferRunning()) {
        status->setText(tr("Another transfer is running; open the history again when it has ended."));
        return;
    }
    status->setText(tr("Reading the unit..."));
    reading = device->readConfiguration(this);
    connect(reading, &Run::sigFinished, this, &HistoryDialog::sltRead);
}

void HistoryDialog::sltRead(Device::TransferResult result)
{
    // The run has just emitted the signal and is still in its call, so it is deleted later;
    // exchange clears the member so that reload does not delete it a second time.
    reading->deleteLater();
    const ReadRun* run = std::exchange(reading, nullptr);
    if (result != Device::TransferResult::Succeeded) {
        status->setText(tr("The unit could not be read.") + QLatin1Char(' ') + run->errorString());
        return;
    }
    unit = run->unit();
    SharedStore* shared = store.shared();
    // Without a shared store, or for a unit with no serial number, only this station's snapshots
    // are listed, with no note.
    if (!shared || unit->serialNumber().isEmpty()) {
        fill(store.list(SnapshotStore::unitKey(*unit)), QString());
        return;
    }
    status->setText(tr("Asking the store %1 for this unit's snapshots...").arg(shared->address().text()));
    storeRequest = shared->requestHistory(unit->serialNumber());
    // sltRead runs after each reload; the unique connection keeps the slot from being called more
    // than once per reply.
    connect(shared, &SharedStore::sigHistory, this, &HistoryDialog::sltStoreHistory, Qt::UniqueConnection);
}

void HistoryDialog::sltStoreHistory(int request, const StoreHistory& history, const QString& error)
{
    // Replies to an older request, or arriving when no unit is read, are ignored.
    if (request != storeRequest || !unit)
        return;
    storeRequest = 0;
    const QString key = SnapshotStore::unitKey(*unit);
    // The stored bytes of each store snapshot, by uid, are what saveSelected writes for an entry
    // that has no path of its own.
    storeBytes.clear();
    for (const StoredSnapshot& snapshot : history.snapshots)
        storeBytes.insert(snapshot.uid, snapshot.configuration);
    // On an error the store's snapshots are left out and the note says why.
    if (!error.isEmpty()) {
        // The station's own snapshots are still there to restore.
        fill(store.list(key), tr("The store %1 cannot be reached (%2); only this station's snapshots are listed.")
                                  .arg(store.shared()->address().text(), error));
        return;
    }
    fill(SnapshotStore::merged(store.list(key), history.snapshots, key), QString());
}

// Replaces the whole list, and with it any files added before, so fileCount starts again at zero.
void HistoryDialog::fill(const QVector<SnapshotStore::Entry>& found, const QString& note)
{
    const QString key = SnapshotStore::unitKey(*unit);
    entries = found;
    fileCount = 0;
    list->clear();
    QString text;
    // The status depends on the case: no entries; a shared store that answered, listing every
    // station; otherwise this station's folder.
    if (entries.isEmpty())
        text = tr("There are no snapshots of this unit (%1) yet.").arg(key);
    else if (store.shared() && note.isEmpty())
        text = tr("Snapshots of this unit (%1) from every station sharing %2, newest first.")
                   .arg(key, store.shared()->address().text());
    else
        text = tr("Snapshots of this unit (%1), newest first, in %2.").arg(key, QDir::toNativeSeparators(store.folder(key)));
    status->setText(note.isEmpty() ? text : note + QLatin1Char(' ') + text);
    const QString thisStation = store.shared() ? store.shared()->station() : QString();
    for (const SnapshotStore::Entry& entry : entries) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat));
        item->setText(1, SnapshotStore::reasonText(entry.reason));
        // An entry that could not be read shows "unreadable", with its path and error in the
        // tooltip.
        if (entry.configuration) {
            item->setText(2, QString::number(Comparison::between(*unit, *entry.configuration).differenceCount()));
        } else {
            item->setText(2, tr("unreadable"));
            item->setToolTip(2, QDir::toNativeSeparators(entry.path) + QLatin1Char('\n') + entry.error);
        }
        // An entry with no store uid is local; a store entry taken by this station also reads
        // "this station".
        item->setText(3, entry.storeUid.isEmpty() || entry.station == thisStation
                             ? tr("this station") : entry.station);
    }
    // The station, where shown, comes after the differences, which keep
    // their whole title.
    for (int column = 0; column < (store.shared() ? 3 : 2); ++column)
        list->resizeColumnToContents(column);
    // The first row, the newest entry, becomes current.
    if (!entries.isEmpty())
        list->setCurrentItem(list->topLevelItem(0));
    updateButtons();
}

// Sorted ascending, so the first row is the upper, newer one.
QVector<int> HistoryDialog::selectedRows() const
{
    QVector<int> rows;
    for (QTreeWidgetItem* item : list->selectedItems())
        rows.append(list->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

const SnapshotStore::Entry* HistoryDialog::selected() const
{
    const QVector<int> rows = selectedRows();
    // Null unless exactly one row in range is selected.
    return rows.size() == 1 && rows.first() >= 0 && rows.first() < entries.size() ? &entries.at(rows.first())
                                                                                    : nullptr;
}

void HistoryDialog::updateButtons()
{
    const QVector<int> rows = selectedRows();
    // True only when something is selected and every selected row has a configuration.
    bool readable = !rows.isEmpty();
    for (const int row : rows)
        readable = readable && row >= 0 && row < entries.size() && entries.at(row).configuration;
    const bool one = readable && rows.size() == 1;
    const bool snapshot = one && !isFile(rows.first());
    // One entry is compared with the unit, two with each other.
    compareButton->setEnabled((one && unit) || (readable && rows.size() == 2));
    compareFileButton->setEnabled(one);
    restoreButton->setEnabled(snapshot && unit);
    saveButton->setEnabled(snapshot);
}

// Names an entry for the header of a two-configuration comparison; a snapshot of another station
// also names that station.
QString HistoryDialog::entryName(int row) const
{
    const SnapshotStore::Entry& entry = entries.at(row);
    if (isFile(row))
        return tr("the file %1").arg(QDir::toNativeSeparators(entry.path));
    const QString time = QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat);
    if (!entry.storeUid.isEmpty() && store.shared() && entry.station != store.shared()->station())
        return tr("the snapshot of %1 (%2) by station %3").arg(time, SnapshotStore::reasonText(entry.reason), entry.station);
    return tr("the snapshot of %1 (%2)").arg(time, SnapshotStore::reasonText(entry.reason));
}

void HistoryDialog::compareSelected()
{
    const QVector<int> rows = selectedRows();
    // Selecting rows 0 and 3 gives A as row 3 and B as row 0, since the list runs newest first.
    if (rows.size() == 2) {
        // The older (lower) entry is A: the rows read as what changed since.
        compareRows(rows.at(1), rows.at(0));
        return;
    }
    const SnapshotStore::Entry* entry = selected();
    if (!entry || !entry->configuration || !unit)
        return;
    const Comparison comparison = Comparison::between(*unit, *entry->configuration, curve);
    // With nothing to show, a notice replaces the dialog.
    if (comparison.isEmpty()) {
        Notice::show(this, QMessageBox::Information, tr("Compare"), tr("The unit holds what this snapshot holds."));
        return;
    }
    auto* dialog = new CompareDialog(comparison, CompareDialog::Mode::View, CompareDialog::Source::Snapshot,
                                     tr("Compare"), this);
    // The dialog deletes itself when closed; open() does not block.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HistoryDialog::compareRows(int a, int b)
{
    // Rows come from the selection and from addFile's shifted index, so both are checked for range
    // and for a configuration.
    if (a < 0 || b < 0 || a >= entries.size() || b >= entries.size() || !entries.at(a).configuration
        || !entries.at(b).configuration)
        return;
    const Comparison comparison
        = Comparison::ofConfigurations(*entries.at(a).configuration, *entries.at(b).configuration, curve);
    if (comparison.differenceCount() == 0) {
        Notice::show(this, QMessageBox::Information, tr("Compare"), tr("Both hold the same configuration."));
        return;
    }
    auto* dialog = new CompareDialog(comparison, entryName(a), entryName(b), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HistoryDialog::compareWithFile()
{
    const QVector<int> rows = selectedRows();
    if (rows.size() != 1)
        return;
    // The entry, not its row: a file added meanwhile moves the rows down.
    const QString path = entries.value(rows.first()).path;
    const QString uid = entries.value(rows.first()).storeUid;
    auto* dialog = new QFileDialog(this, tr("Compare with File"), QString(), tr("Configuration files (*.xml)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this, path, uid](const QString& file) {
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).path == path && entries.at(row).storeUid == uid) {
                addFile(file, row);
                return;
            }
        }
    });
    dialog->open();
}

void HistoryDialog::addFile(const QString& path, int compareWith)
{
    QString error;
    // A file that cannot be read is reported and not added.
    std::optional<Configuration> configuration = ConfigurationFile::read(path, &error);
    if (!configuration) {
        Notice::show(this, QMessageBox::Critical, tr("Error"),
                     tr("%1 is not a configuration that can be compared: %2")
                         .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    SnapshotStore::Entry entry;
    entry.path = path;
    // A file's time is its last modification, in UTC like the snapshots.
    entry.time = QFileInfo(path).lastModified().toUTC();
    entry.configuration = configuration;
    // Inserted at row 0 of both the entries and the tree, so the rows keep matching.
    entries.insert(0, entry);
    ++fileCount;
    auto* item = new QTreeWidgetItem;
    item->setText(0, QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat));
    item->setText(1, tr("File %1").arg(QFileInfo(path).fileName()));
    item->setToolTip(1, QDir::toNativeSeparators(path));
    // Without a unit the differences column stays empty.
    if (unit)
        item->setText(2, QString::number(Comparison::between(*unit, *configuration).differenceCount()));
    list->insertTopLevelItem(0, item);
    // The entry chosen before is A, the file B.
    compareRows(compareWith + 1, 0);
}

void HistoryDialog::restoreSelected()
{
    const SnapshotStore::Entry* entry = selected();
    if (!entry || !entry->configuration)
        return;
    // The snapshot was read and checked when the list was made; it is not
    // read again.
    const Configuration configuration = *entry->configuration;
    accept();
    emit sigRestore(configuration);
}

void HistoryDialog::saveSelected()
{
    const SnapshotStore::Entry* entry = selected();
    if (!entry)
        return;
    const QString source = entry->path;
    // A snapshot of another station is saved as the store holds it.
    const QByteArray stored = source.isEmpty() ? storeBytes.value(entry->storeUid) : QByteArray();
    auto* dialog = new SaveFileDialog(this, tr("Save Snapshot As"), {tr("Configuration files (*.xml)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this, source, stored](const QString& target) {
        // Replaced only by a complete copy (the file dialog has asked first).
        QFile in(source);
        QSaveFile out(target);
        // A local snapshot is read from its file only when the target has been chosen.
        const QByteArray data = source.isEmpty() ? stored : (in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
        // QSaveFile replaces the target only on commit, so a failed read or write, or empty data,
        // leaves it untouched and shows an error.
        const bool copied = !data.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(data) == data.size()
            && out.commit();
        if (!copied)
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(target));
    });
    dialog->open();
}
