#ifndef NETWORKPORT_H
#define NETWORKPORT_H

#include "link/portaddress.h"
#include "link/telnetcodec.h"

#include <QAbstractSocket>
#include <QIODevice>

class QElapsedTimer;
class QTcpSocket;

// A unit behind a serial device server, read and written like a serial
// port. Over raw TCP the bytes pass as they are; over RFC 2217 the Telnet
// layer is taken off what is read and put on what is written, and open()
// sets the server's line to the unit's 9600 baud 8N1 without flow control
// and has the server drop what it received before. A connection that closes
// or fails once open is reported by sigLost(); the device stays open until
// it is closed, as a serial port whose adapter was pulled.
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
    // How long open() may block for connecting and setting the line.
    void setOpenTimeout(int milliseconds) { openTimeoutMs = milliseconds; }

    // Blocks until the connection is made and, over RFC 2217, the server
    // acknowledged the line's settings, or the open time-out is over.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

signals:
    // The server closed the connection or it failed; `reason` is for the
    // user. Once per opening.
    void sigLost(const QString& reason);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void sltSocketReadyRead();
    void sltSocketDisconnected();
    void sltSocketError(QAbstractSocket::SocketError error);

    bool negotiate(const QElapsedTimer& clock);
    // Waits for the server until `done` says so; false when it refused the
    // option, the connection failed or the time ran out, with the error
    // string set.
    template<typename Done>
    bool waitFor(const QElapsedTimer& clock, Done done);
    void handle(const TelnetCodec::Command& command);
    void handleComPortAnswer(const QByteArray& data);
    void reportLost(const QString& reason);
    bool failOpen(const QString& reason);

    QTcpSocket* socket;
    PortAddress target;
    int openTimeoutMs = 3000;
    TelnetCodec codec;
    // Received from the unit, not read yet.
    QByteArray received;
    bool telnet = false;
    bool connected = false;
    bool lostReported = false;

    // The negotiation of the COM port option while opening.
    bool comPortAccepted = false;
    bool comPortRefused = false;
    // Settings acknowledged by the server, one bit per command code.
    quint32 acknowledged = 0;
    QString settingRefused;
};

#endif
