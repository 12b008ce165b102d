/*
 * Drives one import through stages kept in currentStage: start() checks the file and reads the
 * unit, sltCompared() builds the review, apply() keeps a snapshot and writes the chosen rows, and
 * sltWritten() and sltVerified() read the unit back and compare. Each slot first checks the stage,
 * so a signal that arrives after the session has moved on or ended does nothing. Endings go
 * through end() or endQuietly(), which set the stage to Idle and call finish(); a file that fails
 * to parse finishes directly instead. end() emits sigMessage only if the session still exists
 * after finish().
 */
#include "runs/importsession.h"

#include "runs/readrun.h"
#include "runs/snapshots.h"
#include "runs/writerun.h"
#include "unit/configurationfile.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// A message box has room for this many lines of differences; the rest is
// counted.
constexpr int listedMismatches = 20;

}

ImportSession::ImportSession(Device* device, Snapshots* snapshots, QObject* parent)
    : Run(parent)
    , device(device)
    , snapshots(snapshots)
{
    // Lets sigReview's Comparison pass through queued connections, which need the type registered
    // by name.
    qRegisterMetaType<Comparison>("Comparison");
    connect(device, &Device::sigConnectionChanged, this, &ImportSession::sltConnectionChanged);
}

bool ImportSession::start(const QString& fileName, SnapshotStore::Reason reason)
{
    if (started)
        return false;
    // The whole file is checked before the unit is even read.
    QString error;
    const std::optional<Configuration> configuration = ConfigurationFile::read(fileName, &error);
    if (!configuration) {
        // Set on this path too, so a later start() with a configuration cannot revive a session
        // that has already finished.
        started = true;
        const QString text = tr("Error while processing input data.") + QStringLiteral("\n\n")
            + tr("%1: %2").arg(QFileInfo(fileName).fileName(), error);
        // Kept by hand because this path bypasses end(), which otherwise sets it.
        finishText = text;
        const QPointer<ImportSession> self(this);
        finish(Device::TransferResult::InvalidFile, text);
        // The owner may have deleted the session when it learnt the end.
        if (self)
            emit sigMessage(Device::MessageLevel::Critical, tr("XML error"), text);
        return true;
    }
    // The overload checks started again; nothing has set it yet on this path, so the check passes.
    return start(*configuration, reason);
}

bool ImportSession::start(const Configuration& configuration, SnapshotStore::Reason reason)
{
    if (started)
        return false;
    started = true;
    currentReason = reason;
    if (!device->isOpen()) {
        end(Device::TransferResult::NotConnected, Device::MessageLevel::Critical,
            tr("No unit is connected. Nothing was sent."));
        return true;
    }
    wanted = configuration;
    currentStage = Stage::Comparing;
    // Only this run's sigFinished leads into sltCompared; the session never listens to the end of
    // a run it did not start.
    readRun = device->readConfiguration(this);
    connect(readRun, &Run::sigFinished, this, &ImportSession::sltCompared);
    return true;
}

void ImportSession::dropRuns()
{
    // deleteLater, not delete: apply() may be called from inside sigReview, which is itself
    // emitted from the read run's sigFinished, and a plain delete would destroy the sender in the
    // middle of its emission.
    if (readRun)
        readRun->deleteLater();
    if (writeRun)
        writeRun->deleteLater();
    readRun = nullptr;
    writeRun = nullptr;
}

