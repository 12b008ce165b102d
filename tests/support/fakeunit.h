#ifndef FAKEUNIT_H
#define FAKEUNIT_H

#include "simunit.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QVector>

#include <functional>

class Device;
class PtyPort;

// A unit at the far end of a real pseudo-terminal (the simulator's port). The
// Device opens portName(); every request line it writes is recorded. By
// default the simulator's unit model answers, as a unit fresh from the
// factory would, or refuses with a NAK what it does not know; its measured
// values hold still. A test changes that, in this order of precedence: the
// next queued reply, an override for that exact request line (a reply of its
// own, a NAK, silence, a hang-up or the device closing its link), the
// handler, a unit that is silent throughout.
class FakeUnit : public QObject
{
    Q_OBJECT

public:
    explicit FakeUnit(QObject* parent = nullptr);
    ~FakeUnit() override;

    bool isValid() const;
    QString portName() const;

    // Opens the device on this unit with `config` as the output
    // configuration (parameter 3), waits until the device has read it and
    // forgets that request. False when the port did not open or the answer
    // did not arrive.
    bool open(Device& device, int config = 0);

    // What the unit remembers; edit it before the device reads what a test
    // needs to differ from the factory's unit.
    const UnitState& state() const { return unit.state(); }
    void editState(const std::function<void(UnitState&)>& edit);
    // A value as it is, even beyond the parameter's limits.
    void setValue(int number, int value);
    // A writable parameter with these limits and value; measured ones too,
    // since their values hold still here.
    void setParameter(int number, int minimum, int maximum, int value);
    // Curve 0, named "Test", with a distance range in 0.1 mm and raw points
    // (x distance, y signal).
    void setUserCurve(int min, int max, const QVector<QPoint>& points = {});

    // ACK followed by an answer line ending in CR LF.
    static QByteArray ok(const QString& answer);
    // NAK with a line end: the device only looks at complete lines.
    static QByteArray nak();

    // Answers the next request with these pieces, written one after another
    // with a short pause in between, so that they arrive as separate reads.
    void replyNext(const QByteArray& bytes);
    void replyNextInPieces(const QList<QByteArray>& pieces);

    // Overrides for every request equal to `request` (without its line end).
    void reply(const QString& request, const QByteArray& bytes);
    void refuse(const QString& request);
    void ignore(const QString& request);
    void hangUpAt(const QString& request);
    // The device that open() opened closes its link when it sends `request`.
    void closeAt(const QString& request);
    // Back to the unit model's answer for `request`.
    void answerNormally(const QString& request);

    // Whole custom behaviour: the handler answers whatever has no override;
    // an empty answer is no answer at all.
    void setHandler(std::function<QByteArray(const QString& request)> handler);
    // A unit that hears everything and answers nothing unless told to.
    void setSilent(bool silent) { this->silent = silent; }

    // Writes bytes now, behind any reply still going out, whether or not a
    // request is waiting.
    void send(const QByteArray& bytes);
    // Bytes that wait in the port before the device opens it, as an earlier
    // program's unread answer does.
    bool leaveUnread(const QByteArray& bytes);
    // What the unit model answers to `request`, framed (ACK and line, or a
    // NAK); a write changes the model as a request would.
    QByteArray modelAnswer(const QString& request);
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
    enum class Action {
        Reply,
        Refuse,
        Ignore,
        HangUp,
        CloseLink
    };
    struct Override
    {
        Action action = Action::Reply;
        QByteArray bytes;
    };

    void lineReceived(const QByteArray& line);
    void answer(const QString& request);
    void writePieces(const QList<QByteArray>& pieces);

    PtyPort* port;
    SimUnit unit;
    QPointer<Device> device;
    QStringList received;
    QByteArray receivedBytes;
    QQueue<QList<QByteArray>> queuedReplies;
    QHash<QString, Override> overrides;
    std::function<QByteArray(const QString&)> handler;
    bool silent = false;
};

#endif
