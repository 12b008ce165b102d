/*
 * Drives the serial protocol and the configuration transfers behind Device. Bytes are decoded as
 * UTF-8 and cut into lines, an ACK forming a line by itself; processData waits first for the ACK
 * of the request just written, then for an answer the head command matches, processes it and sends
 * the next queued command. A NAK, an unexpected line or a timeout resends the head until
 * maxAttempts is spent and the head is dropped. Export and import are chains in which each
 * answer's slot sends the next request; run tells the slots whether to act, and cutOff ends a run
 * whose link is lost.
 */
#include "deviceprivate.h"

#include "cmdany.h"
#include "cmdpar.h"
#include "cmdpinfo.h"
#include "command.h"
#include "configurationfile.h"
#include "logging.h"
#include "parameterinfo.h"
#include "settingskeys.h"

#include <QSerialPort>
#include <QSettings>
#include <QTextCodec>
#include <QTextDecoder>

namespace {
const QChar ack(0x06);
const QChar nak(0x15);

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
    // Numbers 0 to 33 are 34 requests; leaving out 20 and 27 gives 32, the same steps sltPinfoRead
    // takes when it skips them.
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

DevicePrivate::DevicePrivate(Device* owner)
    : QObject(owner)
    , q(owner)
{
    QSettings settings;
    // The stored configuration, 0 when none is stored, stands until open() reads parameter 3 from
    // the unit.
    config = settings.value(SettingsKeys::config, 0).toInt();

    // A decoder keeps state between calls, so a multi-byte character split across two reads still
    // decodes whole.
    decoder = QTextCodec::codecForName("UTF-8")->makeDecoder();

    port = new QSerialPort(this);
    connect(port, &QSerialPort::readyRead, this, &DevicePrivate::sltReadyRead);
    connect(&timer, &QTimer::timeout, this, &DevicePrivate::sltTimerTimeout);

    // Each transfer has its own command object, so isTransferCommand can tell them apart by
    // pointer and each slot sees only its own command's answers.
    outputModeCommand = new CmdPar(q);
    connect(outputModeCommand, &CmdPar::sigParRead, this, &DevicePrivate::sltOutputModeRead);

    importParCommand = new CmdPar(q);
    connect(importParCommand, &CmdPar::sigParRead, this, &DevicePrivate::sltParRead);
    exportPinfoCommand = new CmdPinfo(q);
    connect(exportPinfoCommand, &CmdPinfo::sigPinfoRead, this, &DevicePrivate::sltPinfoRead);
    exportAnyCommand = new CmdAny(q);
    connect(exportAnyCommand, &CmdAny::sigResponse, this, &DevicePrivate::sltCmdAnyExportRead);
    importAnyCommand = new CmdAny(q);
    connect(importAnyCommand, &CmdAny::sigResponse, this, &DevicePrivate::sltCmdAnyImportRead);
    // Losing the link ends any export or import through cutOff.
    connect(q, &Device::sigConnectionChanged, this, &DevicePrivate::sltConnectionChanged);
}

DevicePrivate::~DevicePrivate()
{
    delete decoder;
}

bool DevicePrivate::open(const QString& portName)
{
    // Reopening fails the old link's queue and reports the disconnect before the new port is
    // tried.
    if (port->isOpen()) {
        port->close();
        clearQueue();
        emit q->sigConnectionChanged(false);
    }

    port->setPortName(portName);
    if (!port->open(QIODevice::ReadWrite)) {
        qCWarning(lcLink) << "cannot open" << portName << port->errorString();
        return false;
    }
    // 9600 baud, 8 data bits, no parity, no flow control, set once the port is open.
    port->setBaudRate(QSerialPort::Baud9600);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);

    // Queued before the connection signal, so the configuration read goes ahead of any request its
    // listeners make.
    outputModeCommand->read(3);
    emit q->sigConnectionChanged(true);
    return true;
}

void DevicePrivate::close()
{
    if (!port->isOpen())
        return;
    port->close();
    clearQueue();
    emit q->sigConnectionChanged(false);
}

void DevicePrivate::clearQueue()
{
    // The bumped generation tells processData that the queue was cleared while a command's signals
    // ran.
    ++generation;
    while (!queue.isEmpty())
        queue.takeFirst()->fail();
}

