#ifndef IMPORTSESSION_H
#define IMPORTSESSION_H

#include "runs/run.h"
#include "runs/snapshotstore.h"
#include "runs/writerun.h"
#include "unit/comparison.h"
#include "unit/configuration.h"

class Curve;
class ReadRun;
class Snapshots;

// Puts a configuration file (or a snapshot) into the unit so that nothing
// happens unseen: reads the unit, offers what differs for review, keeps a
// snapshot, writes only the chosen rows, and reads back to check that the
// unit holds them. It listens only to the runs it starts itself. Like every
// run it ends once, with sigFinished: one session, one start().
class ImportSession : public Run
{
    Q_OBJECT

public:
    enum class Stage {
        Idle,
        Comparing,
        // sigReview went out; waiting for apply() or cancel().
        Reviewing,
        Writing,
        Verifying
    };
    Q_ENUM(Stage)

    // `snapshots` may be null: then no snapshot is kept.
    ImportSession(Device* device, Snapshots* snapshots, QObject* parent = nullptr);

    void setVerifying(bool verify) { verifying = verify; }
    // Converts distances in the review and its messages to millimetres; may
    // be null (raw values).
    void setScale(Curve* curve) { scale = curve; }
    // Starts with the file's check and a reading of the unit; false when
    // the session was started already. When another transfer is running the
    // session ends as not started.
    bool start(const QString& fileName, SnapshotStore::Reason reason = SnapshotStore::Reason::Import);
    // The same for a configuration that was read and checked already.
    bool start(const Configuration& configuration, SnapshotStore::Reason reason = SnapshotStore::Reason::Import);
    // Writes the rows whose flag is set (one flag per row of the review).
    void apply(const QVector<bool>& chosen);
    void cancel();

    Stage stage() const { return currentStage; }
    SnapshotStore::Reason reason() const { return currentReason; }
    const Comparison& comparison() const { return review; }
    // After a verify that failed: what the unit holds instead.
    const Comparison& mismatches() const { return verification; }
    // Lines of the chosen rows that reached the unit, counted from the first.
    int linesWritten() const { return writeRun ? writeRun->linesWritten() : writtenLines; }
    int linesChosen() const { return written.parameters.size() + written.commands.size(); }
    // The chosen rows as they go into the unit, parameters first.
    const Configuration& chosen() const { return written; }
    // What the session's end told the user (also sent as sigMessage, after
    // sigFinished).
    QString finishMessage() const { return finishText; }
    // The unit as read before anything was written.
    const UnitConfiguration& unitBefore() const { return before; }

signals:
    // What would change; empty comparisons never come here.
    void sigReview(const Comparison& comparison);
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);

private:
    void sltCompared(Device::TransferResult result);
    void sltWritten(Device::TransferResult result);
    void sltVerified(Device::TransferResult result);
    void sltConnectionChanged(bool connected);
    void compared(const UnitConfiguration& unit);
    void verified(const UnitConfiguration& unit);
    void end(Device::TransferResult result, Device::MessageLevel level, const QString& text);
    // Ends the session without a message of its own.
    void endQuietly(Device::TransferResult result);
    QString title() const;
    QString mismatchText() const;
    QString leftOutText() const;
    // Deletes the runs of the last stage once their signals have returned.
    void dropRuns();

    Device* device;
    Snapshots* snapshots;
    bool verifying = true;
    Curve* scale = nullptr;
    Stage currentStage = Stage::Idle;
    bool started = false;
    SnapshotStore::Reason currentReason = SnapshotStore::Reason::Import;
    Configuration wanted;
    Configuration written;
    UnitConfiguration before;
    ReadRun* readRun = nullptr;
    WriteRun* writeRun = nullptr;
    int writtenLines = 0;
    Comparison review;
    Comparison verification;
    QString finishText;
};

#endif
