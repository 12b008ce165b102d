#ifndef PTYPORT_H
#define PTYPORT_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QString>

class QSocketNotifier;
class QTimer;

// The unit's end of a pseudo-terminal. Hands on every received line and
// writes answers as a serial line would: at the set baud rate, handed on a
// few bytes at a time as a UART does, with pauses between pieces.
class PtyPort : public QObject
{
    Q_OBJECT

public:
    explicit PtyPort(QObject* parent = nullptr);
    ~PtyPort() override;

    bool open(QString* error);
    // The path a program opens as its serial port.
    QString slavePath() const { return path; }

    // 0 writes at once; otherwise every byte takes 10 bit times (8N1).
    void setBaudRate(int baud);
    // Microseconds a serial line needs for this many bytes.
    qint64 transferTime(int bytes) const;

    // Queued behind what is still being written.
    void write(const QByteArray& bytes, int pauseBeforeMs = 0);
    // Puts the bytes into the program's input at once, unpaced, as if an
    // earlier program had left them unread on the line. They wait in the
    // pseudo-terminal until a program opens the port and reads.
    bool leaveUnread(const QByteArray& bytes);
    // Closes the unit's end, as when the adapter is pulled out: the program's
    // side reads a hang-up. What was still to be written is dropped.
    void hangUp();
    bool isOpen() const { return masterFd >= 0; }

signals:
    // Every byte as it arrives, line ends included.
    void sigBytesReceived(const QByteArray& bytes);
    // One request, without its line end.
    void sigLineReceived(const QByteArray& line);

private:
    struct Piece
    {
        QByteArray bytes;
        int pauseMs = 0;
        bool started = false;
    };

    void readMaster();
    void pump();

    // A request longer than this without a line end is noise.
    static constexpr int maxLineLength = 64 * 1024;

    int masterFd = -1;
    int slaveFd = -1;
    QString path;
    QSocketNotifier* notifier = nullptr;
    QTimer* timer = nullptr;
    QByteArray received;
    QQueue<Piece> outgoing;
    QElapsedTimer clock;
    qint64 byteTimeUs = 0;
    qint64 nextByteUs = 0;
};

#endif
