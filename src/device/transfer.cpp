/*
 * Reads and writes a unit's whole configuration as chains of requests, where each answer slot
 * sends the next request. A reading (export or quiet read) sends the two fixed commands, then
 * walks the parameter descriptions from 0 until one is not exportable. An export then saves the
 * result to its file, while a read emits sigRead. A writing (import or quiet write) sends every
 * parameter of pending, then every command line. start and end bracket each run with sigRunning,
 * report sends the outcome, and halt ends a run at once but holds its report until reportHalt.
 */
#include "device/transfer.h"

#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdversion.h"
#include "commands/parameterinfo.h"
#include "device/configurationfile.h"
#include "device/logging.h"
#include "device/parameternumbers.h"

#include <QDomDocument>
#include <QSaveFile>

namespace {

// Descriptions requested by a reading: from 0 up to the one whose answer
// ends the walk.
int readDescriptions()
{
    int count = 0;
    // This matches the walk in sltPinfoRead, which skips unit-specific numbers. Example: with one
    // unit-specific number in the range, the count is EndOfExport.
    for (int number = 0; number <= Par::EndOfExport; ++number)
        count += Configuration::isUnitSpecific(number) ? 0 : 1;
    return count;
}

}

Transfer::Transfer(Device* device, QObject* parent)
    : QObject(parent)
    , device(device)
{
    // Every answer slot checks the run kind, so answers that arrive when no matching run is active
    // are dropped.
    importParCommand = new CmdPar(device);
    connect(importParCommand, &CmdPar::sigParRead, this, &Transfer::sltParRead);
    exportPinfoCommand = new CmdPinfo(device);
    connect(exportPinfoCommand, &CmdPinfo::sigPinfoRead, this, &Transfer::sltPinfoRead);
    exportAnyCommand = new CmdAny(device);
    connect(exportAnyCommand, &CmdAny::sigResponse, this, &Transfer::sltCmdAnyExportRead);
    importAnyCommand = new CmdAny(device);
    connect(importAnyCommand, &CmdAny::sigResponse, this, &Transfer::sltCmdAnyImportRead);
    versionCommand = new CmdVersion(device);
    connect(versionCommand, &CmdVersion::sigVersnRead, this, &Transfer::sltVersionRead);
}

Transfer::~Transfer() = default;

bool Transfer::owns(const Command* command) const
{
    // A null command is never owned.
    return command
        && (command == exportAnyCommand || command == exportPinfoCommand || command == importParCommand
            || command == importAnyCommand || command == versionCommand);
}

bool Transfer::start(Run kind)
{
    // A second run is refused with only a log line, so the running one gets no signals.
    if (run != Run::None) {
        qCWarning(lcLink) << "a configuration transfer is running already";
        return false;
    }
    run = kind;
    // Cleared so that a halt report or a write flag from the previous run cannot leak into this
    // one.
    heldReport.reset();
    importSent = false;
    emit sigRunning(true);
    return true;
}

void Transfer::end()
{
    run = Run::None;
    // Without a commit the temporary file goes and any earlier file stays.
    exportFile.reset();
    emit sigRunning(false);
}

void Transfer::finish(const Report& result)
{
    // end runs first, so sigRunning(false) comes before sigFinished and the run is None when
    // receivers react.
    end();
    report(result);
}

void Transfer::report(const Report& result)
{
    // Taken first: a receiver of sigFinished may start the next run.
    const bool written = importSent;
    importSent = false;
    emit sigFinished(result.result);
    if (!result.quiet)
        emit sigMessage(result.level, result.title, result.text);
    if (written)
        emit sigUnitWritten();
}

void Transfer::halt(Device::TransferResult result, const QString& line)
{
    // Without a running run there is nothing to halt. Otherwise the report is held, not sent,
    // until reportHalt.
    if (run == Run::None)
        return;
    heldReport = haltReport(run, result, line);
    end();
}

void Transfer::reportHalt()
{
    if (!heldReport)
        return;
    // Copied and cleared before sending, so a second reportHalt, even one from a receiver, finds
    // nothing.
    const Report held = *heldReport;
    heldReport.reset();
    report(held);
}

Transfer::Report Transfer::haltReport(Run kind, Device::TransferResult result, const QString& line) const
{
    const bool isExport = kind == Run::Export || kind == Run::Read;
    // A quiet read's caller says what it was reading for; a quiet write's
    // failure is told like an import's.
    Report report{result, Device::MessageLevel::Critical, isExport ? tr("Export") : tr("Import"), QString(),
                  kind == Run::Read};
    // Refused names the refused line. Any result other than Refused and NotConnected gets the
    // cut-off text.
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
    // Progress restarts at 0 of total for each run.
    requestsDone = 0;
    requestsPlanned = total;
    emit sigProgress(requestsDone, requestsPlanned);
}

void Transfer::countAnswer()
{
    ++requestsDone;
    emit sigProgress(requestsDone, requestsPlanned);
}

