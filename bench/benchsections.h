#ifndef BENCHSECTIONS_H
#define BENCHSECTIONS_H

#include "benchsupport.h"

#include <QEventLoop>
#include <QString>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Device;
class QCommandLineParser;
class QCoreApplication;

// The parts of ulvaris-bench's table. Those of the link need no widgets and
// build wherever the core does (Qt 5 and Qt 6); those of the window need the
// widgets and Qwt.
namespace Bench {

struct Section
{
    QString name;
    std::function<void(const QCommandLineParser&)> run;
};

// overhead, wire, readings, endofline, servers.
std::vector<Section> linkSections();
// parameters, plot, polling, startup; in a build without widgets each only
// says that it is left out.
std::vector<Section> windowSections();

// The application object the sections need: a QApplication where they show
// widgets.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);
// The status of a child process that a section started from this program
// (the start-up's window), when these arguments ask for one.
std::optional<int> runChild(const QStringList& arguments);

// The table's output.
QTextStream& out();
void section(const QString& title);
void row(const QString& name, const QString& value, const QString& note = QString());
QString number(double value, int decimals);

struct Sample
{
    double wall = 0.0;
    double cpu = 0.0;
};

// Measures a stretch of work that runs in the event loop.
class Stopwatch
{
public:
    Stopwatch()
        : wall(wallSeconds())
        , cpu(processCpuSeconds())
    {
    }
    Sample elapsed() const { return {wallSeconds() - wall, processCpuSeconds() - cpu}; }

private:
    double wall;
    double cpu;
};

// Runs the event loop until done() is called or the time is up. The loop
// sleeps while it waits, so the waiting adds no CPU time of its own.
class Waiter
{
public:
    void done()
    {
        finished = true;
        loop.quit();
    }

    bool wait(int timeoutMs)
    {
        if (finished)
            return true;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return finished;
    }

    bool finished = false;

private:
    QEventLoop loop;
};

// Opens the link and waits for the unit's output configuration.
bool openDevice(Device& device, const QString& port);

}

#endif
