#include "link/deviceprivate.h"

#include "commands/cmdpar.h"
#include "link/command.h"
#include "link/logging.h"
#include "link/networkport.h"
#include "link/portaddress.h"
#include "link/serialline.h"
#include "link/settingskeys.h"
#include "runs/transferslot.h"
#include "unit/parameternumbers.h"
#include "unit/requesteffect.h"

#include <QFile>
#include <QSettings>

#include <unistd.h>

namespace {
const QChar ack(0x06);
const QChar nak(0x15);

QString withoutLineEnd(QString request)
{
    if (request.endsWith(QLatin1Char('\n')))
        request.chop(1);
    return request;
}
}

DevicePrivate::DevicePrivate(Device* owner)
    : QObject(owner)
    , q(owner)
{
    QSettings settings;
    config = settings.value(SettingsKeys::config, 0).toInt();

    port = new QSerialPort(this);
    // What a port read ahead of the link is bounded, as a device server's
    // is, whatever floods it.
    port->setReadBufferSize(NetworkPort::readBufferSize);
    connect(port, &QSerialPort::readyRead, this, &DevicePrivate::sltReadyRead);
    connect(port, &QSerialPort::errorOccurred, this, &DevicePrivate::sltPortError);
    serialLine = std::make_unique<SerialLine>(port);
    io = port;
    networkPort = new NetworkPort(this);
    connect(networkPort, &NetworkPort::readyRead, this, &DevicePrivate::sltReadyRead);
    connect(networkPort, &NetworkPort::sigLost, this, &DevicePrivate::sltNetworkPortLost);
    connect(networkPort, &NetworkPort::sigOpened, this, &DevicePrivate::sltNetworkPortOpened);
    connect(networkPort, &NetworkPort::sigOpenFailed, this, &DevicePrivate::sltNetworkPortOpenFailed);
    connect(&timer, &QTimer::timeout, this, &DevicePrivate::sltTimerFired);

    outputModeCommand = new CmdPar(q);
    connect(outputModeCommand, &CmdPar::sigParRead, this, &DevicePrivate::sltOutputModeRead);

    transfer = new TransferSlot(q, this);
    connect(transfer, &TransferSlot::sigRunning, q, &Device::sigImportExportRunning);
    connect(transfer, &TransferSlot::sigProgress, q, &Device::sigImportExportProgress);
    connect(transfer, &TransferSlot::sigFinished, q, &Device::sigImportExportFinished);
    connect(transfer, &TransferSlot::sigMessage, q, &Device::sigMessage);
    connect(transfer, &TransferSlot::sigUnitWritten, q, &Device::sigSettingsChanged);
}

DevicePrivate::~DevicePrivate() = default;

bool DevicePrivate::open(const QString& name)
{
    close();

    if (PortAddress::parse(name).isNetwork()) {
        if (!openNetwork(name))
            return false;
        portName = name;
        return true;
    }
    if (!openSerial(name))
        return false;
    portName = name;
    opened();
    return true;
}

void DevicePrivate::opened()
{
    ++openings;
    statistics = Device::LinkStatistics();
    start();
}

bool DevicePrivate::openSerial(const QString& name)
{
    io = port;
    openError.clear();
    const QString path = PortAddress::parse(name).devicePath();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) {
        // QSerialPort calls a port that another program holds (by its lock
        // file, or by the exclusive use that the holder asked for) a
        // permission error, which sends users to the device's groups and
        // modes; a device that we may read and write is simply taken.
        const bool held = port->error() == QSerialPort::PermissionError
            && ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
        openError = held ? Device::tr("%1 is in use by another program.").arg(path)
                         : QStringLiteral("%1: %2").arg(path, port->errorString());
        qCWarning(lcLink) << "cannot open" << path << port->errorString();
        return false;
    }
    port->setBaudRate(QSerialPort::Baud9600);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);
    serialLine->readWholeLines();
    return true;
}

// The device server sets the line itself over RFC 2217, or was set up for
// the unit's line over raw TCP. Connecting and setting the line take round
// trips to a server that may never answer; the link opens when they are
// done, and until then nothing is sent.
bool DevicePrivate::openNetwork(const QString& address)
{
    io = networkPort;
    networkPort->setAddress(PortAddress::parse(address));
    return networkPort->startOpening(QIODevice::ReadWrite);
}

void DevicePrivate::sltNetworkPortOpened()
{
    if (io == networkPort)
        opened();
}

