#include "simprocess.h"

#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>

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
    process->start(program(), arguments);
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
