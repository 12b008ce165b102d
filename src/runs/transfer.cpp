/*
 * Runs one configuration transfer at a time: an export to a file, a read into a ReadRun, an import
 * from a file, or a write from a WriteRun. start claims the transfer by setting kind, end releases
 * it, and finish ends it and then reports. Reads go through the UnitReader and arrive at
 * sltReaderFinished. Writes step through the pending parameters and then the pending command
 * lines, one at a time, moving on only when a fitting answer arrives and sending the line again
 * after a stray. The outcome goes to the client run's finish, or to sigFinished and sigMessage
 * when there is no client.
 */
#include "runs/transfer.h"

#include "unit/answercheck.h"
#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "runs/readrun.h"
#include "runs/logging.h"
#include "runs/straypolicy.h"
#include "runs/unitreader.h"
#include "runs/writerun.h"
#include "unit/configurationfile.h"

#include <QDomDocument>
#include <QSaveFile>
#include <QTimer>

Transfer::Transfer(Device* device, QObject* parent)
    : QObject(parent)
    , device(device)
{
    importParCommand = new CmdPar(device);
    connect(importParCommand, &CmdPar::sigParRead, this, &Transfer::sltParRead);
    importAnyCommand = new CmdAny(device);
    connect(importAnyCommand, &CmdAny::sigResponse, this, &Transfer::sltCmdAnyImportRead);
    reader = new UnitReader(device, this);
    connect(reader, &UnitReader::sigFinished, this, &Transfer::sltReaderFinished);
    // The reader's progress is mirrored both here and to the client, and the counters follow it.
    connect(reader, &UnitReader::sigProgress, this, [this](int done, int total) {
        requestsDone = done;
        requestsPlanned = total;
        emit sigProgress(done, total);
        if (client)
            emit client->sigProgress(done, total);
    });
}

Transfer::~Transfer() = default;

bool Transfer::owns(const Command* command) const
{
    // A null command is never owned; otherwise the command must be one of the two import commands
    // or one the reader owns.
    return command && (command == importParCommand || command == importAnyCommand || reader->owns(command));
}

bool Transfer::start(Kind what, Run* run)
{
    // A second transfer is refused. A run is ended later rather than at once, so its owner can
    // connect before the result arrives.
    if (kind != Kind::None) {
        qCWarning(lcRuns) << "a configuration transfer is running already";
        if (run)
            run->finishLater(Device::TransferResult::NotStarted, tr("Another transfer is running."));
        return false;
    }
    kind = what;
    // runs counts transfers, so a resend that was waiting can tell that a newer transfer has
    // begun.
    ++runs;
    client = run;
    if (run)
        connect(run, &QObject::destroyed, this, &Transfer::clientGone, Qt::UniqueConnection);
    // A report held from an earlier halt belongs to the earlier transfer and is dropped.
    heldReport.reset();
    importSent = false;
    emit sigRunning(true);
    return true;
}

// The owner deleted its run: nothing more of it is sent, and the answer
// still on its way is ignored.
void Transfer::clientGone()
{
    // Only read and write transfers have a client; an export or import goes on without one.
    if (kind != Kind::Read && kind != Kind::Write)
        return;
    // A client that is still set is a live run, so the run that was destroyed was not this
    // transfer's client.
    if (client)
        return;
    reader->stop();
    const bool written = importSent;
    end();
    // Lines may already have reached the unit even though no report follows, so listeners still
    // learn that the unit was written.
    if (written)
        emit sigUnitWritten();
}

void Transfer::end()
{
    kind = Kind::None;
    reader->stop();
    // Without a commit the temporary file goes and any earlier file stays.
    exportFile.reset();
    emit sigRunning(false);
}

void Transfer::finish(const Report& result)
{
    end();
    report(result);
}

void Transfer::report(const Report& result)
{
    // Taken first: a receiver of the outcome may start the next run.
    const bool written = importSent;
    importSent = false;
    // client is cleared before the outcome goes out, so a run started by a receiver becomes the
    // new client and is not cleared afterwards.
    const QPointer<Run> run = std::exchange(client, nullptr);
    if (run) {
        // On success the run gets an empty text.
        run->finish(result.result, result.result == Device::TransferResult::Succeeded ? QString() : result.text);
    } else {
        emit sigFinished(result.result);
        emit sigMessage(result.level, result.title, result.text);
    }
    if (written)
        emit sigUnitWritten();
}

void Transfer::halt(Device::TransferResult result, const QString& line)
{
    if (kind == Kind::None)
        return;
    // The report is built now, while kind still names the transfer, because end resets kind to
    // None.
    heldReport = haltReport(kind, result, line);
    // The client stays until the report: it learns what happened after the
    // link has said so.
    end();
}

void Transfer::reportHalt()
{
    // The held report goes out once; a second call finds nothing.
    if (!heldReport)
        return;
    const Report held = *heldReport;
    heldReport.reset();
    report(held);
}