// Told as the loss of a link that never came up, so that whoever waits for
// the link hears of it where a loss is handled.
void DevicePrivate::sltNetworkPortOpenFailed(const QString& reason)
{
    if (io != networkPort)
        return;
    emit q->sigConnectionChanged(false);
    emit q->sigConnectionLost(reason);
}

void DevicePrivate::start()
{
    setUnsaved(false);
    discardInput();
    outputModeCommand->read(Par::OutputConfig);
    emit q->sigConnectionChanged(true);
}

void DevicePrivate::reset()
{
    if (!io->isOpen())
        return;
    // As closeLink() would, short of closing the port.
    transfer->halt(Device::TransferResult::CutOff);
    clearQueue();
    emit q->sigConnectionChanged(false);
    transfer->reportHalt();
    // A slot above may have closed the link.
    if (!io->isOpen())
        return;
    timer.stop();
    // As open() would, short of opening it.
    ++openings;
    statistics = Device::LinkStatistics();
    attempts = 0;
    refusals = 0;
    start();
}

// What waits in the port when it opens was meant for an earlier program or
// an earlier link (a run cut short leaves its answer behind); taken for the
// answer to the first request, it would put every later answer one off.
void DevicePrivate::discardInput()
{
    // A device server had what it held dropped as the connection was set up.
    if (io == port)
        port->clear(QSerialPort::Input);
    // Only bytes that came in after the clearing are left; readAll() would
    // allocate a whole read buffer even when nothing is there.
    if (io->bytesAvailable() > 0)
        io->readAll();
    clearLine();
    linkState = 0;
    decoder.reset();
}

int DevicePrivate::answerTimeout(const Command* command) const
{
    return answerTimeout(command, command->requestBytes().size());
}

int DevicePrivate::answerTimeout(const Command* command, int requestBytes) const
{
    // A long line takes longer on the wire than the time-out: a curve of 64
    // points is more than a second each way at 9600 baud. The unit needs the
    // whole request before it answers, and the answer needs its own time.
    const int baud = io == port ? qMax(1, int(port->baudRate())) : int(NetworkPort::baudRate);
    const qint64 bytes = qint64(requestBytes) + command->expectedAnswerLength();
    const qint64 wireMs = (bytes * 10 * 1000 + baud - 1) / baud;
    return int(qMax<qint64>(timeoutInterval, wireMs + timeoutInterval / 2));
}

void DevicePrivate::close()
{
    closeLink(false, QString());
}

void DevicePrivate::closeLink(bool lost, const QString& reason)
{
    // An opening under way ends without a word: the caller gave it up.
    if (io == networkPort && networkPort->isOpening())
        networkPort->close();
    if (!io->isOpen())
        return;
    transfer->halt(Device::TransferResult::CutOff);
    io->close();
    clearQueue();
    emit q->sigConnectionChanged(false);
    if (lost)
        emit q->sigConnectionLost(reason);
    transfer->reportHalt();
}

Command* DevicePrivate::retire(Command* command)
{
    if (command->isReleased())
        command->deleteLater();
    return command;
}

void DevicePrivate::clearQueue()
{
    ++generation;
    while (!queue.isEmpty())
        retire(queue.takeFirst())->fail();
}

void DevicePrivate::sltPortError(QSerialPort::SerialPortError error)
{
    // A vanished adapter or lost access ends the link. A hung-up line reads
    // as an end of file, which the port reports as a read error (over and
    // over, as the line stays readable); a failed read or write on a serial
    // line never heals by itself.
    if (io != port)
        return;
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        // The system's text for these is whatever errno last held ("Unknown
        // error" for the end of file, "Resource temporarily unavailable"),
        // which tells a user nothing.
        loseConnectionLater(Device::tr("the port went away (unplugged, or closed at its other end)"));
        break;
    case QSerialPort::PermissionError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::WriteError:
        loseConnectionLater(port->errorString());
        break;
    default:
        break;
    }
}

// A device server that closed the connection, or a connection that broke,
// is a port that went away.
void DevicePrivate::sltNetworkPortLost(const QString& reason)
{
    if (io == networkPort)
        loseConnectionLater(reason);
}

// The port reports its loss from inside its own reads and writes, and a
// write fails inside whoever sent a command; the link is closed once they
// have returned.
void DevicePrivate::loseConnectionLater(const QString& reason)
{
    // A hung-up line reports its error at every pass of the event loop; one
    // closing is enough.
    if (lossPending)
        return;
    lossPending = true;
    const quint64 opening = openings;
    QTimer::singleShot(0, this, [this, opening, reason] {
        lossPending = false;
        if (opening != openings || !io->isOpen())
            return;
        qCWarning(lcLink) << "connection lost:" << reason;
        closeLink(true, reason);
    });
}