void DevicePrivate::enqueue(Command* command)
{
    // On a closed link the command is dropped without being failed; cutOffIfClosed depends on
    // this.
    if (!port->isOpen())
        return;
    queue.append(command);
    // Only a command that finds the queue empty is sent here; later ones wait until the head is
    // answered.
    if (queue.size() == 1)
        transmit(command, false);
}

void DevicePrivate::setTimeoutEnabled(bool enabled)
{
    timeoutEnabled = enabled;
    if (enabled) {
        // The timer is restarted only when a request is outstanding.
        if (!queue.isEmpty())
            timer.start(timeoutInterval);
    } else {
        timer.stop();
    }
}

void DevicePrivate::transmit(Command* command, bool retransmission)
{
    // A resend throws away unread bytes and the partial line, so the rest of a stale answer is not
    // read as the new one; only a fresh command resets attempts.
    if (retransmission) {
        if (port->isOpen())
            port->readAll();
        lineBuffer.clear();
    } else {
        attempts = 0;
    }

    if (!port->isOpen())
        return;

    const QString request = command->request();
    // An empty request, or one already tried maxAttempts times, is given up; otherwise linkState 1
    // waits for the ACK.
    if (!request.isEmpty() && attempts < maxAttempts) {
        ++attempts;
        timer.start(timeoutInterval);
        port->write(request.toUtf8());
        emit q->sigRawDataWritten(request);
        linkState = 1;
        return;
    }

    qCWarning(lcLink) << "giving up" << request;
    Command* givenUp = queue.isEmpty() ? nullptr : queue.takeFirst();
    if (isTransferCommand(givenUp)) {
        // Left busy, the command would only be marked pending by the next
        // run's request and never be queued again.
        givenUp->fail();
        cutOff();
    }
    // The signal carries the number of commands still queued behind the one given up.
    emit q->sigTimeout(queue.size());
}

void DevicePrivate::sltReadyRead()
{
    if (!port->isOpen() || port->bytesAvailable() <= 0)
        return;

    receive(port->readAll());
}

