#include "tabs/historydialog.h"

#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "runs/readrun.h"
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
    list->setHeaderLabels({tr("Time"), tr("Reason"), tr("Differences from the unit")});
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

void HistoryDialog::reload()
{
    // A reading still under way belongs to the list that goes now.
    delete reading;
    reading = nullptr;
    unit.reset();
    entries.clear();
    fileCount = 0;
    list->clear();
    updateButtons();
    if (!device->isOpen()) {
        status->setText(tr("No unit is connected."));
        return;
    }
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
    reading->deleteLater();
    const ReadRun* run = std::exchange(reading, nullptr);
    if (result != Device::TransferResult::Succeeded) {
        status->setText(tr("The unit could not be read.") + QLatin1Char(' ') + run->errorString());
        return;
    }
    unit = run->unit();
    fill();
}

void HistoryDialog::fill()
{
    const QString key = SnapshotStore::unitKey(*unit);
    entries = store.list(key);
    status->setText(entries.isEmpty()
            ? tr("There are no snapshots of this unit (%1) yet.").arg(key)
            : tr("Snapshots of this unit (%1), newest first, in %2.")
                  .arg(key, QDir::toNativeSeparators(store.folder(key))));
    for (const SnapshotStore::Entry& entry : entries) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat));
        item->setText(1, SnapshotStore::reasonText(entry.reason));
        if (entry.configuration) {
            item->setText(2, QString::number(Comparison::between(*unit, *entry.configuration).differenceCount()));
        } else {
            item->setText(2, tr("unreadable"));
            item->setToolTip(2, QDir::toNativeSeparators(entry.path) + QLatin1Char('\n') + entry.error);
        }
    }
    for (int column = 0; column < 2; ++column)
        list->resizeColumnToContents(column);
    if (!entries.isEmpty())
        list->setCurrentItem(list->topLevelItem(0));
    updateButtons();
}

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
    return rows.size() == 1 && rows.first() >= 0 && rows.first() < entries.size() ? &entries.at(rows.first())
                                                                                    : nullptr;
}

void HistoryDialog::updateButtons()
{
    const QVector<int> rows = selectedRows();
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

QString HistoryDialog::entryName(int row) const
{
    const SnapshotStore::Entry& entry = entries.at(row);
    if (isFile(row))
        return tr("the file %1").arg(QDir::toNativeSeparators(entry.path));
    return tr("the snapshot of %1 (%2)")
        .arg(QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat), SnapshotStore::reasonText(entry.reason));
}

void HistoryDialog::compareSelected()
{
    const QVector<int> rows = selectedRows();
    if (rows.size() == 2) {
        // The older (lower) entry is A: the rows read as what changed since.
        compareRows(rows.at(1), rows.at(0));
        return;
    }
    const SnapshotStore::Entry* entry = selected();
    if (!entry || !entry->configuration || !unit)
        return;
    const Comparison comparison = Comparison::between(*unit, *entry->configuration, curve);
    if (comparison.isEmpty()) {
        Notice::show(this, QMessageBox::Information, tr("Compare"), tr("The unit holds what this snapshot holds."));
        return;
    }
    auto* dialog = new CompareDialog(comparison, CompareDialog::Mode::View, CompareDialog::Source::Snapshot,
                                     tr("Compare"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HistoryDialog::compareRows(int a, int b)
{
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
    auto* dialog = new QFileDialog(this, tr("Compare with File"), QString(), tr("Configuration files (*.xml)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this, path](const QString& file) {
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).path == path) {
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
    std::optional<Configuration> configuration = ConfigurationFile::read(path, &error);
    if (!configuration) {
        Notice::show(this, QMessageBox::Critical, tr("Error"),
                     tr("%1 is not a configuration that can be compared: %2")
                         .arg(QDir::toNativeSeparators(path), error));
        return;
    }
    SnapshotStore::Entry entry;
    entry.path = path;
    entry.time = QFileInfo(path).lastModified().toUTC();
    entry.configuration = configuration;
    entries.insert(0, entry);
    ++fileCount;
    auto* item = new QTreeWidgetItem;
    item->setText(0, QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat));
    item->setText(1, tr("File %1").arg(QFileInfo(path).fileName()));
    item->setToolTip(1, QDir::toNativeSeparators(path));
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
    auto* dialog = new SaveFileDialog(this, tr("Save Snapshot As"), {tr("Configuration files (*.xml)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this, source](const QString& target) {
        // Replaced only by a complete copy (the file dialog has asked first).
        QFile in(source);
        QSaveFile out(target);
        const bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
            && out.write(in.readAll()) == in.size() && out.commit();
        if (!copied)
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(target));
    });
    dialog->open();
}
