#include "link/networkport.h"

#include "link/logging.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

#include <cstring>

namespace {

using Codec = TelnetCodec;

// What open() sets on an RFC 2217 server, and the answer each must draw.
struct Setting
{
    quint8 command;
    quint32 value;
    // Width of the value on the wire.
    int bytes;
};

const Setting settings[] = {
    {Codec::SetBaudRate, NetworkPort::baudRate, 4},
    {Codec::SetDataSize, 8, 1},
    {Codec::SetParity, Codec::ParityNone, 1},
    {Codec::SetStopSize, Codec::OneStopBit, 1},
    {Codec::SetControl, Codec::NoFlowControl, 1},
};

quint32 bit(quint8 command)
{
    return 1u << command;
}

// Everything open() waits for: the line's settings and the purge.
quint32 allAcknowledged()
{
    quint32 bits = bit(Codec::PurgeData);
    for (const Setting& setting : settings)
        bits |= bit(setting.command);
    return bits;
}

bool supported(quint8 option)
{
    return option == Codec::Binary || option == Codec::SuppressGoAhead || option == Codec::ComPortOption;
}

}

NetworkPort::NetworkPort(QObject* parent)
    : QIODevice(parent)
    , socket(new QTcpSocket(this))
    , openTimer(new QTimer(this))
{
    openTimer->setSingleShot(true);
    // A flood is read no faster than the link takes it; the rest waits in
    // the system's buffers, and then at the server.
    socket->setReadBufferSize(readBufferSize);
    connect(socket, &QTcpSocket::connected, this, &NetworkPort::sltSocketConnected);
    connect(socket, &QTcpSocket::readyRead, this, &NetworkPort::sltSocketReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &NetworkPort::sltSocketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkPort::sltSocketError);
    connect(openTimer, &QTimer::timeout, this, &NetworkPort::sltOpenTimeout);
}

NetworkPort::~NetworkPort()
{
    // The socket must not report a loss from inside the destructor.
    socket->disconnect(this);
}

void NetworkPort::setAddress(const PortAddress& address)
{
    target = address;
}

qint64 NetworkPort::socketReadBufferSize() const
{
    return socket->readBufferSize();
}

bool NetworkPort::startOpening(OpenMode mode)
{
    close();
    if (!target.isNetwork() || !target.isValid())
        return failOpen(target.isValid() ? tr("%1 is no network address.").arg(target.text()) : target.errorString());

    openMode = mode;
    telnet = target.kind() == PortAddress::Kind::Rfc2217;
    codec.reset();
    received.clear();
    mostPending = 0;
    connected = false;
    lostReported = false;
    lineRequested = false;
    comPortAccepted = false;
    comPortRefused = false;
    acknowledged = 0;
    settingRefused.clear();
    refusedDo.reset();
    refusedWill.reset();
    opening = true;

    // Requests are short lines that the unit waits for whole; Nagle's delay
    // would hold each back until the last answer was acknowledged.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    openTimer->start(openTimeoutMs);
    socket->connectToHost(target.host(), target.port());
    return true;
}

void NetworkPort::sltSocketConnected()
{
    if (!opening)
        return;
    connected = true;
    if (telnet)
        negotiate();
    else
        finishOpening();
}

void NetworkPort::negotiate()
{
    QByteArray offer;
    offer += Codec::negotiation(Codec::Will, Codec::ComPortOption);
    offer += Codec::negotiation(Codec::Will, Codec::Binary);
    offer += Codec::negotiation(Codec::Do, Codec::Binary);
    offer += Codec::negotiation(Codec::Will, Codec::SuppressGoAhead);
    offer += Codec::negotiation(Codec::Do, Codec::SuppressGoAhead);
    socket->write(offer);
}