void DevicePrivate::receive(const QByteArray& bytes)
{
    // A zero byte is line noise like any other character; what follows it in
    // the same read may be an answer.
    const QString text = decoder->toUnicode(bytes);

    // An ACK replaces any partial line and is handled alone; carriage returns are dropped; past
    // maxLineLength the buffer restarts, so the rest of that line arrives as a line of its own.
    for (const QChar c : text) {
        if (c == ack) {
            lineBuffer = QString(ack);
            processData(lineBuffer);
            lineBuffer.clear();
        } else if (c == QLatin1Char('\n')) {
            processData(lineBuffer);
            lineBuffer.clear();
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (lineBuffer.size() < maxLineLength) {
            lineBuffer.append(c);
        } else {
            qCWarning(lcLink) << "discarding an overlong line";
            lineBuffer.clear();
        }
    }
}

void DevicePrivate::processData(const QString& line)
{
    emit q->sigRawDataRead(line);

    // While waiting for the ACK no line reaches a command: only an ACK moves on to linkState 0,
    // and a NAK or anything else resends the head.
    if (linkState == 1) {
        if (line.startsWith(ack)) {
            linkState = 0;
        } else if (line.startsWith(nak)) {
            qCDebug(lcLink) << "NAK";
            if (!queue.isEmpty())
                transmit(queue.first(), true);
        } else if (!queue.isEmpty()) {
            transmit(queue.first(), true);
        }
        return;
    }
    if (linkState != 0)
        return;

    // With nothing queued, a line cannot belong to any request and is passed on as abandoned.
    if (queue.isEmpty()) {
        emit q->sigAbandonedMessage(line);
        qCDebug(lcLink) << "wild" << line;
        return;
    }

    Command* head = queue.first();
    // A line the head does not expect counts as a failed attempt and resends it.
    if (!head->matches(line)) {
        transmit(head, true);
        return;
    }

    timer.stop();
    const quint64 before = generation;
    head->process(line);
    // The command's signals may have closed or reopened the link; the queue
    // it was taken from is gone then.
    if (generation != before || queue.isEmpty() || queue.first() != head)
        return;
    // The head leaves the queue only after processing, so it is still first while its signals run;
    // the next command starts with fresh attempts.
    queue.removeFirst();
    if (!queue.isEmpty())
        transmit(queue.first(), false);
}

void DevicePrivate::sltTimerTimeout()
{
    // With timeouts disabled or nothing queued, a timer tick does nothing.
    if (!timeoutEnabled || queue.isEmpty())
        return;
    qCDebug(lcLink) << "TIMEOUT";
    transmit(queue.first(), true);
}

void DevicePrivate::sltOutputModeRead(int, int value)
{
    // Any raw value is stored as it comes, including ones beyond the three Config names.
    config = value;
    emit q->sigConfigurationChanged(static_cast<Device::Config>(value));
}

void DevicePrivate::sltConnectionChanged(bool connected)
{
    if (!connected)
        cutOff();
}

void DevicePrivate::setMessageHandler(Device::MessageHandler handler)
{
    messageHandler = std::move(handler);
}

void DevicePrivate::showMessage(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    // With a handler set the default box is never shown; the default box runs its own modal event
    // loop.
    if (messageHandler) {
        messageHandler(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}

void DevicePrivate::startRun(Run kind)
{
    // run is set before the first request so the answer slots accept its answers.
    run = kind;
    emit q->sigImportExportRunning(true);
}

void DevicePrivate::planRequests(int total)
{
    requestsDone = 0;
    requestsPlanned = total;
    emit q->sigImportExportProgress(requestsDone, requestsPlanned);
}

void DevicePrivate::countAnswer()
{
    ++requestsDone;
    emit q->sigImportExportProgress(requestsDone, requestsPlanned);
}

// A request made on a closed link is dropped, so no answer would ever come.
void DevicePrivate::cutOffIfClosed()
{
    if (!port->isOpen())
        cutOff();
}

void DevicePrivate::cutOff()
{
    // run is cleared before the message, so a second cutOff while the box is open does nothing.
    const Run cut = run;
    if (cut == Run::None)
        return;
    run = Run::None;
    emit q->sigImportExportRunning(false);
    if (cut == Run::Export) {
        showMessage(QMessageBox::Critical, tr("Export"),
            tr("The export was cut off: the link was closed or the unit stopped answering. No file was written."));
    } else {
        showMessage(QMessageBox::Critical, tr("Import"),
            tr("The import was cut off: the link was closed or the unit stopped answering. "
               "The unit may hold part of the configuration."));
    }
}

bool DevicePrivate::isTransferCommand(const Command* command) const
{
    // Told apart by pointer: a null head or any other command is not a transfer.
    return command
        && (command == exportAnyCommand || command == exportPinfoCommand
            || command == importParCommand || command == importAnyCommand);
}

void DevicePrivate::exportConfiguration(const QString& name)
{
    startRun(Run::Export);
    // One answer for each fixed command plus the 32 descriptions the walk requests.
    planRequests(exportCommands.size() + exportedDescriptions());
    fileName = name;

    // A fresh document for each export: a root element holding an empty parameters and an empty
    // commands element.
    document = QDomDocument();
    rootElement = document.createElement(QStringLiteral("ulvaris"));
    parametersElement = document.createElement(QStringLiteral("parameters"));
    commandsElement = document.createElement(QStringLiteral("commands"));
    rootElement.appendChild(parametersElement);
    rootElement.appendChild(commandsElement);
    document.appendChild(rootElement);

    exportIndex = 0;
    exportAnyCommand->send(exportCommands.at(exportIndex));
    // If the link is closed the send above was dropped, so the run ends here instead of waiting
    // forever.
    cutOffIfClosed();
}

void DevicePrivate::sltCmdAnyExportRead(const QString& value)
{
    // On a closed link this is the failure text of the cleared queue, not an
    // answer; the connection change that follows ends the run.
    if (run != Run::Export || !port->isOpen())
        return;
    countAnswer();
    appendTextElement(document, commandsElement, QStringLiteral("command"), value);
    ++exportIndex;
    if (exportIndex < exportCommands.size())
        exportAnyCommand->send(exportCommands.at(exportIndex));
    else
        exportPinfoCommand->read(0);
}

void DevicePrivate::sltPinfoRead(ParameterInfo& info)
{
    if (run != Run::Export)
        return;
    countAnswer();
    // The first description that is not exportable ends the walk and writes the file; its answer
    // still counts towards progress.
    if (!info.exportable) {
        finishExport();
        return;
    }
    // Only writable parameters are saved, but read-only ones are still walked past.
    if (info.writable) {
        QDomElement parameter = document.createElement(QStringLiteral("parameter"));
        appendTextElement(document, parameter, QStringLiteral("number"), QString::number(info.number));
        appendTextElement(document, parameter, QStringLiteral("name"), info.name);
        appendTextElement(document, parameter, QStringLiteral("value"), QString::number(info.value));
        parametersElement.appendChild(parameter);
    }
    int next = info.number + 1;
    // For example, after 19 comes 21, and after 26 comes 28.
    if (isUnitSpecific(next))
        ++next;
    exportPinfoCommand->read(next);
}

void DevicePrivate::finishExport()
{
    // run is cleared before the file is written, so answers arriving meanwhile are ignored.
    run = Run::None;
    const ConfigurationFile::WriteResult result = ConfigurationFile::write(fileName, document);
    emit q->sigImportExportRunning(false);
    switch (result) {
    case ConfigurationFile::WriteResult::Written:
        showMessage(QMessageBox::Information, tr("Export"), tr("Configuration successfully exported."));
        break;
    case ConfigurationFile::WriteResult::OpenFailed:
        showMessage(QMessageBox::Critical, tr("Error"), tr("Error while opening file %1").arg(fileName));
        break;
    case ConfigurationFile::WriteResult::WriteFailed:
        showMessage(QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(fileName));
        break;
    }
}

void DevicePrivate::importConfiguration(const QString& name)
{
    startRun(Run::Import);
    fileName = name;
    document = QDomDocument();
    // Checked as a whole first, so that a fault late in the file cannot
    // leave the unit half old, half new.
    if (!ConfigurationFile::read(fileName, &document) || !ConfigurationFile::isImportable(document)) {
        failImport();
        return;
    }

    const QDomElement root = document.documentElement();
    const QDomElement parameters = root.firstChildElement(QStringLiteral("parameters"));
    // One write for each parameter child and one send for each command child.
    planRequests(childCount(parameters) + childCount(root.firstChildElement(QStringLiteral("commands"))));
    importCursor = parameters.firstChild();
    // Parameters are written first; each answer moves the cursor on to the next one.
    if (!processParameterElement(importCursor.toElement())) {
        failImport();
        return;
    }
    cutOffIfClosed();
}

void DevicePrivate::sltParRead(int, int)
{
    if (run != Run::Import)
        return;
    countAnswer();
    importCursor = importCursor.nextSibling();
    bool sent = false;
    // After the last parameter the cursor moves to the first child of the commands element.
    if (importCursor.isNull()) {
        importCursor = document.documentElement().firstChildElement(QStringLiteral("commands")).firstChild();
        sent = processCommandElement(importCursor.toElement());
    } else {
        sent = processParameterElement(importCursor.toElement());
    }
    // An element that is not a proper parameter or command stops the import there.
    if (!sent)
        failImport();
}

void DevicePrivate::sltCmdAnyImportRead(const QString&)
{
    // See sltCmdAnyExportRead: a failure text on a closed link.
    if (run != Run::Import || !port->isOpen())
        return;
    countAnswer();
    importCursor = importCursor.nextSibling();
    if (!importCursor.isNull()) {
        if (!processCommandElement(importCursor.toElement()))
            failImport();
        return;
    }
    // run is cleared before the modal message, so answers arriving while it is open are ignored.
    run = Run::None;
    showMessage(QMessageBox::Information, tr("Import"), tr("Configuration successfully imported."));
    emit q->sigImportExportRunning(false);
}

void DevicePrivate::failImport()
{
    run = Run::None;
    emit q->sigImportExportRunning(false);
    showMessage(QMessageBox::Critical, tr("XML error"), tr("Error while processing input data."));
}

bool DevicePrivate::processParameterElement(const QDomElement& element)
{
    if (!ConfigurationFile::isParameterElement(element))
        return false;
    // Writes the value from the element to the parameter of the number it gives.
    importParCommand->write(ConfigurationFile::number(element), ConfigurationFile::value(element));
    return true;
}

bool DevicePrivate::processCommandElement(const QDomElement& element)
{
    if (!ConfigurationFile::isCommandElement(element))
        return false;
    // The newline ends the request on the line.
    importAnyCommand->send(ConfigurationFile::commandText(element) + QLatin1Char('\n'));
    return true;
}
