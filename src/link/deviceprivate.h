#ifndef DEVICEPRIVATE_H
#define DEVICEPRIVATE_H

#include "link/device.h"
#include "link/utf8decoder.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <memory>

class CmdPar;
class Command;
class NetworkPort;
class SerialLine;
class TransferSlot;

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
    void setTimeoutInterval(int milliseconds);
    // Builds lines from one chunk of received bytes and dispatches them.
    // The port's reads come through here; the fuzzer feeds it directly.
    void receive(const QByteArray& bytes) { receive(bytes.constData(), bytes.size()); }
    void receive(const char* bytes, int count);
    // Puts an open link back as closing and opening it again would leave it,
    // with the same signals, without touching the port itself: the run
    // halted, the queue failed, nothing received, the counts at zero and the
    // output mode asked for anew. For a caller that drives one port through
    // many independent exchanges (the fuzzer); does nothing on a closed link.
    void reset();

    // A line longer than this without a line end is noise, not an answer.
    static constexpr int maxLineLength = 256 * 1024;

    Device* q;
    int timeoutInterval = 1000;
    // The serial path, and a device server's for addresses; `io` is the one
    // the link reads and writes, whichever it is.
    QSerialPort* port = nullptr;
    NetworkPort* networkPort = nullptr;
    QIODevice* io = nullptr;
    std::unique_ptr<SerialLine> serialLine;
    QString lineBuffer;
    QList<Command*> queue;
    bool timeoutEnabled = true;
    // The answer time-out; see armTimer().
    QTimer timer;
    int linkState = 0;
    int config = 0;
    int accessLevel = 0;
    CmdPar* outputModeCommand = nullptr;
    int attempts = 0;
    int maxAttempts = 5;
    // NAKs drawn by the transmissions of the current head: when they equal
    // its attempts, the unit refused the line rather than missed it.
    int refusals = 0;
    TransferSlot* transfer = nullptr;
    QString portName;
    // Why the last opening of a serial port failed, naming the path tried.
    QString openError;
    Device::LinkStatistics statistics;
    bool unsaved = false;
    void setUnsaved(bool changed);
    QElapsedTimer sinceTransmission;

private slots:
    void sltReadyRead();
    // The answer time-out expired.
    void sltTimerTimeout();
    void sltTimerFired();
    void sltOutputModeRead(int parameter, int value);
    void sltPortError(QSerialPort::SerialPortError error);
    void sltNetworkPortLost(const QString& reason);
    void sltNetworkPortOpened();
    void sltNetworkPortOpenFailed(const QString& reason);

private:
    void transmit(Command* command, bool retransmission);
    // Lets the answer time-out expire `milliseconds` from now, and then
    // every `milliseconds`, as restarting the timer would. A running timer
    // that fires no later than that is left to run: restarting it at every
    // transmission registered it anew with the event loop each time, which
    // cost more than the rest of the transmission. Fired early, it is set
    // again for the rest of the time.
    void armTimer(int milliseconds);
    // No answer is awaited. The timer is left to run and stops when it
    // fires: the next transmission, usually at once, arms it again.
    void disarmTimer() { due = QDeadlineTimer(QDeadlineTimer::Forever); }
    bool timerArmed() const { return timer.isActive() && !due.isForever(); }
    void processData(const QString& line);
    // Adds received characters to the line, dropping a line that grows past
    // maxLineLength.
    void appendToLine(const QChar* characters, int count);
    void clearLine();
    // Characters of room that the line keeps once it has been handled.
    static constexpr int keptLineCapacity = 4096;
    void clearQueue();
    // A command taken off the queue; one that its run released goes once
    // the signals it is about to send have returned.
    static Command* retire(Command* command);
    // Drops the head after its last transmission: refused by the unit (the
    // link stays and the queue goes on) or given up for lack of an answer.
    void dropHead(bool refused);
    // Ends a run, closes an open port, empties the queue and announces it;
    // `lost` when the port went away rather than being closed.
    void closeLink(bool lost, const QString& reason);
    void loseConnectionLater(const QString& reason);
    void discardInput();
    // What an opening does once the port is open and set up.
    void start();
    // A port is open: a new opening of the link begins.
    void opened();
    bool openSerial(const QString& name);
    // Starts the opening of a device server's connection.
    bool openNetwork(const QString& address);
    // The answer time-out for this command's request at the port's speed.
    int answerTimeout(const Command* command) const;
    int answerTimeout(const Command* command, int requestBytes) const;

    // When the armed time-out expires, and its period after that.
    QDeadlineTimer due{QDeadlineTimer::Forever};
    int period = 0;
    Utf8Decoder decoder;
    // Counts queue clearings, so that a dispatch notices when the command it
    // handed a line to closed or reopened the link meanwhile.
    quint64 generation = 0;
    // Counts openings, so that a loss noticed on one opening never closes
    // the next.
    quint64 openings = 0;
    bool lossPending = false;
};

#endif
