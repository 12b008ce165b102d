#ifndef IMPORTSESSION_H
#define IMPORTSESSION_H

#include "device/comparison.h"
#include "device/configuration.h"
#include "device/device.h"
#include "device/snapshotstore.h"

#include <QObject>

#include <optional>

class Snapshots;

// Puts a configuration file (or a snapshot) into the unit so that nothing
// happens unseen: reads the unit, offers what differs for review, keeps a
// snapshot, writes only the chosen rows, and reads back to check that the
// unit holds them.
class ImportSession : public QObject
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
    // Starts with the file's check and a reading of the unit; false when a
    // session or another transfer is running.
    bool start(const QString& fileName, SnapshotStore::Reason reason = SnapshotStore::Reason::Import);
    // Writes the rows whose flag is set (one flag per row of the review).
    void apply(const QVector<bool>& chosen);
    void cancel();

    Stage stage() const { return currentStage; }
    SnapshotStore::Reason reason() const { return currentReason; }
    const Comparison& comparison() const { return review; }
    // After a verify that failed: what the unit holds instead.
    const Comparison& mismatches() const { return verification; }
    // The unit as read before anything was written.
    const UnitConfiguration& unitBefore() const { return before; }

signals:
    // What would change; empty comparisons never come here.
    void sigReview(const Comparison& comparison);
    void sigFinished(Device::TransferResult result);
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);

private:
    void sltRead(const UnitConfiguration& unit);
    void sltFinished(Device::TransferResult result);
    void sltConnectionChanged(bool connected);
    void compared(const UnitConfiguration& unit);
    void verified(const UnitConfiguration& unit);
    void finish(Device::TransferResult result, Device::MessageLevel level, const QString& text);
    QString title() const;
    QString mismatchText() const;

    Device* device;
    Snapshots* snapshots;
    bool verifying = true;
    Stage currentStage = Stage::Idle;
    SnapshotStore::Reason currentReason = SnapshotStore::Reason::Import;
    Configuration wanted;
    Configuration written;
    UnitConfiguration before;
    std::optional<UnitConfiguration> lastReading;
    Comparison review;
    Comparison verification;
};

#endif