void Transfer::exportTo(const QString& name)
{
    if (!start(Run::Export))
        return;
    fileName = name;
    // start has already emitted sigRunning(true), so finish is needed here to emit
    // sigRunning(false) as well.
    if (!device->isOpen()) {
        finish(haltReport(Run::Export, Device::TransferResult::NotConnected, QString()));
        return;
    }
    exportFile = std::make_unique<QSaveFile>(fileName);
    if (!exportFile->open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCWarning(lcProtocol) << "cannot write" << fileName << exportFile->errorString();
        finish({Device::TransferResult::FileError, Device::MessageLevel::Critical, tr("Error"),
                tr("Error while opening file %1").arg(fileName)});
        return;
    }
    // An export does not ask for the version, but a read does. With 40 descriptions, an export
    // plans 42 requests and a read plans 43.
    planRequests(exportCommands.size() + readDescriptions());
    reading = UnitConfiguration();
    readCommands();
}

void Transfer::read()
{
    if (!start(Run::Read))
        return;
    if (!device->isOpen()) {
        finish(haltReport(Run::Read, Device::TransferResult::NotConnected, QString()));
        return;
    }
    planRequests(1 + exportCommands.size() + readDescriptions());
    reading = UnitConfiguration();
    // The version answer arrives in sltVersionRead, which then starts the fixed commands.
    versionCommand->read();
}

void Transfer::sltVersionRead(const QString& version)
{
    if (run != Run::Read)
        return;
    countAnswer();
    reading.firmware = version;
    readCommands();
}

void Transfer::readCommands()
{
    // Reset for every reading, so a new run starts at the first fixed command.
    exportIndex = 0;
    exportAnyCommand->send(exportCommands.at(exportIndex));
}

void Transfer::sltCmdAnyExportRead(const QString& value)
{
    if (!isReading())
        return;
    countAnswer();
    reading.commands.append(value);
    ++exportIndex;
    if (exportIndex < exportCommands.size())
        exportAnyCommand->send(exportCommands.at(exportIndex));
    else
        exportPinfoCommand->read(0);
}

void Transfer::sltPinfoRead(ParameterInfo& info)
{
    if (!isReading())
        return;
    countAnswer();
    // The answer that ends the walk is counted but not stored, because the planned total includes
    // it.
    if (!info.exportable) {
        finishReading();
        return;
    }
    reading.descriptions.append(info);
    // Unit-specific numbers are not asked for. Example: after 7, when 8 is unit specific, the next
    // request is 9.
    int next = info.number + 1;
    if (Configuration::isUnitSpecific(next))
        ++next;
    exportPinfoCommand->read(next);
}

void Transfer::finishReading()
{
    if (run == Run::Read) {
        // The run ends before sigRead, and the quiet report follows, so sigRead always comes
        // before sigFinished.
        end();
        emit sigRead(reading);
        report({Device::TransferResult::Succeeded, Device::MessageLevel::Information, QString(), QString(), true});
    } else if (ConfigurationFile::save(*exportFile, reading.configuration().toDocument())) {
        finish({Device::TransferResult::Succeeded, Device::MessageLevel::Information, tr("Export"),
                tr("Configuration successfully exported.")});
    } else {
        finish({Device::TransferResult::FileError, Device::MessageLevel::Critical, tr("Error"),
                tr("Error while writing file %1").arg(fileName)});
    }
}

void Transfer::importFrom(const QString& name)
{
    if (!start(Run::Import))
        return;
    fileName = name;
    // Checked as a whole first, so that a fault late in the file cannot
    // leave the unit half old, half new.
    const std::optional<Configuration> configuration = Configuration::fromFile(fileName);
    if (!configuration) {
        // An invalid file is reported even without a link, because it is checked first.
        failImport();
        return;
    }
    if (!device->isOpen()) {
        finish(haltReport(Run::Import, Device::TransferResult::NotConnected, QString()));
        return;
    }
    pending = *configuration;
    writeConfiguration();
}

void Transfer::write(const Configuration& configuration)
{
    if (!start(Run::Write))
        return;
    if (!device->isOpen()) {
        finish(haltReport(Run::Write, Device::TransferResult::NotConnected, QString()));
        return;
    }
    pending = configuration;
    writeConfiguration();
}

void Transfer::writeConfiguration()
{
    // One answer is expected per line, for each parameter and each command.
    planRequests(pending.parameters.size() + pending.commands.size());
    writeIndex = 0;
    writeNext();
}

void Transfer::writeNext()
{
    const int parameters = pending.parameters.size();
    if (writeIndex < parameters) {
        const Configuration::Parameter& parameter = pending.parameters.at(writeIndex++);
        // Set before each send, so that report emits sigUnitWritten even when the run is halted
        // after this line.
        importSent = true;
        importParCommand->write(parameter.number, parameter.value);
    } else if (writeIndex < parameters + pending.commands.size()) {
        importSent = true;
        // Commands follow the parameters and get a line end added. Example: with 3 parameters,
        // writeIndex 4 sends commands.at(1).
        importAnyCommand->send(pending.commands.at(writeIndex++ - parameters) + QLatin1Char('\n'));
    } else {
        finish({Device::TransferResult::Succeeded, Device::MessageLevel::Information, tr("Import"),
                tr("Configuration successfully imported."), run == Run::Write});
    }
}

void Transfer::sltParRead(int, int)
{
    // The values are ignored. Any answer during a writing run counts as the line's
    // acknowledgement.
    if (!isWriting())
        return;
    countAnswer();
    writeNext();
}

void Transfer::sltCmdAnyImportRead(const QString&)
{
    if (!isWriting())
        return;
    countAnswer();
    writeNext();
}

void Transfer::failImport()
{
    finish({Device::TransferResult::InvalidFile, Device::MessageLevel::Critical, tr("XML error"),
            tr("Error while processing input data.")});
}
