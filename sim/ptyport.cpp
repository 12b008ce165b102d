#include "ptyport.h"

#include "simlog.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A 16550-style UART hands on what it received after four character times
// of its FIFO at the latest.
constexpr int burstBytes = 4;

}

PtyPort::PtyPort(QObject* parent)
    : QObject(parent)
    , timer(new QTimer(this))
{
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &PtyPort::pump);
    clock.start();
}

PtyPort::~PtyPort()
{
    if (slaveFd >= 0)
        ::close(slaveFd);
    if (masterFd >= 0)
        ::close(masterFd);
}

bool PtyPort::open(QString* error)
{
    char name[256] = {};
    if (::openpty(&masterFd, &slaveFd, name, nullptr, nullptr) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        masterFd = slaveFd = -1;
        return false;
    }
    path = QString::fromLocal8Bit(name);

    // Raw both ways, so that no line discipline touches CR, LF or the control
    // bytes. The slave stays open here as well: without it the master reads
    // fail whenever the program closes its port.
    termios tio;
    for (int fd : {masterFd, slaveFd}) {
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);

    notifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PtyPort::readMaster);
    return true;
}

void PtyPort::setBaudRate(int baud)
{
    byteTimeUs = baud > 0 ? 10'000'000 / baud : 0;
}

qint64 PtyPort::transferTime(int bytes) const
{
    return bytes * byteTimeUs;
}

void PtyPort::readMaster()
{
    char buffer[4096];
    while (masterFd >= 0) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, int(n));
        emit sigBytesReceived(QByteArray(buffer, int(n)));
    }
    int end;
    // A receiver may hang up in the middle; nothing is heard after that.
    while (masterFd >= 0 && (end = received.indexOf('\n')) >= 0) {
        QByteArray line = received.left(end);
        received.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        emit sigLineReceived(line);
    }
    if (received.size() > maxLineLength) {
        qCWarning(lcSim) << "discarding" << received.size() << "bytes without a line end";
        received.clear();
    }
}

void PtyPort::hangUp()
{
    if (masterFd < 0)
        return;
    notifier->setEnabled(false);
    timer->stop();
    outgoing.clear();
    received.clear();
    ::close(masterFd);
    masterFd = -1;
}

void PtyPort::write(const QByteArray& bytes, int pauseBeforeMs)
{
    if (masterFd < 0)
        return;
    outgoing.enqueue({bytes, pauseBeforeMs, false});
    if (!timer->isActive())
        pump();
}

bool PtyPort::leaveUnread(const QByteArray& bytes)
{
    return masterFd >= 0 && ::write(masterFd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

void PtyPort::pump()
{
    while (!outgoing.isEmpty()) {
        Piece& piece = outgoing.head();
        const qint64 nowUs = clock.nsecsElapsed() / 1000;
        if (!piece.started) {
            // An idle line starts now; a busy one after its last byte.
            nextByteUs = qMax(nextByteUs, nowUs) + piece.pauseMs * 1000;
            piece.started = true;
        }
        // The bytes of a piece go out a few at a time, as a UART with a
        // receive FIFO hands them on: each when its time has come, but
        // gathered until `burstBytes` are due, and the piece's last byte
        // exactly on time. A reader waits for a whole line anyway; a wake-up
        // per byte only costs both sides the processor that many units on
        // one machine share.
        const int remaining = piece.bytes.size();
        const qint64 dueUs = nextByteUs + qMin(burstBytes, remaining) * byteTimeUs - byteTimeUs;
        if (nowUs < dueUs) {
            timer->start(int(qMax<qint64>(1, (dueUs - nowUs + 999) / 1000)));
            return;
        }
        // Everything that is due by now goes out in one write.
        int count = piece.bytes.size();
        if (byteTimeUs > 0)
            count = int(qMin<qint64>(count, 1 + (nowUs - nextByteUs) / byteTimeUs));
        const ssize_t written = ::write(masterFd, piece.bytes.constData(), size_t(count));
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Nobody reads the other end; try again later.
                timer->start(10);
                return;
            }
            qCWarning(lcSim) << "cannot write to the pseudo-terminal:" << std::strerror(errno);
            outgoing.clear();
            return;
        }
        nextByteUs += written * byteTimeUs;
        piece.bytes.remove(0, int(written));
        if (piece.bytes.isEmpty())
            outgoing.dequeue();
    }
}
