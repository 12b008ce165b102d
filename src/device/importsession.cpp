/*
 * Carries an import or a snapshot restore through the stages Comparing, Reviewing, Writing and
 * Verifying, each one moved on by a signal of the device. start checks the file and asks the
 * device to read the unit. sltRead holds that reading, and when the run ends sltFinished hands it
 * to compared, which either finishes at once or emits sigReview. apply keeps a snapshot, then
 * writes only the chosen rows. When the write ends, sltFinished either finishes or reads the unit
 * back for verified. Most endings go through finish, so sigFinished is followed by sigMessage and
 * the stage returns to Idle.
 */
#include "device/importsession.h"

#include "device/snapshots.h"

#include <utility>

namespace {

// A message box has room for this many lines of differences; the rest is
// counted.
constexpr int listedMismatches = 20;

}

ImportSession::ImportSession(Device* device, Snapshots* snapshots, QObject* parent)
    : QObject(parent)
    , device(device)
    , snapshots(snapshots)
{
    // Registered by name so that a Comparison can be carried in queued signals and in QVariant.
    qRegisterMetaType<Comparison>("Comparison");
    // These slots hear every run of the device. The stage checks inside them make the slots ignore
    // readings and endings that arrive while the session is idle or reviewing.
    connect(device, &Device::sigConfigurationRead, this, &ImportSession::sltRead);
    connect(device, &Device::sigImportExportFinished, this, &ImportSession::sltFinished);
    connect(device, &Device::sigConnectionChanged, this, &ImportSession::sltConnectionChanged);
}

bool ImportSession::start(const QString& fileName, SnapshotStore::Reason reason)
{
    // Only a refusal returns false. Every later outcome returns true, even a failure, because a
    // failure is reported through sigFinished.
    if (currentStage != Stage::Idle || device->isTransferRunning())
        return false;
    // The results of the previous session are cleared, so the accessors never show stale rows.
    currentReason = reason;
    lastReading.reset();
    review = Comparison();
    verification = Comparison();
    // The whole file is checked before the unit is even read.
    const std::optional<Configuration> configuration = Configuration::fromFile(fileName);
    // The stage is still Idle here, so the signals are sent directly with a fixed title instead of
    // through finish.
    if (!configuration) {
        emit sigFinished(Device::TransferResult::InvalidFile);
        emit sigMessage(Device::MessageLevel::Critical, tr("XML error"), tr("Error while processing input data."));
        return true;
    }
    // The file is checked before the link, so a broken file is reported as broken even when no
    // unit is connected.
    if (!device->isOpen()) {
        finish(Device::TransferResult::NotConnected, Device::MessageLevel::Critical,
            tr("No unit is connected. Nothing was sent."));
        return true;
    }
    // The reading arrives as sigConfigurationRead and then sigImportExportFinished, which sltRead
    // and sltFinished pick up.
    wanted = *configuration;
    currentStage = Stage::Comparing;
    device->readConfiguration();
    return true;
}

// Kept until the read has ended: a caller that answers the review at once
// starts the next run, which the one still ending would refuse.
void ImportSession::sltRead(const UnitConfiguration& unit)
{
    if (currentStage == Stage::Comparing || currentStage == Stage::Verifying)
        lastReading = unit;
}

void ImportSession::compared(const UnitConfiguration& unit)
{
    // Kept for the snapshot taken in apply and for unitBefore().
    before = unit;
    review = Comparison::between(unit, wanted);
    if (review.isEmpty()) {
        finish(Device::TransferResult::Succeeded, Device::MessageLevel::Information,
            tr("The unit already holds this configuration. Nothing was written."));
        return;
    }
    currentStage = Stage::Reviewing;
    emit sigReview(review);
}

void ImportSession::apply(const QVector<bool>& chosen)
{
    if (currentStage != Stage::Reviewing)
        return;
    // Only the chosen rows of wanted make up written, and the readback is later checked against
    // written. Rows the user left out therefore never count as mismatches. An empty choice is
    // treated as a cancel.
    written = review.selection(wanted, chosen);
    if (written.isEmpty()) {
        cancel();
        return;
    }
    // The snapshot is saved before anything is sent. When the store fails, keep has already sent
    // its own message, so only FileError goes out and nothing is written.
    if (snapshots && !snapshots->keep(before, currentReason)) {
        // The store has told the user why.
        currentStage = Stage::Idle;
        emit sigFinished(Device::TransferResult::FileError);
        return;
    }
    currentStage = Stage::Writing;
    device->writeConfiguration(written);
}