Transfer::Report Transfer::haltReport(Kind what, Device::TransferResult result, const QString& line) const
{
    // A read is titled like an export. Its texts leave out any file wording, since a read writes
    // no file.
    const bool isExport = what == Kind::Export || what == Kind::Read;
    Report report{result, Device::MessageLevel::Critical, isExport ? tr("Export") : tr("Import"), QString()};
    if (what == Kind::Read) {
        switch (result) {
        case Device::TransferResult::Refused:
            report.text = tr("The unit refused \"%1\".").arg(line);
            break;
        case Device::TransferResult::NotConnected:
            report.text = tr("No unit is connected.");
            break;
        case Device::TransferResult::BadAnswers:
            // For BadAnswers the line is already the whole message.
            report.text = line;
            break;
        default:
            report.text = tr("The link was closed or the unit stopped answering.");
            break;
        }
        return report;
    }
    switch (result) {
    case Device::TransferResult::Refused:
        report.text = isExport
            ? tr("The unit refused \"%1\". The export was stopped; no file was written.").arg(line)
            : tr("The unit refused \"%1\". The import was stopped; the unit may hold part of the configuration.").arg(line);
        break;
    case Device::TransferResult::NotConnected:
        report.text = isExport ? tr("No unit is connected. Nothing was read and no file was written.")
                               : tr("No unit is connected. Nothing was sent.");
        break;
    case Device::TransferResult::BadAnswers:
        report.text = isExport
            ? tr("%1 The export was stopped; no file was written.").arg(line)
            : tr("%1 The import was stopped; the unit may hold part of the configuration.").arg(line);
        break;
    default:
        report.text = isExport
            ? tr("The export was cut off: the link was closed or the unit stopped answering. No file was written.")
            : tr("The import was cut off: the link was closed or the unit stopped answering. "
                 "The unit may hold part of the configuration.");
        break;
    }
    return report;
}

void Transfer::planRequests(int total)
{
    requestsDone = 0;
    requestsPlanned = total;
    emit sigProgress(requestsDone, requestsPlanned);
    if (client)
        emit client->sigProgress(requestsDone, requestsPlanned);
}

void Transfer::countAnswer()
{
    ++requestsDone;
    // Counted answers can run past the plan; planned is then raised to match, so done never
    // exceeds total.
    requestsPlanned = qMax(requestsPlanned, requestsDone);
    emit sigProgress(requestsDone, requestsPlanned);
    if (client)
        emit client->sigProgress(requestsDone, requestsPlanned);
}

void Transfer::exportTo(const QString& name, bool confirmed)
{
    if (!start(Kind::Export, nullptr))
        return;
    fileName = name;
    if (!device->isOpen()) {
        finish(haltReport(Kind::Export, Device::TransferResult::NotConnected, QString()));
        return;
    }
    // The file is opened before any request goes out, so a file that cannot be opened stops the
    // export before the unit is asked anything.
    exportFile = std::make_unique<QSaveFile>(fileName);
    if (!exportFile->open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCWarning(lcRuns) << "cannot write" << fileName << exportFile->errorString();
        finish({Device::TransferResult::FileError, Device::MessageLevel::Critical, tr("Error"),
                tr("Error while opening file %1").arg(fileName)});
        return;
    }
    reader->start(false, confirmed);
}

void Transfer::read(ReadRun* run)
{
    if (!start(Kind::Read, run))
        return;
    if (!device->isOpen()) {
        finish(haltReport(Kind::Read, Device::TransferResult::NotConnected, QString()));
        return;
    }
    reader->start(true, true);
}

void Transfer::sltReaderFinished(bool ok, const QString& error)
{
    // A reader result that arrives when no read or export is under way, for example after a halt
    // or after the client was deleted, is ignored.
    if (!isReading())
        return;
    if (!ok) {
        finish(haltReport(kind, Device::TransferResult::BadAnswers, error));
        return;
    }
    if (kind == Kind::Read) {
        // The reading is handed over before finish, so the run already holds it when it learns the
        // result.
        if (auto* run = qobject_cast<ReadRun*>(client.data()))
            run->reading = reader->result();
        finish({Device::TransferResult::Succeeded, Device::MessageLevel::Information, QString(), QString()});
    } else if (ConfigurationFile::save(*exportFile, reader->result().configuration().toDocument())) {
        finish({Device::TransferResult::Succeeded, Device::MessageLevel::Information, tr("Export"),
                tr("Configuration successfully exported.")});
    } else {
        finish({Device::TransferResult::FileError, Device::MessageLevel::Critical, tr("Error"),
                tr("Error while writing file %1").arg(fileName)});
    }
}

