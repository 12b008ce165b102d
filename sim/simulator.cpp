#include "simulator.h"

#include "options.h"
#include "ptyport.h"
#include "simlog.h"
#include "statefile.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

const char ack = '\x06';
const QByteArray nakFrame("\x15\r\n");

// Every byte of a line, a zero byte too, as a unit sees them; Qt 5's
// QString::fromUtf8(QByteArray) would stop at a zero byte, Qt 6's not.
QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

// Control bytes spelled out, as a terminal would show them.
QString printable(const QByteArray& bytes)
{
    QString shown = text(bytes);
    shown.replace(QChar(0x06), QLatin1String("[ACK]"));
    shown.replace(QChar(0x15), QLatin1String("[NAK]"));
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return shown;
}

} // namespace

Simulator::Simulator(const Options& options, QObject* parent)
    : QObject(parent)
    , unit(options.seed)
    , faults(options.faults, options.seed)
    , port(new PtyPort(this))
    , timer(new QTimer(this))
    , latencyMs(options.latencyMs)
    , lateMs(options.lateMs)
    , withLeftover(options.leftover)
    , stateFile(options.stateFile)
    , mirrorFile(options.mirrorFile)
{
    if (options.serial >= 0)
        unit.setSerialNumber(options.serial);
    if (options.targetMm >= 0.0) {
        unit.setTarget(options.targetMm, options.noiseMm, options.driftMmPerMinute);
        unit.advance(0);
    }
    unit.setParameterCount(options.parameters);
    port->setBaudRate(options.baud);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &Simulator::sltAnswerDue);
    connect(port, &PtyPort::sigLineReceived, this, &Simulator::sltLineReceived);
    clock.start();
}

bool Simulator::start(QString* error)
{
    if (!stateFile.isEmpty() && !unit.setStateFile(stateFile, error)) {
        *error = QStringLiteral("cannot load %1: %2").arg(stateFile, *error);
        return false;
    }
    if (!mirror(error))
        return false;
    if (!port->open(error))
        return false;
    // There before anyone can know the port's name, so that whoever opens it
    // finds them waiting.
    if (withLeftover) {
        const QByteArray bytes = leftover();
        qCDebug(lcTraffic).noquote() << "-> (left over)" << printable(bytes);
        if (!port->leaveUnread(bytes)) {
            *error = QStringLiteral("cannot leave bytes on the port");
            return false;
        }
    }
    return true;
}

QString Simulator::portPath() const
{
    return port->slavePath();
}

// Requests are taken in the order they come, each after the latency, as the
// unit handles them one by one. A late answer is the answer to its request,
// given when that request was taken (and what it changed, changed then), that
// only reaches the line later; it does not hold the unit up, so answers to
// later requests, a retransmission of the same request included, overtake it.
void Simulator::sltLineReceived(const QByteArray& line)
{
    // On a paced line the request is complete only once its last byte,
    // the line feed, has come through.
    const qint64 transferMs = (port->transferTime(line.size() + 1) + 999) / 1000;
    waiting.enqueue({line, clock.elapsed() + transferMs + latencyMs});
    if (!timer->isActive())
        sltAnswerDue();
}

void Simulator::sltAnswerDue()
{
    while (!waiting.isEmpty()) {
        const qint64 now = clock.elapsed();
        if (waiting.head().dueMs > now) {
            timer->start(int(waiting.head().dueMs - now));
            return;
        }
        respond(waiting.dequeue().line);
    }
}

