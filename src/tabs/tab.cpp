/*
 * Gives each page shared behaviour: an active flag with refresh on activation, confirmation
 * dialogs tied to the link, save reporting and a warning icon on a save button while the unit has
 * unsaved changes. afterSnapshot() reads the unit into a snapshot through a Snapshots keeper
 * created on first use, runs the given action only if that succeeds, and lets just one snapshot
 * run at a time.
 */
#include "tabs/tab.h"

#include "controls/notice.h"
#include "link/device.h"
#include "runs/snapshotrun.h"
#include "runs/snapshots.h"

#include <QPushButton>
#include <QStyle>

Tab::Tab(Device* device, QWidget* parent)
    : QWidget(parent)
    , device(device)
{
}

void Tab::setActive(bool active)
{
    // Deactivating only clears the flag; activating also reloads.
    this->active = active;
    if (active)
        refresh();
}

void Tab::refresh()
{
}

void Tab::confirmOnLink(const QString& title, const QString& text, const QString& action,
                        std::function<void()> accepted)
{
    // The dialog is tied to the device so that it closes when the link drops.
    Notice::closeWhenLinkDrops(Notice::confirm(this, title, text, action, std::move(accepted)), device);
}

void Tab::confirmFactoryReset(std::function<void()> reset)
{
    confirmOnLink(tr("Reset"),
                  tr("Reset every parameter of the unit to its factory value? The values set on this "
                     "unit are kept as a snapshot first, which the configuration history can restore."),
                  tr("Reset to Factory Values"), std::move(reset));
}

void Tab::reportSave(bool failed)
{
    emit sigStatusMessage(failed ? tr("The unit did not confirm the save; its settings may not be stored.")
                                 : tr("The settings are stored in the unit."));
    // sigSaveFinished carries success, the inverse of `failed`.
    emit sigSaveFinished(!failed);
}

void Tab::followUnsaved(QPushButton* save)
{
    // One lambda serves both signals and is called once now, so the button is right from the
    // start; a closed link never counts as unsaved.
    const auto show = [this, save] {
        const bool unsaved = device->isOpen() && device->hasUnsavedChanges();
        save->setIcon(unsaved ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
        save->setToolTip(unsaved ? tr("Not saved in the unit: it forgets the values written since the last save "
                                      "when it is switched off.")
                                 : tr("Stores the unit's settings, so that it keeps them when switched off."));
        save->setAccessibleDescription(unsaved ? tr("Not saved in the unit") : QString());
    };
    // The button is the context object, so these connections end when it is destroyed.
    connect(device, &Device::sigUnsavedChanged, save, show);
    connect(device, &Device::sigConnectionChanged, save, show);
    show();
}

Snapshots* Tab::snapshotKeeper()
{
    // Created once, on the first call, with a default SnapshotStore and this tab as parent; its
    // messages are shown as critical notices.
    if (!snapshots) {
        snapshots = new Snapshots(device, SnapshotStore(), this);
        connect(snapshots, &Snapshots::sigMessage, this,
            [this](Device::MessageLevel, const QString& title, const QString& text) {
                Notice::show(this, QMessageBox::Critical, title, text);
            });
    }
    return snapshots;
}

void Tab::afterSnapshot(SnapshotStore::Reason reason, std::function<void()> action)
{
    // A second press while the unit is being read does nothing more; a save
    // asked for meanwhile is not one that will happen.
    if (snapshotRun) {
        if (reason == SnapshotStore::Reason::Save)
            emit sigSaveFinished(false);
        return;
    }
    emit sigStatusMessage(tr("Keeping a snapshot of the unit's settings..."));
    // The member is set before start(), so a second press meanwhile takes the early return above.
    snapshotRun = new SnapshotRun(snapshotKeeper(), reason, this);
    connect(snapshotRun, &Run::sigFinished, this, [this, action, reason](Device::TransferResult result) {
        // deleteLater because this runs inside the run's own signal.
        snapshotRun->deleteLater();
        snapshotRun = nullptr;
        // The keeper has told the user why it failed.
        if (result != Device::TransferResult::Succeeded) {
            if (reason == SnapshotStore::Reason::Save)
                emit sigSaveFinished(false);
            return;
        }
        emit sigStatusMessage(tr("A snapshot of the unit's settings is kept; the configuration history can "
                                 "restore it."));
        // The action runs only after a successful snapshot and may be empty.
        if (action)
            action();
    });
    snapshotRun->start();
}
