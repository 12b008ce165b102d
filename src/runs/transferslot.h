#ifndef TRANSFERSLOT_H
#define TRANSFERSLOT_H

#include "link/device.h"

#include <QObject>
#include <QPointer>

class Command;
class ConfigurationRun;
class ReadRun;
class WriteRun;

// The device's one configuration run at a time: it starts a run when none
// is under way, tells the device's listeners that a run is going, how far
// it is and, for an export or import that the device started itself, how
// it ended; and it lets the link halt the run whose request it dropped.
class TransferSlot : public QObject
{
    Q_OBJECT

public:
    TransferSlot(Device* device, QObject* parent);

    // The device's operations: an export or import of its own, and the
    // runs that report to their owner (see Device).
    void exportTo(const QString& fileName, bool confirmed);
    void importFrom(const QString& fileName);
    ReadRun* read(QObject* owner);
    WriteRun* write(const Configuration& configuration, QObject* owner);

    // `reportHere`: the run is the device's own (an export or import to a
    // file); its end goes out as this slot's sigFinished and sigMessage and
    // the slot deletes it. Another run belongs to whoever asked for it.
    // False when a run is under way: the run ends as not started.
    bool start(ConfigurationRun* run, bool reportHere);
    bool isRunning() const { return !current.isNull(); }
    bool isWriting() const;
    bool owns(const Command* command) const;

    // The link dropped one of the run's requests or is closing. The run
    // stops at once; reportHalt() tells how it ended once the link has
    // announced what happened. `line` is the refused line.
    void halt(Device::TransferResult result, const QString& line = QString());
    void reportHalt();

    // A run that sent lines of a configuration has ended.
    void unitWritten();

signals:
    void sigRunning(bool running);
    void sigProgress(int done, int total);
    // How the device's own export or import ended.
    void sigFinished(Device::TransferResult result);
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);
    // After the end of a run that sent at least one line of a configuration.
    void sigUnitWritten();

private:
    Device* device;
    QPointer<ConfigurationRun> current;
    QPointer<ConfigurationRun> halted;
};

#endif
