#include "simulator.h"

#include "options.h"
#include "ptyport.h"
#include "simlog.h"

#include <QTimer>

namespace {

const char ack = '\x06';
const QByteArray nakFrame("\x15\r\n");

// Control bytes spelled out, as a terminal would show them.
QString printable(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QChar(0x06), QLatin1String("[ACK]"));
    text.replace(QChar(0x15), QLatin1String("[NAK]"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

} // namespace

Simulator::Simulator(const Options& options, QObject* parent)
    : QObject(parent)
    , unit(options.seed)
    , faults(options.faults, options.seed)
    , port(new PtyPort(this))
    , timer(new QTimer(this))
    , latencyMs(options.latencyMs)
    , stateFile(options.stateFile)
{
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
    return port->open(error);
}

QString Simulator::portPath() const
{
    return port->slavePath();
}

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

    const std::optional<QString> answer = unit.answer(QString::fromUtf8(request));
    if (!answer) {
        send(nakFrame);
        return;
    }
    QByteArray line = answer->toUtf8();
    if (fault == LinkFaults::Fault::Garbage)
        line = faults.corrupt(line);
    send(ack + line + "\r\n");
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