void DevicePrivate::enqueue(Command* command)
{
    if (!io->isOpen())
        return;
    queue.append(command);
    if (queue.size() == 1)
        transmit(command, false);
}

void DevicePrivate::setTimeoutEnabled(bool enabled)
{
    timeoutEnabled = enabled;
    if (enabled) {
        if (!queue.isEmpty())
            armTimer(answerTimeout(queue.first()));
    } else {
        timer.stop();
    }
}

void DevicePrivate::setTimeoutInterval(int milliseconds)
{
    timeoutInterval = milliseconds;
    if (timerArmed())
        armTimer(queue.isEmpty() ? timeoutInterval : answerTimeout(queue.first()));
}

void DevicePrivate::transmit(Command* command, bool retransmission)
{
    if (retransmission) {
        // What is left of the failed exchange is dropped; readAll() would
        // allocate a whole read buffer even when nothing is there.
        if (io->isOpen() && io->bytesAvailable() > 0)
            io->readAll();
        clearLine();
    } else {
        attempts = 0;
        refusals = 0;
    }

    if (!io->isOpen())
        return;

    const QString request = command->request();
    if (!request.isEmpty() && attempts < maxAttempts) {
        ++attempts;
        ++statistics.transmissions;
        if (retransmission)
            ++statistics.retransmissions;
        sinceTransmission.start();
        const QByteArray bytes = command->requestBytes();
        armTimer(answerTimeout(command, bytes.size()));
        if (io == port) {
            if (!serialLine->write(bytes))
                loseConnectionLater(serialLine->errorString());
        } else if (io->write(bytes) != bytes.size()) {
            loseConnectionLater(io->errorString());
        }
        emit q->sigRawDataWritten(request);
        linkState = 1;
        return;
    }

    dropHead(attempts > 0 && refusals == attempts);
}

void DevicePrivate::dropHead(bool refused)
{
    if (queue.isEmpty())
        return;
    Command* head = retire(queue.takeFirst());
    const bool transferLine = transfer->isRunning() && transfer->owns(head);

    if (!refused) {
        ++statistics.timeouts;
        qCWarning(lcLink) << "giving up" << withoutLineEnd(head->request());
        if (transferLine) {
            // The run ends before its command fails, so the failure text is
            // not taken for an answer and nothing more of the run is sent.
            // Left busy, the command would never be queued by the next run.
            transfer->halt(Device::TransferResult::CutOff);
            head->fail();
        }
        emit q->sigTimeout(queue.size());
        transfer->reportHalt();
        // Its run may have gone in the slots above.
        retire(head);
        return;
    }

    // The unit answered every time: the link works, only this line is
    // unwelcome. The queue goes on with a fresh request.
    ++statistics.refusals;
    const QString line = withoutLineEnd(head->request());
    qCWarning(lcLink) << "refused" << line;
    if (transferLine)
        transfer->halt(Device::TransferResult::Refused, line);
    const bool more = !queue.isEmpty();
    if (!more) {
        disarmTimer();
        linkState = 0;
    }
    const quint64 before = generation;
    emit q->sigRefused(line);
    head->fail();
    transfer->reportHalt();
    // Its run may have gone in the slots above.
    retire(head);
    // Commands sent by the slots above were written at once when the queue
    // was empty; otherwise they wait behind the next one.
    if (more && generation == before && !queue.isEmpty())
        transmit(queue.first(), false);
}

void DevicePrivate::sltReadyRead()
{
    if (!io->isOpen() || io->bytesAvailable() <= 0)
        return;

    QByteArray bytes = io->readAll();
    if (io == port)
        serialLine->emptyCutLines(bytes);
    receive(bytes);
}

