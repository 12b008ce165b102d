#include "fakeunit.h"

#include "device/device.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

FakeUnit::FakeUnit(QObject* parent)
    : QObject(parent)
{
    char name[256] = {};
    if (::openpty(&masterFd, &slaveFd, name, nullptr, nullptr) != 0) {
        masterFd = slaveFd = -1;
        return;
    }
    slavePath = QString::fromLocal8Bit(name);

    termios tio;
    for (int fd : {masterFd, slaveFd}) {
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    ::fcntl(masterFd, F_SETFL, ::fcntl(masterFd, F_GETFL) | O_NONBLOCK);

    notifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &FakeUnit::readMaster);
}

FakeUnit::~FakeUnit()
{
    if (slaveFd >= 0)
        ::close(slaveFd);
    if (masterFd >= 0)
        ::close(masterFd);
}

bool FakeUnit::attach(Device& device, int config)
{
    replyNext(ok(QStringLiteral("PAR 3, %1").arg(config)));
    QSignalSpy configured(&device, &Device::sigConfigurationChanged);
    if (!device.open(slavePath) || !configured.wait(3000))
        return false;
    clearRequests();
    return true;
}

QByteArray FakeUnit::ok(const QString& answer)
{
    return QByteArray("\x06") + answer.toUtf8() + "\r\n";
}

QByteArray FakeUnit::nak()
{
    return QByteArray("\x15\r\n");
}

void FakeUnit::replyNext(const QByteArray& bytes)
{
    queuedReplies.enqueue({bytes});
}

void FakeUnit::replyNextInPieces(const QList<QByteArray>& pieces)
{
    queuedReplies.enqueue(pieces);
}

void FakeUnit::reply(const QString& request, const QByteArray& bytes)
{
    fixedReplies.insert(request, bytes);
}

void FakeUnit::setHandler(std::function<QByteArray(const QString&)> h)
{
    handler = std::move(h);
}

void FakeUnit::unplug()
{
    if (masterFd < 0)
        return;
    notifier->setEnabled(false);
    ::close(masterFd);
    masterFd = -1;
}

void FakeUnit::send(const QByteArray& bytes)
{
    if (masterFd < 0)
        return;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(masterFd, data, size_t(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

bool FakeUnit::waitForRequests(int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (received.size() < count && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    return received.size() >= count;
}

void FakeUnit::readMaster()
{
    char buffer[4096];
    while (masterFd >= 0) {
        const ssize_t n = ::read(masterFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, int(n));
        receivedBytes.append(buffer, int(n));
    }
    int end;
    while (masterFd >= 0 && (end = pending.indexOf('\n')) >= 0) {
        const QString request = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        received.append(request);
        emit requestReceived(request);
        answer(request);
    }
}

void FakeUnit::answer(const QString& request)
{
    if (!queuedReplies.isEmpty()) {
        writePieces(queuedReplies.dequeue());
    } else if (fixedReplies.contains(request)) {
        send(fixedReplies.value(request));
    } else if (handler) {
        const QByteArray bytes = handler(request);
        if (!bytes.isEmpty())
            send(bytes);
    }
}

void FakeUnit::writePieces(QList<QByteArray> pieces)
{
    if (pieces.isEmpty())
        return;
    send(pieces.takeFirst());
    if (!pieces.isEmpty())
        QTimer::singleShot(30, this, [this, pieces] { writePieces(pieces); });
}
