// ulvaris-clibench [--units N,N,...] [--baud B]
//
// The production program on a station: N simulated units at 9600 baud, all
// doing "import --save" of a configuration that changes every setting and
// both curves. Prints, for each N, the elapsed time (and its ratio to one
// unit's), the program's CPU time per unit and its peak resident memory.
// Figures only; nothing here passes or fails on time.

#include "benchsupport.h"
#include "simprocess.h"
#include "unit/configuration.h"
#include "unit/configurationfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Figures
{
    bool ok = false;
    double elapsed = 0.0;
    double cpu = 0.0;
    qint64 peakKiB = 0;
};

// ULVARIS_CLI, or the program built beside this one.
QString cliProgram()
{
    const QString set = qEnvironmentVariable("ULVARIS_CLI");
    if (!set.isEmpty())
        return set;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(QStringLiteral("ulvaris-cli"));
    return QFileInfo(beside).isExecutable() ? beside : here.filePath(QStringLiteral("../ulvaris-cli"));
}

// Runs the program to its end and takes its own resource use from wait4().
Figures run(const QStringList& arguments)
{
    std::vector<QByteArray> storage{QFile::encodeName(cliProgram())};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    Figures figures;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return figures;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return figures;
    figures.elapsed = clock.elapsed() / 1000.0;
    figures.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    figures.peakKiB = usage.ru_maxrss;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// The simulator's factory configuration with every setting moved by one and
// both curves replaced, so that the import writes all of it.
bool writeChangedConfiguration(const QString& exported, const QString& path)
{
    std::optional<Configuration> configuration = Configuration::fromFile(exported);
    if (!configuration)
        return false;
    for (Configuration::Parameter& parameter : configuration->parameters) {
        // Left alone: the DAC output and its test mode, the output
        // configuration and the sensor in use.
        if (parameter.number == 5 || parameter.number == 28 || parameter.number == 2 || parameter.number == 3)
            continue;
        parameter.value += parameter.value > 0 ? -1 : 1;
    }
    configuration->commands = QStringList{
        QStringLiteral("DIPC 0,\"Bench\",30000,110,12,5,80,4,0,0,20000,15000,40000,35000,65535,65535"),
        QStringLiteral("TCS 0,3,20000,4,40000,5,65535,6")};
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Text)
        && ConfigurationFile::save(file, configuration->toDocument());
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Bench::locateSimulator();
    QList<int> counts{1, 4, 16};
    QString baud = QStringLiteral("9600");
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--units")) {
            counts.clear();
            for (const QString& count : arguments.at(i + 1).split(QLatin1Char(',')))
                counts.append(count.toInt());
        } else if (arguments.at(i) == QLatin1String("--baud")) {
            baud = arguments.at(i + 1);
        }
    }

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QTextStream out(stdout);
    out << "ulvaris-cli import --save of a whole changed configuration, " << baud << " baud\n";
    out << Bench::formatRow(QStringLiteral("units"), QStringLiteral("elapsed s (x one) | CPU ms/unit | peak MiB"))
        << '\n';

    double single = 0.0;
    for (const int count : qAsConst(counts)) {
        std::vector<std::unique_ptr<SimProcess>> units;
        QStringList ports;
        for (int i = 0; i < count; ++i) {
            units.push_back(std::make_unique<SimProcess>());
            if (!units.back()->start({QStringLiteral("--baud"), baud})) {
                out << "the simulator did not start\n";
                return 1;
            }
            ports << QStringLiteral("--port") << units.back()->portName();
        }
        const QString exported = home.filePath(QStringLiteral("factory.xml"));
        const QString changed = home.filePath(QStringLiteral("changed.xml"));
        if (!run({QStringLiteral("--port"), units.front()->portName(), QStringLiteral("export"), exported}).ok
            || !writeChangedConfiguration(exported, changed)) {
            out << "the configuration could not be prepared\n";
            return 1;
        }
        const Figures figures = run(ports + QStringList{QStringLiteral("import"), QStringLiteral("--save"), changed});
        if (!figures.ok) {
            out << count << " units: the import did not succeed on every unit\n";
            return 1;
        }
        if (count == 1 || single == 0.0)
            single = figures.elapsed;
        out << Bench::formatRow(QString::number(count),
                                QStringLiteral("%1 (%2) | %3 | %4")
                                    .arg(figures.elapsed, 0, 'f', 2)
                                    .arg(figures.elapsed / single, 0, 'f', 2)
                                    .arg(1000.0 * figures.cpu / count, 0, 'f', 0)
                                    .arg(figures.peakKiB / 1024.0, 0, 'f', 1))
            << '\n';
        out.flush();
    }
    return 0;
}