void DevicePrivate::receive(const char* bytes, int count)
{
    // A zero byte is line noise like any other character; what follows it in
    // the same read may be an answer.
    const QString text = decoder.decode(bytes, count);
    const QChar* const data = text.constData();
    const int size = text.size();

    // The characters between two that end or start a line go into the line
    // at once; the line keeps its room from one line to the next.
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const QChar c = data[i];
        // Text passes with one comparison: the three characters that end or
        // start a line are control characters below 0x0e.
        if (c.unicode() > 0x0d || (c != ack && c != QLatin1Char('\n') && c != QLatin1Char('\r')))
            continue;
        appendToLine(data + start, i - start);
        start = i + 1;
        if (c == ack) {
            // An acknowledgement stands alone; a line begun before it is lost.
            static const QString ackLine(ack);
            clearLine();
            processData(ackLine);
        } else if (c == QLatin1Char('\n')) {
            processData(lineBuffer);
            clearLine();
        }
    }
    appendToLine(data + start, size - start);
}

void DevicePrivate::clearLine()
{
    // Room for the usual answers is kept; a copy of the line that somebody
    // still holds, or a very long line, is let go.
    if (lineBuffer.isDetached() && lineBuffer.capacity() <= keptLineCapacity)
        lineBuffer.resize(0);
    else
        lineBuffer.clear();
}

void DevicePrivate::appendToLine(const QChar* characters, int count)
{
    // As one character after another: a line at its longest is dropped by
    // the next character, which goes with it.
    while (count > 0) {
        const int room = maxLineLength - lineBuffer.size();
        if (room <= 0) {
            qCWarning(lcLink) << "discarding an overlong line";
            lineBuffer.clear();
            ++characters;
            --count;
            continue;
        }
        const int taken = qMin(room, count);
        lineBuffer.append(characters, taken);
        characters += taken;
        count -= taken;
    }
}

void DevicePrivate::processData(const QString& line)
{
    emit q->sigRawDataRead(line);

    if (linkState == 1) {
        if (line.startsWith(ack)) {
            linkState = 0;
        } else if (line.startsWith(nak)) {
            qCDebug(lcLink) << "NAK";
            ++statistics.naks;
            if (!queue.isEmpty()) {
                ++refusals;
                transmit(queue.first(), true);
            }
        } else if (!queue.isEmpty()) {
            transmit(queue.first(), true);
        }
        return;
    }
    if (linkState != 0)
        return;

    if (queue.isEmpty()) {
        emit q->sigAbandonedMessage(line);
        qCDebug(lcLink) << "wild" << line;
        return;
    }

    Command* head = queue.first();
    // Matched once: the command takes what the match captured.
    const QRegularExpressionMatch answer = head->match(line);
    if (!answer.hasMatch()) {
        transmit(head, true);
        return;
    }

    disarmTimer();
    ++statistics.answers;
    statistics.lastRoundTripMs = int(sinceTransmission.elapsed());
    // Known before the command's own signals go out, so that whoever they
    // reach sees the unit as it is now.
    switch (RequestEffect::of(head->request(), line)) {
    case RequestEffect::Change:
        setUnsaved(true);
        break;
    case RequestEffect::Save:
        setUnsaved(false);
        break;
    case RequestEffect::None:
        break;
    }
    const quint64 before = generation;
    head->take(line, answer);
    // The command's signals may have closed or reopened the link; the queue
    // it was taken from is gone then.
    if (generation != before || queue.isEmpty() || queue.first() != head)
        return;
    retire(queue.takeFirst());
    if (!queue.isEmpty())
        transmit(queue.first(), false);
}

void DevicePrivate::armTimer(int milliseconds)
{
    due.setRemainingTime(milliseconds, Qt::PreciseTimer);
    period = milliseconds;
    if (!timer.isActive() || timer.remainingTime() > milliseconds)
        timer.start(milliseconds);
}

void DevicePrivate::sltTimerFired()
{
    if (due.isForever()) {
        timer.stop();
        return;
    }
    const qint64 left = due.remainingTime();
    if (left > 0) {
        timer.start(int(left));
        return;
    }
    // Expired; the next expiry is a period on, as with a timer restarted at
    // the transmission.
    due.setRemainingTime(period, Qt::PreciseTimer);
    if (timer.interval() != period)
        timer.start(period);
    sltTimerTimeout();
}

void DevicePrivate::sltTimerTimeout()
{
    if (!timeoutEnabled || queue.isEmpty())
        return;
    qCDebug(lcLink) << "TIMEOUT";
    transmit(queue.first(), true);
}

void DevicePrivate::setUnsaved(bool changed)
{
    if (changed == unsaved)
        return;
    unsaved = changed;
    emit q->sigUnsavedChanged(changed);
}

void DevicePrivate::sltOutputModeRead(int, int value)
{
    config = value;
    emit q->sigConfigurationChanged(static_cast<Device::Config>(value));
}
