#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <ctime>

namespace {

qint64 statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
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
    for (const QString& candidate : {here.filePath(QStringLiteral("ulvaris-sim")),
                                     here.filePath(QStringLiteral("../ulvaris-sim"))}) {
        if (QFileInfo(candidate).isExecutable()) {
            qputenv("ULVARIS_SIM", QFileInfo(candidate).canonicalFilePath().toLocal8Bit());
            return;
        }
    }
}

double Bench::processCpuSeconds()
{
    return seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double Bench::wallSeconds()
{
    return seconds(CLOCK_MONOTONIC);
}

qint64 Bench::peakResidentKiB()
{
    return statusField("VmHWM");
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
    return QStringLiteral("%1 %2 %3").arg(name, -44).arg(value, 14).arg(note).trimmed();
}
