/*
 * Runs the program named by ULVARIS_CLI as a child process whose XDG config and data folders point
 * under `home`. start() sets that environment and either feeds or withholds standard input.
 * finish() waits for the end and collects the exit code and both output streams. run() chains the
 * two for a blocking call, and callers may also call start() and finish() separately on their own
 * QProcess.
 */
#include "cliprocess.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

CliProcess::CliProcess(const QString& home)
    : home(home)
{
}

QString CliProcess::program()
{
    // Empty when the variable is unset.
    return qEnvironmentVariable("ULVARIS_CLI");
}

QProcessEnvironment CliProcess::environment() const
{
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    result.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    result.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    // Removed so that logging rules set for the test run do not change what the program writes to
    // standard error, which finish() captures.
    result.remove(QStringLiteral("QT_LOGGING_RULES"));
    return result;
}

void CliProcess::start(QProcess& process, const QStringList& arguments, const QByteArray& input) const
{
    process.setProcessEnvironment(environment());
    // A null array means no input, so the program reads end of file at once from the null device;
    // an empty but non-null array opens a pipe and closes it right away.
    if (input.isNull())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(program(), arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
}

CliProcess::Result CliProcess::finish(QProcess& process, int timeoutMs)
{
    Result result;
    // Needed so that QSignalSpy can record the ExitStatus argument of the finished signal.
    qRegisterMetaType<QProcess::ExitStatus>();
    if (process.state() != QProcess::NotRunning) {
        QSignalSpy finished(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished));
        // On timeout the process is killed and reaped, and only the error text is set; exitCode
        // stays -1.
        if (!finished.wait(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            result.err = QStringLiteral("did not end");
            return result;
        }
    }
    // A crash reports -1, the same as a process that never ran.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

CliProcess::Result CliProcess::run(const QStringList& arguments, int timeoutMs, const QByteArray& input) const
{
    QProcess process;
    start(process, arguments, input);
    if (!process.waitForStarted(5000)) {
        Result result;
        result.err = QStringLiteral("did not start");
        return result;
    }
    return finish(process, timeoutMs);
}
