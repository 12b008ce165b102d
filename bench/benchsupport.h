#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

#include <QString>

// Measuring aids shared by the benchmark and soak programs.
namespace Bench {

// Points ULVARIS_SIM at the simulator built next to the programs, unless it
// is set already, so that the programs also run by hand.
void locateSimulator();

// ULVARIS_CLI, or the production program built beside the programs (or
// one folder up), so that a benchmark can also time another build of it.
QString cliProgram();

// CPU time of this process (all threads), in seconds.
double processCpuSeconds();
double wallSeconds();
// User and system CPU time of another process (all threads) from
// /proc/<pid>/stat, in seconds; -1 when it cannot be read. Its resolution is
// a clock tick, 10 ms.
double processCpuSeconds(qint64 pid);

// From /proc/self/status (or another process's), in KiB: the peak and the
// current resident size.
qint64 peakResidentKiB(qint64 pid = 0);
qint64 residentKiB();

// Runs the event loop for the given time.
void spin(int milliseconds);
// Runs the event loop until `done` holds or the time is up; false on time-out.
template <typename Predicate>
bool spinUntil(Predicate done, int timeoutMs);

QString formatRow(const QString& name, const QString& value, const QString& note = QString());

}

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

template <typename Predicate>
bool Bench::spinUntil(Predicate done, int timeoutMs)
{
    // Checked on a short timer: the event loop sleeps in between, so that
    // the waiting itself costs no CPU time.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    bool met = done();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        met = done();
        if (met || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    if (!met) {
        check.start(5);
        loop.exec();
    }
    return met;
}

#endif
