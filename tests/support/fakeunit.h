#ifndef FAKEUNIT_H
#define FAKEUNIT_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>

#include <functional>

class Device;
class QSocketNotifier;

// A scripted unit at the far end of a real pseudo-terminal. The Device opens
// portName(); every request line it writes is recorded, and answered by, in
// this order of precedence: the next queued reply, the reply for that exact
// request, the handler, or not at all (a silent unit).
class FakeUnit : public QObject
{
    Q_OBJECT

public:
    explicit FakeUnit(QObject* parent = nullptr);
    ~FakeUnit() override;

    bool isValid() const { return masterFd >= 0; }
    QString portName() const { return slavePath; }

    // Opens the device on this unit, answers its read of the output
    // configuration with `config` and forgets that request. False when the
    // port did not open or the answer did not arrive.
    bool attach(Device& device, int config = 0);

    // ACK followed by an answer line ending in CR LF.
    static QByteArray ok(const QString& answer);
    // NAK with a line end: the device only looks at complete lines.
    static QByteArray nak();

    // Answers the next request with these pieces, written one after another
    // with a short pause in between, so that they arrive as separate reads.
    void replyNext(const QByteArray& bytes);
    void replyNextInPieces(const QList<QByteArray>& pieces);
    // Answers every request equal to `request` (without its line feed).
    void reply(const QString& request, const QByteArray& bytes);
    void setHandler(std::function<QByteArray(const QString& request)> handler);

    // Writes bytes at once, whether or not a request is waiting.
    void send(const QByteArray& bytes);
    // Closes the far end, as when the adapter is pulled out: the device's
    // side of the pseudo-terminal is hung up.
    void unplug();

    QStringList requests() const { return received; }
    // Every byte the device wrote since the last clearRequests().
    QByteArray bytesReceived() const { return receivedBytes; }
    void clearRequests()
    {
        received.clear();
        receivedBytes.clear();
    }
    // Waits until at least `count` requests arrived in all.
    bool waitForRequests(int count, int timeoutMs = 5000);

signals:
    void requestReceived(const QString& request);

private:
    void readMaster();
    void answer(const QString& request);
    void writePieces(QList<QByteArray> pieces);

    int masterFd = -1;
    int slaveFd = -1;
    QString slavePath;
    QSocketNotifier* notifier = nullptr;
    QByteArray pending;
    QStringList received;
    QByteArray receivedBytes;
    QQueue<QList<QByteArray>> queuedReplies;
    QHash<QString, QByteArray> fixedReplies;
    std::function<QByteArray(const QString&)> handler;
};

#endif
