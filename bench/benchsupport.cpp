/*
 * Gives the benchmark its measuring aids: clock readings, figures from /proc status and stat
 * files, and the paths of the simulator and the production program found beside the running one.
 * statusField and the second processCpuSeconds parse Linux /proc text, returning -1 when a file or
 * field is missing.
 */
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <ctime>
#include <unistd.h>

namespace {

// Reads the line starting with "name:" and returns its first number, which is in kB for the VmHWM
// and VmRSS fields; pid 0 or less means this process.
qint64 statusField(const char* name, qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

double seconds(clockid_t clock)
{
    timespec ts {};
    ::clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

}

void Bench::locateSimulator()
{
    if (!qEnvironmentVariableIsEmpty("ULVARIS_SIM"))
        return;
    const QDir here(QCoreApplication::applicationDirPath());
    // Beside the program first, then one folder up; the canonical path keeps the variable usable
    // by children started from any folder.
    for (const QString& candidate : {here.filePath(QStringLiteral("ulvaris-sim")),
                                     here.filePath(QStringLiteral("../ulvaris-sim"))}) {
        if (QFileInfo(candidate).isExecutable()) {
            qputenv("ULVARIS_SIM", QFileInfo(candidate).canonicalFilePath().toLocal8Bit());
            return;
        }
    }
}

QString Bench::cliProgram()
{
    const QString set = qEnvironmentVariable("ULVARIS_CLI");
    if (!set.isEmpty())
        return set;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(QStringLiteral("ulvaris-cli"));
    // When neither is executable, the one-up path is still returned, so starting it fails later.
    return QFileInfo(beside).isExecutable() ? beside : here.filePath(QStringLiteral("../ulvaris-cli"));
}

double Bench::processCpuSeconds()
{
    return seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double Bench::processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1.0;
    // The name in parentheses may hold blanks and parentheses itself; the
    // fields after it start with the state (field 3), utime and stime are
    // fields 14 and 15.
    const QByteArray line = stat.readAll();
    // Skipping ")" and the blank puts field 3 at index 0, so field n is at index n-3: utime (14)
    // at 11 and stime (15) at 12.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1.0;
    const double ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

double Bench::wallSeconds()
{
    return seconds(CLOCK_MONOTONIC);
}

qint64 Bench::peakResidentKiB(qint64 pid)
{
    return statusField("VmHWM", pid);
}

qint64 Bench::residentKiB()
{
    return statusField("VmRSS");
}

void Bench::spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString Bench::formatRow(const QString& name, const QString& value, const QString& note)
{
    // Name left-aligned in 44 columns, value right-aligned in 14; trimmed() drops the trailing
    // blanks an empty note leaves.
    return QStringLiteral("%1 %2 %3").arg(name, -44).arg(value, 14).arg(note).trimmed();
}