void ImportSession::sltCompared(Device::TransferResult result)
{
    // A read that ends after cancel(), a lost link or any other ending finds the stage changed and
    // is ignored.
    if (currentStage != Stage::Comparing)
        return;
    if (result != Device::TransferResult::Succeeded) {
        end(result, Device::MessageLevel::Critical,
            tr("The unit could not be read. Nothing was written.") + QLatin1Char('\n') + readRun->errorString());
        return;
    }
    // before is what apply() keeps as the snapshot and what unitBefore() returns later.
    before = readRun->unit();
    review = Comparison::between(before, wanted, scale);
    // An empty comparison never reaches sigReview: the session ends as succeeded, with no snapshot
    // kept and nothing written.
    if (review.isEmpty()) {
        end(Device::TransferResult::Succeeded, Device::MessageLevel::Information,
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
    // written holds what the review's selection() keeps of wanted for these flags; when it keeps
    // nothing, the session ends with no snapshot and no write.
    written = review.selection(wanted, chosen);
    if (written.isEmpty()) {
        end(Device::TransferResult::NothingWritten, Device::MessageLevel::Information, leftOutText());
        return;
    }
    // The snapshot is kept only once something will be written, and before the write starts; if
    // keeping it fails, the unit is left untouched.
    if (snapshots && !snapshots->keep(before, currentReason)) {
        // The store has told the user why.
        endQuietly(Device::TransferResult::FileError);
        return;
    }
    currentStage = Stage::Writing;
    // Deletes the comparing read run; sltWritten() later creates a fresh read run for
    // verification.
    dropRuns();
    writeRun = device->writeConfiguration(written, this);
    connect(writeRun, &Run::sigFinished, this, &ImportSession::sltWritten);
}

void ImportSession::cancel()
{
    // Honoured only during the review; while the unit is being read or written, the call is
    // ignored.
    if (currentStage != Stage::Reviewing)
        return;
    endQuietly(Device::TransferResult::Cancelled);
}

// The review was made against the unit that was connected then; after the
// link drops, whatever comes back on the port may be another unit.
void ImportSession::sltConnectionChanged(bool connected)
{
    // A drop in any other stage is left to that stage's own run; in Idle the session has already
    // ended.
    if (connected || currentStage != Stage::Reviewing)
        return;
    end(Device::TransferResult::NotConnected, Device::MessageLevel::Critical,
        tr("The link to the unit was lost during the review. Nothing was written."));
}

void ImportSession::sltWritten(Device::TransferResult result)
{
    if (currentStage != Stage::Writing)
        return;
    // Kept so the failure message can say how far the write got, for example "2 of the 5 chosen
    // lines reached the unit".
    writtenLines = writeRun->linesWritten();
    if (result != Device::TransferResult::Succeeded) {
        end(result, Device::MessageLevel::Critical,
            tr("%1\n%2 of the %3 chosen lines reached the unit.")
                .arg(writeRun->errorString())
                .arg(writtenLines)
                .arg(linesChosen()));
        return;
    }
    // When setVerifying(false) was called, the session ends here and never reads the unit back.
    if (!verifying) {
        end(result, Device::MessageLevel::Information, currentReason == SnapshotStore::Reason::Restore
                ? tr("Snapshot restored.")
                : tr("Configuration successfully imported."));
        return;
    }
    currentStage = Stage::Verifying;
    // Replaces readRun without dropping it first, since apply() already deleted the comparing run
    // and set the pointer to null.
    readRun = device->readConfiguration(this);
    connect(readRun, &Run::sigFinished, this, &ImportSession::sltVerified);
}

void ImportSession::sltVerified(Device::TransferResult result)
{
    if (currentStage != Stage::Verifying)
        return;
    if (result != Device::TransferResult::Succeeded) {
        end(result, Device::MessageLevel::Critical,
            tr("Everything was written, but the unit could not be read back to check it.") + QLatin1Char('\n')
                + readRun->errorString());
        return;
    }
    verified(readRun->unit());
}

void ImportSession::verified(const UnitConfiguration& unit)
{
    // Checks the read-back unit only against written, the chosen rows, and not against the whole
    // file, using the review's origin.
    verification = Comparison::between(unit, written, review.origin(), scale);
    if (verification.differenceCount() > 0) {
        end(Device::TransferResult::Differs, Device::MessageLevel::Critical, mismatchText());
        return;
    }
    end(Device::TransferResult::Succeeded, Device::MessageLevel::Information,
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
        // listed is compared before it is incremented: with 25 differing rows, rows 1 to 20 are
        // listed, and the 21st finds listed == 20 and appends "and 5 more".
        if (listed++ == listedMismatches) {
            lines.append(tr("and %1 more").arg(verification.differenceCount() - listedMismatches));
            break;
        }
        lines.append(tr("%1: the unit holds %2 instead of %3").arg(row.subject(), row.unitText(), row.wantedText()));
    }
    return lines.join(QLatin1Char('\n'));
}

QString ImportSession::leftOutText() const
{
    QStringList lines{tr("Every row that differs was left out, so nothing was written:")};
    int listed = 0;
    // Every review row is listed, because with no flag set each one was left out; the same cap of
    // 20 applies, counted against all rows.
    for (const Comparison::Row& row : review.rows()) {
        if (listed++ == listedMismatches) {
            lines.append(tr("and %1 more").arg(review.rows().size() - listedMismatches));
            break;
        }
        const QString reason = row.fitText();
        // A row's fitText, when it is not empty, follows in parentheses as the reason the row was
        // left out.
        lines.append(reason.isEmpty() ? row.subject() : tr("%1 (%2)").arg(row.subject(), reason));
    }
    return lines.join(QLatin1Char('\n'));
}

void ImportSession::end(Device::TransferResult result, Device::MessageLevel level, const QString& text)
{
    currentStage = Stage::Idle;
    finishText = text;
    // The unit keeps what was written in working memory only.
    QString message = text;
    // The note about saving goes only into the message, and only when some line reached the unit
    // and the device reports unsaved changes; finishText stays without it.
    if (linesWritten() > 0 && device->hasUnsavedChanges())
        message += QStringLiteral("\n\n")
            + tr("The values are not saved in the unit yet: Save stores them. Switched off before that, the unit "
                 "forgets them.");
    // Read before finish(), which may delete the session, so that nothing touches members
    // afterwards.
    const QString heading = title();
    const QPointer<ImportSession> self(this);
    // A success passes no error text to finish(); the user still gets the message through
    // sigMessage.
    finish(result, result == Device::TransferResult::Succeeded ? QString() : text);
    // The owner may have deleted the session when it learnt the end.
    if (self)
        emit sigMessage(level, heading, message);
}

void ImportSession::endQuietly(Device::TransferResult result)
{
    // Leaves finishText as it was; the callers are a cancel and a failed snapshot, where the store
    // has already spoken.
    currentStage = Stage::Idle;
    finish(result);
}

QString ImportSession::title() const
{
    // Any reason other than Restore is titled Import.
    return currentReason == SnapshotStore::Reason::Restore ? tr("Restore") : tr("Import");
}