void NetworkPort::advanceOpening()
{
    if (comPortRefused) {
        failOpening(tr("The device server %1 refuses the COM port control option (RFC 2217).").arg(target.endpoint()));
        return;
    }
    if (!settingRefused.isEmpty()) {
        failOpening(settingRefused);
        return;
    }
    if (!comPortAccepted)
        return;
    if (!lineRequested) {
        lineRequested = true;
        QByteArray line;
        line += Codec::setBaudRate(baudRate);
        line += Codec::setDataSize(8);
        line += Codec::setParity(Codec::ParityNone);
        line += Codec::setStopSize(Codec::OneStopBit);
        line += Codec::setControl(Codec::NoFlowControl);
        // Last, so that its answer comes after all the unit's bytes from
        // before the line was set.
        line += Codec::purgeData(Codec::PurgeReceived);
        socket->write(line);
    }
    if ((acknowledged & allAcknowledged()) == allAcknowledged())
        finishOpening();
}

void NetworkPort::finishOpening()
{
    opening = false;
    openTimer->stop();
    // Whatever came before the first request belongs to no request of this
    // link; over RFC 2217 the server has dropped what it still held, too.
    received.clear();
    QIODevice::open(openMode);
    qCDebug(lcLink) << "connected to" << target.text();
    emit sigOpened();
}

void NetworkPort::sltOpenTimeout()
{
    if (!opening)
        return;
    if (!connected) {
        // In the socket's own words (and its translation) for a connection
        // that was not made in time.
        static const char context[] = "QAbstractSocket";
        static const char timedOut[] = "Socket operation timed out";
        failOpening(tr("Cannot connect to the device server %1: %2")
                        .arg(target.endpoint(), QCoreApplication::translate(context, timedOut)));
    } else {
        failOpening(
            tr("The device server %1 did not set up the serial line (RFC 2217) in time.").arg(target.endpoint()));
    }
}

void NetworkPort::failOpening(const QString& reason)
{
    if (!opening)
        return;
    opening = false;
    connected = false;
    openTimer->stop();
    // Nothing more goes to a server that did not open.
    socket->abort();
    received.clear();
    failOpen(reason);
    emit sigOpenFailed(reason);
}

void NetworkPort::close()
{
    if (opening) {
        opening = false;
        connected = false;
        openTimer->stop();
        socket->abort();
        received.clear();
        qCDebug(lcLink) << "opening of" << target.text() << "abandoned";
        return;
    }
    if (!isOpen())
        return;
    connected = false;
    // The last request goes out before the connection ends.
    socket->flush();
    socket->abort();
    received.clear();
    QIODevice::close();
}

qint64 NetworkPort::bytesAvailable() const
{
    return received.size() + QIODevice::bytesAvailable();
}

qint64 NetworkPort::readData(char* data, qint64 maxSize)
{
    const int size = int(qMin<qint64>(maxSize, received.size()));
    if (size <= 0)
        return 0;
    std::memcpy(data, received.constData(), size_t(size));
    received.remove(0, size);
    return size;
}

qint64 NetworkPort::writeData(const char* data, qint64 size)
{
    if (!connected || socket->state() != QAbstractSocket::ConnectedState) {
        setErrorString(tr("The connection to the device server %1 is closed.").arg(target.endpoint()));
        return -1;
    }
    const QByteArray bytes = QByteArray::fromRawData(data, int(size));
    const QByteArray wire = telnet ? Codec::escape(bytes) : bytes;
    if (socket->write(wire) != wire.size()) {
        setErrorString(socket->errorString());
        return -1;
    }
    return size;
}

void NetworkPort::sltSocketReadyRead()
{
    // No more than the socket's bounded buffer at a time.
    const QByteArray bytes = socket->readAll();
    const int before = received.size();
    if (!telnet) {
        received += bytes;
    } else {
        QVector<Codec::Command> commands;
        codec.decode(bytes, &received, &commands);
        for (const Codec::Command& command : qAsConst(commands))
            handle(command);
    }
    mostPending = qMax(mostPending, received.size());
    if (opening) {
        // The unit's bytes from before the line was set belong to no
        // request; they are dropped as they come rather than kept to the
        // end of the opening.
        received.clear();
        advanceOpening();
        return;
    }
    if (received.size() > maxPending) {
        qCWarning(lcLink) << "dropping" << received.size() - maxPending << "unread bytes from" << target.text();
        received.remove(0, received.size() - maxPending);
        mostPending = maxPending;
    }
    if (received.size() > before && isOpen())
        emit readyRead();
}

