#include "tabs/historydialog.h"

#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "runs/readrun.h"
#include "tabs/comparedialog.h"
#include "unit/comparison.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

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
    list->setHeaderLabels({tr("Time"), tr("Reason"), tr("Differences from the unit")});
    list->header()->setStretchLastSection(true);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &HistoryDialog::updateButtons);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &HistoryDialog::compareSelected);

    auto* buttons = new QDialogButtonBox;
    compareButton = buttons->addButton(tr("Compare"), QDialogButtonBox::ActionRole);
    compareButton->setObjectName(QStringLiteral("compareButton"));
    restoreButton = buttons->addButton(tr("Restore..."), QDialogButtonBox::ActionRole);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    saveButton = buttons->addButton(tr("Save As..."), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("saveAsButton"));
    buttons->addButton(QDialogButtonBox::Close);
    connect(compareButton, &QPushButton::clicked, this, &HistoryDialog::compareSelected);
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

const SnapshotStore::Entry* HistoryDialog::selected() const
{
    const int row = list->indexOfTopLevelItem(list->currentItem());
    return row >= 0 && row < entries.size() ? &entries.at(row) : nullptr;
}

void HistoryDialog::updateButtons()
{
    const SnapshotStore::Entry* entry = selected();
    const bool readable = entry && entry->configuration;
    compareButton->setEnabled(readable && unit);
    restoreButton->setEnabled(readable && unit);
    saveButton->setEnabled(readable);
}

void HistoryDialog::compareSelected()
{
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
