/*
 * Holds the life cycle shared by configuration runs. startIn() marks the run active and calls the
 * derived begin(); stop() ends sending once; halt() holds a result until reportHalt() concludes
 * it; conclude() finishes at most once and then tells the slot if lines went out. Progress counts
 * answers against a plan that grows when more answers come than were planned.
 */
#include "runs/configurationrun.h"

#include "runs/transferslot.h"

#include <QTimer>

ConfigurationRun::ConfigurationRun(Device* device, QObject* parent)
    : Run(parent)
    , device(device)
{
}

// The owner deleted its run: nothing more of it is sent, and the answer
// still on its way is ignored (the derived run released its commands).
ConfigurationRun::~ConfigurationRun()
{
    // Read before active is cleared, so a run that was halted but not yet reported still notifies
    // the slot.
    const bool ending = active || halted;
    if (active) {
        active = false;
        emit sigStopped();
    }
    if (ending && sent && slot)
        slot->unitWritten();
}

void ConfigurationRun::startIn(TransferSlot* transfers, bool waits)
{
    slot = transfers;
    ownerWaits = waits;
    active = true;
    begin();
}

void ConfigurationRun::refuseStart(const QString& why)
{
    finishLater(Result::NotStarted, why);
}

void ConfigurationRun::stop()
{
    // A second stop, or one before the start, does nothing, so sigStopped comes once per start.
    if (!active)
        return;
    active = false;
    stopWork();
    emit sigStopped();
}

void ConfigurationRun::halt(Result result, const QString& line)
{
    if (!active)
        return;
    // A halt on an inactive run is dropped: nothing is held, and reportHalt() stays a no-op.
    halted = true;
    heldResult = result;
    heldLine = line;
    stop();
}

void ConfigurationRun::reportHalt()
{
    if (!halted)
        return;
    halted = false;
    concludeHalted(heldResult, heldLine);
}

void ConfigurationRun::concludeHalted(Result result, const QString& line)
{
    conclude(result, haltTitle(), haltText(result, line));
}

void ConfigurationRun::conclude(Result result, const QString& reportTitle, const QString& reportText)
{
    if (isFinished())
        return;
    stop();
    // Clearing the held halt keeps a later reportHalt() from concluding a second time.
    halted = false;
    title = reportTitle;
    text = reportText;
    // Taken first: the owner may delete the run when it learns the outcome.
    const QPointer<TransferSlot> transfers = slot;
    const bool wrote = sent;
    finish(result, result == Result::Succeeded ? QString() : reportText);
    if (wrote && transfers)
        transfers->unitWritten();
}

void ConfigurationRun::concludeLater(Result result, const QString& reportTitle, const QString& reportText)
{
    if (!ownerWaits) {
        conclude(result, reportTitle, reportText);
        return;
    }
    stop();
    // With this as the context, the queued call is dropped if the run is deleted before the event
    // loop runs.
    QTimer::singleShot(0, this, [this, result, reportTitle, reportText] {
        conclude(result, reportTitle, reportText);
    });
}

void ConfigurationRun::cannotBegin(Result result)
{
    concludeLater(result, haltTitle(), haltText(result, QString()));
}

void ConfigurationRun::planRequests(int total)
{
    requestsDone = 0;
    requestsPlanned = total;
    emit sigProgress(requestsDone, requestsPlanned);
}

void ConfigurationRun::countAnswer()
{
    ++requestsDone;
    // With 10 planned, an eleventh answer raises the plan to 11, so the count done never exceeds
    // the plan.
    requestsPlanned = qMax(requestsPlanned, requestsDone);
    emit sigProgress(requestsDone, requestsPlanned);
}
