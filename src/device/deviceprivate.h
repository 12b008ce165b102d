#ifndef DEVICEPRIVATE_H
#define DEVICEPRIVATE_H

#include "device.h"

#include <QList>
#include <QObject>
#include <QTimer>

class CmdAny;
class CmdPar;
class Command;
class QSerialPort;
class QTextDecoder;

class DevicePrivate : public QObject
{
    Q_OBJECT

public:
    explicit DevicePrivate(Device* owner);
    ~DevicePrivate() override;

    bool open(const QString& portName);
    void close();
    void enqueue(Command* command);
    void setTimeoutEnabled(bool enabled);

    // A line longer than this without a line end is noise, not an answer.
    static constexpr int maxLineLength = 256 * 1024;

    Device* q;
    int timeoutInterval = 1000;
    QSerialPort* port = nullptr;
    QString lineBuffer;
    QList<Command*> queue;
    bool timeoutEnabled = true;
    QTimer timer;
    int linkState = 0;
    int config = 0;
    int accessLevel = 0;
    CmdPar* outputModeCommand = nullptr;
    int attempts = 0;
    int maxAttempts = 5;

private slots:
    void sltReadyRead();
    void sltTimerTimeout();
    void sltOutputModeRead(int parameter, int value);

private:
    void transmit(Command* command, bool retransmission);
    void processData(const QString& line);
    void clearQueue();

    QTextDecoder* decoder = nullptr;
    // Counts queue clearings, so that a dispatch notices when the command it
    // handed a line to closed or reopened the link meanwhile.
    quint64 generation = 0;
};

#endif