void ImportSession::cancel()
{
    // Outside the review this call does nothing. apply relies on this because it calls cancel
    // while the stage is still Reviewing.
    if (currentStage != Stage::Reviewing)
        return;
    currentStage = Stage::Idle;
    emit sigFinished(Device::TransferResult::Cancelled);
}

// The review was made against the unit that was connected then; after the
// link drops, whatever comes back on the port may be another unit.
void ImportSession::sltConnectionChanged(bool connected)
{
    // A drop in the other stages ends the device's running transfer, and that ending reaches
    // sltFinished.
    if (connected || currentStage != Stage::Reviewing)
        return;
    finish(Device::TransferResult::NotConnected, Device::MessageLevel::Critical,
        tr("The link to the unit was lost during the review. Nothing was written."));
}

void ImportSession::sltFinished(Device::TransferResult result)
{
    switch (currentStage) {
    case Stage::Comparing:
        // Both a success and a held reading are needed. std::exchange empties lastReading, so a
        // later run cannot reuse an old reading.
        if (result == Device::TransferResult::Succeeded && lastReading)
            compared(*std::exchange(lastReading, std::nullopt));
        else
            finish(result, Device::MessageLevel::Critical, tr("The unit could not be read. Nothing was written."));
        break;
    case Stage::Writing:
        if (result != Device::TransferResult::Succeeded) {
            // The write run has told the user what stopped it.
            currentStage = Stage::Idle;
            emit sigFinished(result);
        } else if (verifying) {
            // With verifying on (the default), the same read is repeated and its result goes to
            // verified instead of compared.
            currentStage = Stage::Verifying;
            device->readConfiguration();
        } else {
            finish(result, Device::MessageLevel::Information, currentReason == SnapshotStore::Reason::Restore
                    ? tr("Snapshot restored.")
                    : tr("Configuration successfully imported."));
        }
        break;
    case Stage::Verifying:
        if (result == Device::TransferResult::Succeeded && lastReading) {
            verified(*std::exchange(lastReading, std::nullopt));
        } else {
            finish(result, Device::MessageLevel::Critical,
                tr("Everything was written, but the unit could not be read back to check it."));
        }
        break;
    default:
        break;
    }
}

void ImportSession::verified(const UnitConfiguration& unit)
{
    // The comparison is made against written, not wanted, so only the values actually sent are
    // checked.
    verification = Comparison::between(unit, written);
    if (verification.differenceCount() > 0) {
        finish(Device::TransferResult::Differs, Device::MessageLevel::Critical, mismatchText());
        return;
    }
    finish(Device::TransferResult::Succeeded, Device::MessageLevel::Information,
        currentReason == SnapshotStore::Reason::Restore
            ? tr("Snapshot restored. Reading back shows that the unit holds every value written.")
            : tr("Configuration successfully imported. Reading back shows that the unit holds every value "
                 "written."));
}

QString ImportSession::mismatchText() const
{
    QStringList lines{tr("The unit does not hold everything that was written:")};
    int listed = 0;
    for (const Comparison::Row& row : verification.rows()) {
        if (!row.differs())
            continue;
        // The check runs before each differing row is listed. Example: with 23 differing rows,
        // rows 1 to 20 are listed. At the 21st row listed is 20, so "and 3 more" is added and the
        // loop stops.
        if (listed++ == listedMismatches) {
            lines.append(tr("and %1 more").arg(verification.differenceCount() - listedMismatches));
            break;
        }
        lines.append(tr("%1: the unit holds %2 instead of %3").arg(row.subject(), row.unitText(), row.wantedText()));
    }
    return lines.join(QLatin1Char('\n'));
}

void ImportSession::finish(Device::TransferResult result, Device::MessageLevel level, const QString& text)
{
    // Idle is set before the signals go out, so a receiver of sigFinished can call start again at
    // once.
    currentStage = Stage::Idle;
    emit sigFinished(result);
    emit sigMessage(level, title(), text);
}

QString ImportSession::title() const
{
    return currentReason == SnapshotStore::Reason::Restore ? tr("Restore") : tr("Import");
}
