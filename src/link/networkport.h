#ifndef NETWORKPORT_H
#define NETWORKPORT_H

#include "link/portaddress.h"
#include "link/telnetcodec.h"

#include <QAbstractSocket>
#include <QIODevice>

#include <bitset>

class QTcpSocket;
class QTimer;

// A unit behind a serial device server, read and written like a serial
// port. Over raw TCP the bytes pass as they are; over RFC 2217 the Telnet
// layer is taken off what is read and put on what is written, and the
// opening sets the server's line to the unit's 9600 baud 8N1 without flow
// control and has the server drop what it received before. The opening runs
// on the event loop: startOpening() returns at once and sigOpened() or
// sigOpenFailed() follows. A connection that closes or fails once open is
// reported by sigLost(); the device stays open until it is closed, as a
// serial port whose adapter was pulled.
//
// What it holds of the unit's bytes is bounded whoever floods it: the
// socket reads no more than readBufferSize ahead, and bytes that nobody
// reads are dropped, the oldest first, beyond maxPending.
class NetworkPort : public QIODevice
{
    Q_OBJECT

public:
    // The unit's line, which an RFC 2217 server is set to and a raw TCP
    // server is expected to have.
    static constexpr quint32 baudRate = 9600;

    explicit NetworkPort(QObject* parent = nullptr);
    ~NetworkPort() override;

    void setAddress(const PortAddress& address);
    PortAddress address() const { return target; }
    // How long an opening may take for connecting and setting the line.
    void setOpenTimeout(int milliseconds) { openTimeoutMs = milliseconds; }

    // Bytes the socket reads ahead of the link at most.
    static constexpr qint64 readBufferSize = 64 * 1024;
    // Bytes received and not read yet that are kept at most; a line longer
    // than the link takes is noise, whatever came before it too.
    static constexpr int maxPending = 512 * 1024;

    // Starts connecting; the device opens with sigOpened() once the
    // connection is made and, over RFC 2217, the server acknowledged the
    // line's settings, or sigOpenFailed() says why not, within the open
    // time-out. False at once, with the error string set, when the address
    // cannot be a server's. Closes an open device or an opening first.
    bool startOpening(OpenMode mode);
    bool isOpening() const { return opening; }
    // Also ends an opening, which then reports nothing.
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // The most bytes of the unit's that were held for reading at once since
    // the opening began, for a look at what a flood leaves.
    int mostPendingBytes() const { return mostPending; }
    // What the socket may hold ahead of the link; 0 is unbounded.
    qint64 socketReadBufferSize() const;

signals:
    // The opening is done; the device is open.
    void sigOpened();
    // The opening failed; `reason` is for the user, and the error string.
    void sigOpenFailed(const QString& reason);
    // The server closed the connection or it failed; `reason` is for the
    // user. Once per opening.
    void sigLost(const QString& reason);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void sltSocketConnected();
    void sltSocketReadyRead();
    void sltSocketDisconnected();
    void sltSocketError(QAbstractSocket::SocketError error);
    void sltOpenTimeout();

    // Over RFC 2217, once connected: offers the options, then sets the line
    // once the server took the COM port option.
    void negotiate();
    // Goes on with an opening after the server said something: fails it on
    // a refusal, sets the line, or finishes it.
    void advanceOpening();
    void finishOpening();
    void handle(const TelnetCodec::Command& command);
    void handleComPortAnswer(const QByteArray& data);
    void reportLost(const QString& reason);
    bool failOpen(const QString& reason);
    // Ends an opening under way, reporting `reason`.
    void failOpening(const QString& reason);

    QTcpSocket* socket;
    QTimer* openTimer;
    PortAddress target;
    int openTimeoutMs = 3000;
    OpenMode openMode = NotOpen;
    TelnetCodec codec;
    // Received from the unit, not read yet.
    QByteArray received;
    int mostPending = 0;
    bool telnet = false;
    bool connected = false;
    bool lostReported = false;
    bool opening = false;

    // The negotiation of the COM port option while opening.
    bool lineRequested = false;
    bool comPortAccepted = false;
    bool comPortRefused = false;
    // Settings acknowledged by the server, one bit per command code.
    quint32 acknowledged = 0;
    QString settingRefused;
    // Options whose request this connection refused already.
    std::bitset<256> refusedDo;
    std::bitset<256> refusedWill;
};

#endif
