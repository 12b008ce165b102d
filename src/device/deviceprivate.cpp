#include "deviceprivate.h"

#include "cmdpar.h"
#include "command.h"
#include "logging.h"
#include "settingskeys.h"

#include <QSerialPort>
#include <QSettings>
#include <QTextCodec>
#include <QTextDecoder>

namespace {
const QChar ack(0x06);
const QChar nak(0x15);
}

DevicePrivate::DevicePrivate(Device* owner)
    : QObject(owner)
    , q(owner)
{
    QSettings settings;
    config = settings.value(SettingsKeys::config, 0).toInt();

    decoder = QTextCodec::codecForName("UTF-8")->makeDecoder();

    port = new QSerialPort(this);
    connect(port, &QSerialPort::readyRead, this, &DevicePrivate::sltReadyRead);
    connect(&timer, &QTimer::timeout, this, &DevicePrivate::sltTimerTimeout);

    outputModeCommand = new CmdPar(q);
    connect(outputModeCommand, &CmdPar::sigParRead, this, &DevicePrivate::sltOutputModeRead);
}

DevicePrivate::~DevicePrivate()
{
    delete decoder;
}

bool DevicePrivate::open(const QString& portName)
{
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
    port->setBaudRate(QSerialPort::Baud9600);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);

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
    ++generation;
    while (!queue.isEmpty())
        queue.takeFirst()->fail();
}

void DevicePrivate::enqueue(Command* command)
{
    if (!port->isOpen())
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
            timer.start(timeoutInterval);
    } else {
        timer.stop();
    }
}

void DevicePrivate::transmit(Command* command, bool retransmission)
{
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
    if (!request.isEmpty() && attempts < maxAttempts) {
        ++attempts;
        timer.start(timeoutInterval);
        port->write(request.toUtf8());
        emit q->sigRawDataWritten(request);
        linkState = 1;
        return;
    }

    qCWarning(lcLink) << "giving up" << request;
    if (!queue.isEmpty())
        queue.removeFirst();
    emit q->sigTimeout(queue.size());
}

void DevicePrivate::sltReadyRead()
{
    if (!port->isOpen() || port->bytesAvailable() <= 0)
        return;

    // A zero byte is line noise like any other character; what follows it in
    // the same read may be an answer.
    const QString text = decoder->toUnicode(port->readAll());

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

    if (queue.isEmpty()) {
        emit q->sigAbandonedMessage(line);
        qCDebug(lcLink) << "wild" << line;
        return;
    }

    Command* head = queue.first();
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
    queue.removeFirst();
    if (!queue.isEmpty())
        transmit(queue.first(), false);
}

void DevicePrivate::sltTimerTimeout()
{
    if (!timeoutEnabled || queue.isEmpty())
        return;
    qCDebug(lcLink) << "TIMEOUT";
    transmit(queue.first(), true);
}

void DevicePrivate::sltOutputModeRead(int, int value)
{
    config = value;
    emit q->sigConfigurationChanged(static_cast<Device::Config>(value));
}