void Transfer::importFrom(const QString& name)
{
    if (!start(Kind::Import, nullptr))
        return;
    fileName = name;
    // Checked as a whole first, so that a fault late in the file cannot
    // leave the unit half old, half new.
    const std::optional<Configuration> configuration = Configuration::fromFile(fileName);
    // A file that fails to parse is refused before the link is even checked, and nothing is sent.
    if (!configuration) {
        failImport();
        return;
    }
    if (!device->isOpen()) {
        finish(haltReport(Kind::Import, Device::TransferResult::NotConnected, QString()));
        return;
    }
    pending = *configuration;
    writeConfiguration();
}

void Transfer::write(WriteRun* run)
{
    if (!start(Kind::Write, run))
        return;
    if (!device->isOpen()) {
        finish(haltReport(Kind::Write, Device::TransferResult::NotConnected, QString()));
        return;
    }
    pending = run->configuration();
    writeConfiguration();
}

void Transfer::writeConfiguration()
{
    // Every parameter and every command line is one request, each answered once.
    planRequests(pending.parameters.size() + pending.commands.size());
    writeIndex = 0;
    writeNext();
}

void Transfer::writeNext()
{
    // Parameters come first and command lines after them: with 3 parameters and 2 commands,
    // indexes 0 to 2 are PAR writes and indexes 3 and 4 are commands 0 and 1.
    if (writeIndex < pending.parameters.size() + pending.commands.size()) {
        // The reject count starts over for each line. importSent stays true from the first line
        // on, so a transfer cut short still signals that the unit was written.
        rejects = 0;
        importSent = true;
        sendLine();
        return;
    }
    finish({Device::TransferResult::Succeeded, Device::MessageLevel::Information, tr("Import"),
            tr("Configuration successfully imported.")});
}

void Transfer::sendLine()
{
    const int parameters = pending.parameters.size();
    if (writeIndex < parameters) {
        const Configuration::Parameter& parameter = pending.parameters.at(writeIndex);
        importParCommand->write(parameter.number, parameter.value);
    } else {
        const QString line = pending.commands.at(writeIndex - parameters);
        importAnyCommand->setExpectedAnswerLength(-1);
        importAnyCommand->send(line + QLatin1Char('\n'));
    }
}

// An answer that does not fit the line is a late answer to an earlier one
// or a damaged one; the line goes out again (writing the same value twice
// does no harm), since the unit's answer is the only sign that it took it.
void Transfer::rejectAnswer()
{
    // This rebuilds the line only for the log and the error text; the sending is done by sendLine.
    const QString line = writeIndex < pending.parameters.size()
        ? QStringLiteral("PAR %1, %2").arg(pending.parameters.at(writeIndex).number).arg(pending.parameters.at(writeIndex).value)
        : pending.commands.at(writeIndex - pending.parameters.size());
    qCWarning(lcRuns) << "not the answer to" << line;
    // With maxStrays at 5, the sixth unfitting answer to one line ends the transfer.
    if (++rejects > StrayPolicy::maxStrays) {
        finish(haltReport(kind, Device::TransferResult::BadAnswers,
                          tr("The unit gave no fitting answer to \"%1\".").arg(line)));
        return;
    }
    // Sent again once the stray answers that may follow have arrived.
    const int index = writeIndex;
    const quint64 run = runs;
    QTimer::singleShot(StrayPolicy::quietTime(device), this, [this, index, run] {
        // The resend happens only if the same transfer is still writing the same line; a line that
        // was answered meanwhile, or a new transfer, voids it.
        if (isWriting() && run == runs && index == writeIndex)
            sendLine();
    });
}

void Transfer::sltParRead(int number, int)
{
    // PAR answers that arrive while command lines are being written, or outside a write, are
    // ignored.
    if (!isWriting() || writeIndex >= pending.parameters.size())
        return;
    if (number != pending.parameters.at(writeIndex).number) {
        rejectAnswer();
        return;
    }
    lineAnswered();
}

void Transfer::sltCmdAnyImportRead(const QString& value)
{
    // The value is negative while parameters are still being written, and the range check then
    // drops the answer.
    const int line = writeIndex - pending.parameters.size();
    // A failure text stands in for the answer when the link closes; the
    // link ends the run itself then.
    if (!isWriting() || importAnyCommand->failed() || line < 0 || line >= pending.commands.size())
        return;
    if (!AnswerCheck::answers(pending.commands.at(line), value)) {
        rejectAnswer();
        return;
    }
    lineAnswered();
}

void Transfer::lineAnswered()
{
    countAnswer();
    ++writeIndex;
    // written tells the write run how many lines the unit has acknowledged so far.
    if (auto* run = qobject_cast<WriteRun*>(client.data()))
        run->written = writeIndex;
    writeNext();
}

void Transfer::failImport()
{
    // This reports an import file that did not parse, with InvalidFile as its result.
    finish({Device::TransferResult::InvalidFile, Device::MessageLevel::Critical, tr("XML error"),
            tr("Error while processing input data.")});
}