void Simulator::respond(const QByteArray& request)
{
    const qint64 now = clock.elapsed();
    unit.advance(now - unitTimeMs);
    unitTimeMs = now;

    qCDebug(lcTraffic).noquote() << "<-" << printable(request);
    const LinkFaults::Fault fault = faults.next();
    if (fault == LinkFaults::Fault::Drop) {
        qCDebug(lcTraffic) << "   (lost)";
        return;
    }
    if (fault == LinkFaults::Fault::Nak) {
        send(nakFrame);
        return;
    }

    const quint64 revision = unit.revision();
    const std::optional<QString> answer = unit.answer(text(request));
    // Before the answer goes out: whoever got it may look at the mirror.
    QString error;
    if (unit.revision() != revision && !mirror(&error))
        qCWarning(lcSim).noquote() << error;

    QByteArray frame = nakFrame;
    if (answer) {
        QByteArray line = answer->toUtf8();
        if (fault == LinkFaults::Fault::Garbage)
            line = faults.corrupt(line);
        else if (fault == LinkFaults::Fault::Digit)
            line = faults.changeDigit(line);
        else if (fault == LinkFaults::Fault::OtherNumber)
            line = otherNumbered(request, line);
        frame = ack + line + "\r\n";
    }
    if (fault == LinkFaults::Fault::Late) {
        qCDebug(lcTraffic) << "   (late by" << lateMs << "ms)";
        QTimer::singleShot(lateMs, Qt::PreciseTimer, this, [this, frame] { send(frame); });
        return;
    }
    send(frame);
    if (fault == LinkFaults::Fault::Duplicate)
        send(frame);
}

// The unit mixed up which parameter it was asked about: the answer names a
// neighbour, either with the neighbour's own values or with those of the
// parameter asked (a write has gone to the one asked all the same).
QByteArray Simulator::otherNumbered(const QByteArray& request, const QByteArray& line)
{
    static const QRegularExpression asked(QStringLiteral("\\A\\s*(PAR|PINFO)\\s*(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbered(QStringLiteral("\\A([A-Za-z]+ )(\\d+)"));
    const QRegularExpressionMatch question = asked.match(text(request));
    if (!question.hasMatch())
        return line;
    const int other = faults.neighbour(question.captured(2).toInt(), unit.state().parameters.size());
    if (faults.pick(2) == 0) {
        const std::optional<QString> own = unit.answer(QStringLiteral("%1 %2").arg(question.captured(1)).arg(other));
        if (own)
            return own->toUtf8();
    }
    const QString answerText = text(line);
    const QRegularExpressionMatch answer = numbered.match(answerText);
    if (!answer.hasMatch())
        return line;
    return (answer.captured(1) + QString::number(other) + answerText.mid(answer.capturedEnd(2))).toUtf8();
}

// What an earlier program may have left unread when it closed the port: the
// whole answer to a parameter read, with a value of its time, the first part
// of an answer it did not wait for, or both.
QByteArray Simulator::leftover()
{
    const UnitState& state = unit.state();
    const int kind = faults.pick(3);
    QByteArray bytes;
    if (kind != 1) {
        int number = 0;
        while (!state.parameters.at(number).writable)
            number = 1 + faults.pick(Par::EndOfExport - 1);
        const SimParameter& p = state.parameters.at(number);
        const int value = p.minimum + faults.pick(qMax(1, p.maximum - p.minimum));
        bytes += ack + QStringLiteral("PAR %1, %2").arg(number).arg(value).toUtf8() + "\r\n";
    }
    if (kind != 0) {
        const QByteArray answer =
            unit.answer(QStringLiteral("PINFO %1").arg(faults.pick(state.parameters.size())))->toUtf8();
        bytes += ack + answer.left(1 + faults.pick(answer.size() - 1));
    }
    return bytes;
}

bool Simulator::mirror(QString* error)
{
    if (mirrorFile.isEmpty() || StateFile::save(unit.state(), mirrorFile, error))
        return true;
    *error = QStringLiteral("cannot write the mirror %1: %2").arg(mirrorFile, *error);
    return false;
}

void Simulator::send(const QByteArray& frame)
{
    qCDebug(lcTraffic).noquote() << "->" << printable(frame);
    const QList<QByteArray> pieces = faults.pieces(frame);
    bool first = true;
    for (const QByteArray& piece : pieces) {
        // Pauses long enough that the pieces arrive as reads of their own.
        port->write(piece, first ? 0 : 2 + int(piece.size()) % 7);
        first = false;
    }
}
