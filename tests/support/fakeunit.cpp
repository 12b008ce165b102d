/*
 * Plays a unit at the end of a pseudo-terminal. PtyPort delivers each complete request line to
 * lineReceived(), which records it and passes it to answer(). answer() chooses the reply in order
 * of precedence (a queued reply, an override for that line, the handler, silence, and finally the
 * SimUnit model) and writes it back through the port. The setters edit the model's UnitState by
 * copying it out, changing it and setting it back. open() points the device at this port, waits
 * until its opening requests are answered and then clears the record.
 */
#include "fakeunit.h"

#include "link/device.h"
#include "openlink.h"
#include "ptyport.h"

#include <QTest>

FakeUnit::FakeUnit(QObject* parent)
    : QObject(parent)
    , port(new PtyPort(this))
{
    // A test's unit changes only where the test or a request changes it.
    unit.setLiveValues(false);
    QString error;
    // A failed open is only reported as a warning; isValid() then returns false for the test to
    // check.
    if (!port->open(&error))
        qWarning("cannot open a pseudo-terminal: %s", qPrintable(error));
    // Raw bytes are recorded apart from whole lines, so bytesReceived() also holds bytes that
    // never formed a complete line.
    connect(port, &PtyPort::sigBytesReceived, this, [this](const QByteArray& bytes) { receivedBytes += bytes; });
    connect(port, &PtyPort::sigLineReceived, this, &FakeUnit::lineReceived);
}

FakeUnit::~FakeUnit() = default;

bool FakeUnit::isValid() const
{
    return port->isOpen();
}

QString FakeUnit::portName() const
{
    return port->slavePath();
}

bool FakeUnit::open(Device& device, int config)
{
    // Not clamped, so that a test can play a configuration the program does
    // not know.
    setValue(Par::OutputConfig, config);
    // Kept as a QPointer, so closeAt() does nothing once the device has been destroyed.
    this->device = &device;
    // Pages may ask more when the link opens; they are served first too.
    if (!openAnswered(device, portName())
        || !QTest::qWaitFor([&device] { return device.queueLength() == 0; }, 5000))
        return false;
    // Clearing only after the queue drains leaves requests() holding just what the test itself
    // causes.
    clearRequests();
    return true;
}

void FakeUnit::editState(const std::function<void(UnitState&)>& edit)
{
    // The whole state is copied out, edited and set back, so every edit goes through
    // SimUnit::setState.
    UnitState state = unit.state();
    edit(state);
    unit.setState(state);
}

void FakeUnit::setValue(int number, int value)
{
    editState([=](UnitState& state) { state.parameters[number].value = value; });
}

void FakeUnit::setParameter(int number, int minimum, int maximum, int value)
{
    editState([=](UnitState& state) {
        SimParameter& p = state.parameters[number];
        p.writable = true;
        p.minimum = minimum;
        p.maximum = maximum;
        p.value = value;
    });
}

void FakeUnit::setUserCurve(int min, int max, const QVector<QPoint>& points)
{
    editState([=](UnitState& state) {
        // Replaces curve 0 entirely, so points from an earlier call do not survive; each new point
        // then goes in through insert().
        state.curves[0] = {QStringLiteral("Test"), 32768, 120, 15, min, max, {}};
        for (const QPoint& point : points)
            state.curves[0].insert(point);
    });
}

QByteArray FakeUnit::ok(const QString& answer)
{
    // For example, ok("12") gives the ACK byte, then "12", then CR and LF.
    return QByteArray("\x06") + answer.toUtf8() + "\r\n";
}

QByteArray FakeUnit::nak()
{
    return QByteArray("\x15\r\n");
}

void FakeUnit::replyNext(const QByteArray& bytes)
{
    // A single reply is queued as a list of one piece, so both kinds go out through writePieces().
    queuedReplies.enqueue({bytes});
}

void FakeUnit::replyNextInPieces(const QList<QByteArray>& pieces)
{
    queuedReplies.enqueue(pieces);
}

void FakeUnit::reply(const QString& request, const QByteArray& bytes)
{
    // insert() replaces any earlier override for the same line, so the latest of reply, refuse,
    // ignore, hangUpAt and closeAt wins.
    overrides.insert(request, {Action::Reply, bytes});
}

void FakeUnit::refuse(const QString& request)
{
    overrides.insert(request, {Action::Refuse, {}});
}

void FakeUnit::ignore(const QString& request)
{
    overrides.insert(request, {Action::Ignore, {}});
}

void FakeUnit::hangUpAt(const QString& request)
{
    overrides.insert(request, {Action::HangUp, {}});
}

void FakeUnit::closeAt(const QString& request)
{
    overrides.insert(request, {Action::CloseLink, {}});
}

void FakeUnit::answerNormally(const QString& request)
{
    overrides.remove(request);
}

void FakeUnit::setHandler(std::function<QByteArray(const QString&)> h)
{
    handler = std::move(h);
}

void FakeUnit::unplug()
{
    port->hangUp();
}

void FakeUnit::send(const QByteArray& bytes)
{
    port->write(bytes);
}

bool FakeUnit::leaveUnread(const QByteArray& bytes)
{
    return port->leaveUnread(bytes);
}

QByteArray FakeUnit::modelAnswer(const QString& request)
{
    const std::optional<QString> line = unit.answer(request);
    // Gives a NAK when the model has no answer line for the request.
    return line ? ok(*line) : nak();
}

bool FakeUnit::waitForRequests(int count, int timeoutMs)
{
    // `received` is emptied only by clearRequests() and open(), so `count` is counted from the
    // last of those.
    return QTest::qWaitFor([this, count] { return received.size() >= count; }, timeoutMs);
}

void FakeUnit::lineReceived(const QByteArray& line)
{
    // Every byte, as the link reads them.
    const QString request = QString::fromUtf8(line.constData(), line.size());
    received.append(request);
    // Emitted before the answer goes out, so a slot connected directly can still change how this
    // very request is answered, for instance by adding an override.
    emit requestReceived(request);
    answer(request);
}

void FakeUnit::answer(const QString& request)
{
    if (!queuedReplies.isEmpty()) {
        // A queued reply is used once and answers whatever request comes next, ahead of any
        // override for that line.
        writePieces(queuedReplies.dequeue());
        return;
    }
    const auto found = overrides.constFind(request);
    // An override matches only the exact line, spaces and case included.
    if (found != overrides.constEnd()) {
        switch (found->action) {
        case Action::Reply:
            send(found->bytes);
            break;
        case Action::Refuse:
            send(nak());
            break;
        case Action::Ignore:
            break;
        case Action::HangUp:
            unplug();
            break;
        case Action::CloseLink:
            // Nothing happens when open() was never called or the device is gone.
            if (device)
                device->close();
            break;
        }
        return;
    }
    if (handler) {
        const QByteArray bytes = handler(request);
        // An empty result sends nothing, and the model is not consulted either.
        if (!bytes.isEmpty())
            send(bytes);
        return;
    }
    // Silence ranks below the handler, so a silent unit still answers through queued replies,
    // overrides and a handler.
    if (silent)
        return;
    // Only this path reaches the model, so a write changes the model's state only when no earlier
    // rule took the request.
    send(modelAnswer(request));
}

void FakeUnit::writePieces(const QList<QByteArray>& pieces)
{
    // The pause makes every piece a read of its own on the device's side.
    for (int i = 0; i < pieces.size(); ++i)
        port->write(pieces.at(i), i == 0 ? 0 : 30);
}
