#ifndef CONFIGURATIONRUN_H
#define CONFIGURATIONRUN_H

#include "runs/run.h"

#include <QPointer>

class Command;
class TransferSlot;

// A run over a unit's whole configuration (a reading, a write, an export,
// an import) that the device carries out one at a time (TransferSlot). The
// link halts it when it drops one of the run's requests or closes: the run
// stops at once, before the dropped command fails, so that a failure text
// is never taken for the unit's answer, and tells how it ended only once
// the link has announced what happened (reportHalt).
class ConfigurationRun : public Run
{
    Q_OBJECT

public:
    // Whether `command` carries this run's requests.
    virtual bool owns(const Command* command) const = 0;
    // Whether the run puts lines into the unit (a stop leaves it half-written).
    virtual bool writes() const { return false; }
    // At least one line of a configuration went out to the unit.
    bool sentLines() const { return sent; }
    bool isActive() const { return active; }

    // Taken by the device's one transfer at a time: the run starts.
    // `ownerWaits`: an owner connects to the run once it is started, so an
    // end before the run could begin waits for the event loop.
    void startIn(TransferSlot* transfers, bool ownerWaits);
    // Another run has the slot: the run ends as not started.
    void refuseStart(const QString& why);
    void halt(Result result, const QString& line = QString());
    void reportHalt();

    // How the end reads for the user: the title, the text and whether it
    // is an error, also when the run succeeded.
    QString reportTitle() const { return title; }
    QString reportText() const { return text; }

signals:
    // The run stopped sending; its end follows (at once, or after a halt).
    void sigStopped();

protected:
    ConfigurationRun(Device* device, QObject* parent);
    ~ConfigurationRun() override;

    // Called once the slot has taken the run.
    virtual void begin() = 0;
    // Stops sending; answers still on their way are ignored.
    virtual void stopWork() = 0;
    // The text for a run that the link halted or that could not go on.
    virtual QString haltText(Result result, const QString& line) const = 0;
    virtual QString haltTitle() const = 0;

    void planRequests(int total);
    void countAnswer();
    void markSent() { sent = true; }
    // Ends the run with what the user is told.
    void conclude(Result result, const QString& reportTitle, const QString& reportText);
    // Ends the run with its own text for `result`.
    void concludeHalted(Result result, const QString& line);
    // For a run that cannot begin: it stops now and ends at once, or once
    // the event loop runs again when its owner connects only afterwards.
    void concludeLater(Result result, const QString& reportTitle, const QString& reportText);
    void cannotBegin(Result result);

    Device* device;

private:
    void stop();

    QPointer<TransferSlot> slot;
    bool active = false;
    bool ownerWaits = false;
    bool sent = false;
    bool halted = false;
    Result heldResult = Result::CutOff;
    QString heldLine;
    QString title;
    QString text;
    int requestsDone = 0;
    int requestsPlanned = 0;
};

#endif