void NetworkPort::handle(const TelnetCodec::Command& command)
{
    switch (command.code) {
    case Codec::Do:
        if (command.option == Codec::ComPortOption)
            comPortAccepted = true;
        // What the program offers was offered at the start; the rest it
        // refuses, as Telnet wants an answer to every request for a change.
        if (!supported(command.option) && !refusedDo.test(command.option)) {
            // Once per option: a server that asks again and again, and does
            // not read, would pile up refusals in the socket.
            refusedDo.set(command.option);
            socket->write(Codec::negotiation(Codec::Wont, command.option));
        }
        break;
    case Codec::Will:
        // The server's COM port option is for a server that acts as client;
        // no answer, as a refusal might make a server drop ours too.
        if (!supported(command.option) && !refusedWill.test(command.option)) {
            refusedWill.set(command.option);
            socket->write(Codec::negotiation(Codec::Dont, command.option));
        }
        break;
    case Codec::Dont:
    case Codec::Wont:
        if (command.option == Codec::ComPortOption && !comPortAccepted)
            comPortRefused = true;
        break;
    case Codec::Sb:
        if (command.option == Codec::ComPortOption)
            handleComPortAnswer(command.data);
        break;
    default:
        break;
    }
    qCDebug(lcLink) << "telnet" << command.code << command.option << command.data.toHex(' ');
}

void NetworkPort::handleComPortAnswer(const QByteArray& data)
{
    if (data.isEmpty() || quint8(data.at(0)) <= Codec::serverOffset)
        return;
    const quint8 command = quint8(data.at(0)) - Codec::serverOffset;
    for (const Setting& setting : settings) {
        if (setting.command != command)
            continue;
        quint32 value = 0;
        for (int i = 1; i <= setting.bytes && i < data.size(); ++i)
            value = value << 8 | quint8(data.at(i));
        if (data.size() != setting.bytes + 1 || value != setting.value) {
            qCWarning(lcLink) << "device server answered" << command << "with" << data.mid(1).toHex(' ');
            // A server that cannot take the unit's line would garble every
            // byte; better to say so than to time out on each request.
            settingRefused = tr("The device server %1 does not take the unit's line (9600 baud, 8 data bits, no "
                                "parity, one stop bit, no flow control): it answered setting %2 with %3 instead of "
                                "%4.")
                                 .arg(target.endpoint())
                                 .arg(command)
                                 .arg(value)
                                 .arg(setting.value);
        }
    }
    if (command < 32)
        acknowledged |= bit(command);
}

void NetworkPort::sltSocketDisconnected()
{
    if (opening) {
        failOpening(tr("The device server %1 closed the connection while the line was set up.").arg(target.endpoint()));
        return;
    }
    reportLost(tr("The device server %1 closed the connection.").arg(target.endpoint()));
}

void NetworkPort::sltSocketError(QAbstractSocket::SocketError error)
{
    if (opening) {
        if (connected)
            failOpening(
                tr("The device server %1 closed the connection while the line was set up.").arg(target.endpoint()));
        else
            failOpening(tr("Cannot connect to the device server %1: %2").arg(target.endpoint(), socket->errorString()));
        return;
    }
    if (error == QAbstractSocket::RemoteHostClosedError)
        sltSocketDisconnected();
    else
        reportLost(tr("The connection to the device server %1 failed: %2").arg(target.endpoint(), socket->errorString()));
}

void NetworkPort::reportLost(const QString& reason)
{
    if (!isOpen() || !connected || lostReported)
        return;
    lostReported = true;
    connected = false;
    setErrorString(reason);
    emit sigLost(reason);
}

bool NetworkPort::failOpen(const QString& reason)
{
    qCWarning(lcLink) << "cannot open" << target.text() << reason;
    setErrorString(reason);
    return false;
}
