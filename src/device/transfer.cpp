#include "device/transfer.h"

#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "commands/parameterinfo.h"
#include "device/configurationfile.h"
#include "device/logging.h"

#include <QSaveFile>

namespace {

// The DAC and oscillator offsets belong to the individual unit's hardware;
// copying them to another unit would misadjust it.
bool isUnitSpecific(int number)
{
    return number == 20 || number == 27;
}

// Descriptions requested by an export: 0 to 32 and then 33, whose answer
// ends the walk.
int exportedDescriptions()
{
    int count = 0;
    for (int number = 0; number <= 33; ++number)
        count += isUnitSpecific(number) ? 0 : 1;
    return count;
}

int childCount(const QDomNode& node)
{
    return node.childNodes().count();
}

void appendTextElement(QDomDocument& document, QDomElement& parent, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

}

Transfer::Transfer(Device* device, QObject* parent)
    : QObject(parent)
    , device(device)
{
    importParCommand = new CmdPar(device);
    connect(importParCommand, &CmdPar::sigParRead, this, &Transfer::sltParRead);
    exportPinfoCommand = new CmdPinfo(device);
    connect(exportPinfoCommand, &CmdPinfo::sigPinfoRead, this, &Transfer::sltPinfoRead);
    exportAnyCommand = new CmdAny(device);
    connect(exportAnyCommand, &CmdAny::sigResponse, this, &Transfer::sltCmdAnyExportRead);
    importAnyCommand = new CmdAny(device);
    connect(importAnyCommand, &CmdAny::sigResponse, this, &Transfer::sltCmdAnyImportRead);
}

Transfer::~Transfer() = default;

bool Transfer::owns(const Command* command) const
{
    return command
        && (command == exportAnyCommand || command == exportPinfoCommand
            || command == importParCommand || command == importAnyCommand);
}

bool Transfer::start(Run kind)
{
    if (run != Run::None) {
        qCWarning(lcLink) << "a configuration transfer is running already";
        return false;
    }
    run = kind;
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
    end();
    report(result);
}

void Transfer::report(const Report& result)
{
    emit sigFinished(result.result);
    emit sigMessage(result.level, result.title, result.text);
    if (importSent) {
        importSent = false;
        emit sigUnitWritten();
    }
}

void Transfer::halt(Device::TransferResult result, const QString& line)
{
    if (run == Run::None)
        return;
    heldReport = haltReport(run, result, line);
    end();
}

void Transfer::reportHalt()
{
    if (!heldReport)
        return;
    const Report held = *heldReport;
    heldReport.reset();
    report(held);
}

Transfer::Report Transfer::haltReport(Run kind, Device::TransferResult result, const QString& line) const
{
    const bool isExport = kind == Run::Export;
    Report report{result, Device::MessageLevel::Critical, isExport ? tr("Export") : tr("Import"), QString()};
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
    planRequests(exportCommands.size() + exportedDescriptions());

    document = QDomDocument();
    QDomElement root = document.createElement(QStringLiteral("ulvaris"));
    parametersElement = document.createElement(QStringLiteral("parameters"));
    commandsElement = document.createElement(QStringLiteral("commands"));
    root.appendChild(parametersElement);
    root.appendChild(commandsElement);
    document.appendChild(root);

    exportIndex = 0;
    exportAnyCommand->send(exportCommands.at(exportIndex));
}

void Transfer::sltCmdAnyExportRead(const QString& value)
{
    if (run != Run::Export)
        return;
    countAnswer();
    appendTextElement(document, commandsElement, QStringLiteral("command"), value);
    ++exportIndex;
    if (exportIndex < exportCommands.size())
        exportAnyCommand->send(exportCommands.at(exportIndex));
    else
        exportPinfoCommand->read(0);
}

void Transfer::sltPinfoRead(ParameterInfo& info)
{
    if (run != Run::Export)
        return;
    countAnswer();
    if (!info.exportable) {
        finishExport();
        return;
    }
    if (info.writable) {
        QDomElement parameter = document.createElement(QStringLiteral("parameter"));
        appendTextElement(document, parameter, QStringLiteral("number"), QString::number(info.number));
        appendTextElement(document, parameter, QStringLiteral("name"), info.name);
        appendTextElement(document, parameter, QStringLiteral("value"), QString::number(info.value));
        parametersElement.appendChild(parameter);
    }
    int next = info.number + 1;
    if (isUnitSpecific(next))
        ++next;
    exportPinfoCommand->read(next);
}

void Transfer::finishExport()
{
    if (ConfigurationFile::save(*exportFile, document)) {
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
    document = QDomDocument();
    // Checked as a whole first, so that a fault late in the file cannot
    // leave the unit half old, half new.
    if (!ConfigurationFile::read(fileName, &document) || !ConfigurationFile::isImportable(document)) {
        failImport();
        return;
    }
    if (!device->isOpen()) {
        finish(haltReport(Run::Import, Device::TransferResult::NotConnected, QString()));
        return;
    }

    const QDomElement root = document.documentElement();
    const QDomElement parameters = root.firstChildElement(QStringLiteral("parameters"));
    planRequests(childCount(parameters) + childCount(root.firstChildElement(QStringLiteral("commands"))));
    importCursor = parameters.firstChild();
    importSent = true;
    if (!processParameterElement(importCursor.toElement()))
        failImport();
}

void Transfer::sltParRead(int, int)
{
    if (run != Run::Import)
        return;
    countAnswer();
    importCursor = importCursor.nextSibling();
    bool sent = false;
    if (importCursor.isNull()) {
        importCursor = document.documentElement().firstChildElement(QStringLiteral("commands")).firstChild();
        sent = processCommandElement(importCursor.toElement());
    } else {
        sent = processParameterElement(importCursor.toElement());
    }
    if (!sent)
        failImport();
}

void Transfer::sltCmdAnyImportRead(const QString&)
{
    if (run != Run::Import)
        return;
    countAnswer();
    importCursor = importCursor.nextSibling();
    if (importCursor.isNull()) {
        finish({Device::TransferResult::Succeeded, Device::MessageLevel::Information, tr("Import"),
                tr("Configuration successfully imported.")});
    } else if (!processCommandElement(importCursor.toElement())) {
        failImport();
    }
}

void Transfer::failImport()
{
    finish({Device::TransferResult::InvalidFile, Device::MessageLevel::Critical, tr("XML error"),
            tr("Error while processing input data.")});
}

bool Transfer::processParameterElement(const QDomElement& element)
{
    if (!ConfigurationFile::isParameterElement(element))
        return false;
    importParCommand->write(ConfigurationFile::number(element), ConfigurationFile::value(element));
    return true;
}

bool Transfer::processCommandElement(const QDomElement& element)
{
    if (!ConfigurationFile::isCommandElement(element))
        return false;
    importAnyCommand->send(ConfigurationFile::commandText(element) + QLatin1Char('\n'));
    return true;
}
