#ifndef TAB_H
#define TAB_H

#include "runs/snapshotstore.h"

#include <QWidget>

#include <functional>

class Device;
class QPushButton;
class SnapshotRun;
class Snapshots;

// Base of the main window's pages.
class Tab : public QWidget
{
    Q_OBJECT

public:
    explicit Tab(Device* device, QWidget* parent = nullptr);

    // Called by the main window when the page becomes or stops being current.
    virtual void setActive(bool active);
    // Re-reads from the unit what the page shows.
    virtual void refresh();

    bool isActive() const { return active; }

signals:
    // A short note for the window's status bar, such as a finished save.
    void sigStatusMessage(const QString& text);
    // A save asked for on this page ended: the unit stored its settings, or
    // it did not (no snapshot, no answer, link lost).
    void sigSaveFinished(bool stored);

protected:
    // Asks before something that cannot be undone on the unit; the question
    // goes when the link drops.
    void confirmOnLink(const QString& title, const QString& text, const QString& action,
                       std::function<void()> accepted);
    // The questions and notes of the pages' Reset and Save buttons.
    void confirmFactoryReset(std::function<void()> reset);
    void reportSave(bool failed);
    // Marks a Save button while the unit holds changes it has not stored.
    void followUnsaved(QPushButton* save);
    // Keeps the unit's settings as a snapshot, then runs `action`; when the
    // snapshot cannot be taken the user is told and `action` never runs.
    void afterSnapshot(SnapshotStore::Reason reason, std::function<void()> action);
    // The page's snapshot keeper, made on first use; what it cannot keep it
    // tells the user itself.
    Snapshots* snapshotKeeper();

    Device* device;
    bool active = false;

private:
    Snapshots* snapshots = nullptr;
    SnapshotRun* snapshotRun = nullptr;
};

#endif
