/*
 * Groups export, import and snapshot history for a device, and reflects the device's transfer
 * state in its buttons and progress bar. Export hands the chosen file straight to the device.
 * Import and restore both go through newSession(), which creates an ImportSession only when no
 * unfinished one exists; that session's review signal opens a CompareDialog whose answer applies
 * or cancels it. The device's running and progress signals disable the three buttons and drive the
 * bar, and device and session messages are shown as notices. The current curve is passed to each
 * new session and, through setScale, to the one already made.
 */
#include "tabs/transferpanel.h"

#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "runs/importsession.h"
#include "tabs/comparedialog.h"
#include "tabs/historydialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TransferPanel::TransferPanel(Device* device, Snapshots* snapshots, Curve* curve, QWidget* parent)
    : QGroupBox(tr("Import / Export"), parent)
    , device(device)
    , snapshots(snapshots)
    , curve(curve)
{
    connect(device, &Device::sigMessage, this, &TransferPanel::sltMessage);
    connect(device, &Device::sigImportExportRunning, this, &TransferPanel::sltRunning);
    connect(device, &Device::sigImportExportProgress, this, &TransferPanel::sltProgress);

    exportButton = new QPushButton(tr("Export"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton, &QPushButton::clicked, this, &TransferPanel::sltExport);
    importButton = new QPushButton(tr("Import"));
    importButton->setObjectName(QStringLiteral("importButton"));
    connect(importButton, &QPushButton::clicked, this, &TransferPanel::sltImport);
    historyButton = new QPushButton(tr("History..."));
    historyButton->setObjectName(QStringLiteral("historyButton"));
    historyButton->setToolTip(tr("Snapshots kept before each import, restore, save, reset and copy to the user curve"));
    connect(historyButton, &QPushButton::clicked, this, &TransferPanel::sltHistory);
    transferProgress = new QProgressBar;
    transferProgress->setObjectName(QStringLiteral("transferProgress"));
    transferProgress->setTextVisible(true);
    // The bar stays hidden until the device reports a running transfer.
    transferProgress->hide();

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);
    layout->addLayout(buttons);
    layout->addWidget(historyButton);
    layout->addWidget(transferProgress);
}

QString TransferPanel::fileFilter()
{
    return tr("Configuration files (*.xml)");
}

void TransferPanel::setScale(Curve* scale)
{
    curve = scale;
    // A session that already exists takes the new curve as well, not only sessions made later.
    if (importSession)
        importSession->setScale(scale);
}

void TransferPanel::sltExport()
{
    auto* dialog = new SaveFileDialog(this, tr("Save Configuration"), {fileFilter()});
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& name) { device->exportConfiguration(name, Device::Reading::Confirmed); });
    dialog->open();
}

void TransferPanel::sltImport()
{
    auto* dialog = new QFileDialog(this, tr("Load Configuration"), QString(), fileFilter());
    // WA_DeleteOnClose frees the dialog once it closes, since nothing else keeps it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& name) {
        // A null session means one is still unfinished, and the chosen file is then dropped
        // without a notice.
        if (ImportSession* session = newSession())
            session->start(name);
    });
    dialog->open();
}

ImportSession* TransferPanel::newSession()
{
    // An unfinished session is never replaced. A finished one is released with deleteLater, so it
    // is not deleted while a signal of its own is still being handled.
    if (importSession && !importSession->isFinished())
        return nullptr;
    if (importSession)
        importSession->deleteLater();
    importSession = new ImportSession(device, snapshots, this);
    importSession->setScale(curve);
    connect(importSession, &ImportSession::sigReview, this, &TransferPanel::sltReview);
    connect(importSession, &ImportSession::sigMessage, this, &TransferPanel::sltMessage);
    return importSession;
}

void TransferPanel::sltReview(const Comparison& comparison)
{
    // The session's reason picks the wording: a restore compares against a snapshot, and anything
    // else against a file.
    const bool restoring = importSession->reason() == SnapshotStore::Reason::Restore;
    auto* dialog = new CompareDialog(comparison, CompareDialog::Mode::Choose,
                                     restoring ? CompareDialog::Source::Snapshot : CompareDialog::Source::File,
                                     restoring ? tr("Restore") : tr("Import"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Accepting applies the choice made in the dialog; rejecting cancels the session.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { importSession->apply(dialog->choice()); });
    connect(dialog, &QDialog::rejected, importSession, &ImportSession::cancel);
    // A session that ends on its own (the link dropped) takes its review along.
    connect(importSession, &ImportSession::sigFinished, dialog, &QWidget::close);
    dialog->open();
}

void TransferPanel::sltHistory()
{
    auto* dialog = new HistoryDialog(device, SnapshotStore(), curve, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A restore picked in the history passes the same newSession gate as an import, with Restore
    // as its reason so that the review reads as a restore.
    connect(dialog, &HistoryDialog::sigRestore, this,
            [this](const Configuration& configuration) {
                if (ImportSession* session = newSession())
                    session->start(configuration, SnapshotStore::Reason::Restore);
            });
    dialog->open();
    // reload runs after open, so the dialog is already shown while its list fills.
    dialog->reload();
}

// The results of the exports and imports started here.
void TransferPanel::sltMessage(Device::MessageLevel level, const QString& title, const QString& text)
{
    // Only Critical maps to an error box; every other level shows as information.
    Notice::show(this, level == Device::MessageLevel::Critical ? QMessageBox::Critical : QMessageBox::Information,
                 title, text);
}

void TransferPanel::sltRunning(bool running)
{
    exportButton->setEnabled(!running);
    importButton->setEnabled(!running);
    historyButton->setEnabled(!running);
    transferProgress->setVisible(running);
    // A new transfer starts the bar at zero instead of where the last one ended.
    if (running)
        transferProgress->setValue(0);
}

void TransferPanel::sltProgress(int done, int total)
{
    // A total of zero or less becomes a range of 0 to 1, so the bar never gets an empty range, and
    // done is capped at that maximum. For example, 7 of 5 shows as 5 of 5, and 0 of 0 as 0 of 1.
    transferProgress->setRange(0, qMax(total, 1));
    transferProgress->setValue(qMin(done, qMax(total, 1)));
}
