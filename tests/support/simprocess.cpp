#include "simprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>

namespace {

// Unique among the simulators alive at one time, without any shared file:
// the process id (below 2^22 on Linux) in the upper bits and this process's
// count of simulators in the lower nine, which fits the unit's 31 bits.
QString nextSerialNumber()
{
    static quint32 started = 0;
    const quint32 process = quint32(QCoreApplication::applicationPid()) & 0x3fffffu;
    return QString::number(process << 9 | (started++ & 0x1ffu));
}

} // namespace

SimProcess::SimProcess(QObject* parent)
    : QObject(parent)
    , process(new QProcess(this))
{
    // Drained all along, so that a verbose simulator never blocks on a
    // full pipe.
    connect(process, &QProcess::readyReadStandardError, this,
            [this] { errors += process->readAllStandardError(); });
}

SimProcess::~SimProcess()
{
    if (isRunning())
        stop();
}

QString SimProcess::program()
{
    return qEnvironmentVariable("ULVARIS_SIM");
}

bool SimProcess::start(const QStringList& arguments, int timeoutMs)
{
    if (program().isEmpty())
        return false;
    QStringList options = arguments;
    const int given = options.indexOf(QStringLiteral("--serial"));
    if (given >= 0) {
        serial = options.value(given + 1);
    } else {
        serial = nextSerialNumber();
        options << QStringLiteral("--serial") << serial;
    }
    process->start(program(), options);
    if (!process->waitForStarted(timeoutMs))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!process->canReadLine()) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || !process->waitForReadyRead(left))
            return false;
    }
    port = QString::fromLocal8Bit(process->readLine()).trimmed();
    return !port.isEmpty();
}

bool SimProcess::isRunning() const
{
    return process->state() != QProcess::NotRunning;
}

qint64 SimProcess::processId() const
{
    return process->processId();
}

bool SimProcess::stop(int signalNumber, int timeoutMs)
{
    if (!isRunning())
        return false;
    ::kill(pid_t(process->processId()), signalNumber);
    if (!process->waitForFinished(timeoutMs)) {
        process->kill();
        process->waitForFinished();
        return false;
    }
    errors += process->readAllStandardError();
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}
