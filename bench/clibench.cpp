// ulvaris-clibench [--units N,N,...] [--baud B] [--runs R] [--server raw|rfc2217]
// ulvaris-clibench --dead N
// ulvaris-clibench --flood
//
// The production program on a station: N simulated units at 9600 baud, all
// doing "import --save" of a configuration that changes every setting an
// import writes and both curves. Prints, for each N, the elapsed time (and
// its ratio to one unit's), the program's CPU time per unit, its peak
// resident memory and the simulators' CPU time per unit, which they take
// from the same cores, each against its goal. Figures only; nothing here
// passes or fails on time. A run whose program ends with any status but 0,
// or after which a unit does not hold the file, is a failed run. With
// --server the units are reached through one ser2net on loopback (raw TCP
// or RFC 2217, TCP_NODELAY), whose CPU per unit is shown too.
//
// --dead N: "info" on N device server addresses that take the connection
// and never answer (RFC 2217), listed before 4 live units behind ser2net
// (raw TCP): the time from the program's start until the live units are
// done, and until all are. --flood: the program's peak resident memory for
// "info" on a raw TCP server that sends without end at loopback speed.
//
// --store N [--runs R]: N units' "import --save" with the records and
// snapshots in a PostgreSQL store (a server of the bench's own on loopback)
// against the folder of files alone, alternately: the elapsed ratio and the
// program's CPU per unit. --history N: "history" of one unit in a
// PostgreSQL store that holds N records of 1000 units: the query alone, and
// the whole program from start to end.

#include "benchsupport.h"
#include "pgcluster.h"
#include "ser2netprocess.h"
#include "simprocess.h"
#include "unitstate.h"
#include "unit/comparison.h"
#include "unit/configuration.h"
#include "unit/configurationfile.h"
#include "unit/parameternumbers.h"
#include "store/sqlstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double ratioGoal = 1.3;
constexpr double cpuGoalMs = 20.0;
constexpr double memoryGoalMiB = 40e6 / (1024.0 * 1024.0);

struct Figures
{
    // Why the run failed; empty when the program ended with status 0.
    QString failure;
    double elapsed = 0.0;
    double cpu = 0.0;
    qint64 peakKiB = 0;
};

QString statusText(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("exit status 1, a unit failed");
    case 2:
        return QStringLiteral("exit status 2, a usage error");
    case 3:
        return QStringLiteral("exit status 3, a file or report error");
    case 4:
        return QStringLiteral("exit status 4, a unit differs");
    default:
        return QStringLiteral("exit status %1").arg(status);
    }
}

// Runs the program to its end, its output into `outputFile`. The CPU time
// comes from wait4(). The peak memory does not: a child's ru_maxrss also
// holds the resident size of the process it was forked from (this one, with
// its simulators' pipes) at the exec, so the program's own VmHWM is read
// while it stands traced at its exit.
Figures run(const QStringList& arguments, const QString& outputFile)
{
    std::vector<QByteArray> storage{QFile::encodeName(Bench::cliProgram())};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    Figures figures;
    const int output = ::open(QFile::encodeName(outputFile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0) {
        figures.failure = QStringLiteral("cannot write %1").arg(outputFile);
        return figures;
    }
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls between the fork and the exec.
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(argv.front(), argv.data(), environ);
        ::_exit(127);
    }
    ::close(output);
    if (pid < 0) {
        figures.failure = QStringLiteral("cannot start %1").arg(Bench::cliProgram());
        return figures;
    }

    int status = 0;
    rusage usage {};
    bool traced = false;
    for (;;) {
        if (::wait4(pid, &status, 0, &usage) != pid) {
            figures.failure = QStringLiteral("lost the program");
            return figures;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        int passOn = 0;
        if (!traced) {
            // Stopped at the exec.
            traced = true;
            // Another exec (of a program that ULVARIS_CLI wraps) is an event
            // to go on from, not a SIGTRAP to deliver.
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                     reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            figures.peakKiB = Bench::peakResidentKiB(pid);
        } else if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
            passOn = WSTOPSIG(status);
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(intptr_t(passOn)));
    }
    figures.elapsed = clock.elapsed() / 1000.0;
    figures.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFSIGNALED(status))
        figures.failure = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    else if (!traced && WEXITSTATUS(status) == 127)
        figures.failure = QStringLiteral("cannot run %1").arg(Bench::cliProgram());
    else if (WEXITSTATUS(status) != 0)
        figures.failure = statusText(WEXITSTATUS(status));
    return figures;
}

// The last lines the program wrote, for a failed run.
QString outputTail(const QString& outputFile)
{
    QFile file(outputFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines = lines.mid(qMax(0, lines.size() - 12));
    return QStringLiteral("  ") + lines.join(QStringLiteral("\n  ")) + QLatin1Char('\n');
}

// The unit's export with every setting that an import writes moved by one
// within the unit's range, and both curves replaced, so that the import
// writes all of it and the unit accepts all of it. Left as they are: the
// sensor in use, the output configuration and the DAC test mode (which
// would change what the unit measures), and what an import never writes
// (the DAC output, which follows the measurement, and the unit's own
// offsets). Returns how many settings change, 0 on failure.
int writeChangedConfiguration(const QString& exported, const QString& path)
{
    std::optional<Configuration> configuration = ConfigurationFile::read(exported);
    if (!configuration)
        return 0;
    const UnitState unit = UnitState::factory();
    int changed = 0;
    for (Configuration::Parameter& parameter : configuration->parameters) {
        const int number = parameter.number;
        if (number == Par::ConfiguredSensor || number == Par::OutputConfig || number == Par::DacTest
            || Comparison::followsMeasurement(number) || Configuration::isUnitSpecific(number)
            || !unit.hasParameter(number) || !unit.parameters.at(number).writable)
            continue;
        const SimParameter& range = unit.parameters.at(number);
        parameter.value += parameter.value < range.maximum ? 1 : -1;
        if (parameter.value < range.minimum)
            return 0;
        ++changed;
    }
    configuration->commands = QStringList{
        QStringLiteral("DIPC 0,\"Bench\",30000,110,12,5,80,4,0,0,20000,15000,40000,35000,65535,65535"),
        QStringLiteral("TCS 0,3,20000,4,40000,5,65535,6")};
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Text)
            && ConfigurationFile::save(file, configuration->toDocument())
        ? changed
        : 0;
}

double simulatorsCpu(const std::vector<std::unique_ptr<SimProcess>>& units)
{
    double total = 0.0;
    for (const auto& unit : units)
        total += qMax(0.0, Bench::processCpuSeconds(unit->processId()));
    return total;
}

QString marked(const QString& figure, bool met)
{
    return met ? figure : figure + QLatin1Char('!');
}

// A listening socket on loopback, -1 on failure; its port in `port`.
int listenOnLoopback(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// N addresses whose servers take the connection (the system does, for a
// listener that never accepts) and never say a word, then 4 live units.
int deadServers(int count, QTextStream& out)
{
    if (Ser2NetProcess::program().isEmpty()) {
        out << "ser2net is not installed (apt-get install ser2net)\n";
        return 1;
    }
    QTemporaryDir home;
    std::vector<int> listeners;
    QStringList ports;
    for (int i = 0; i < count; ++i) {
        quint16 port = 0;
        const int fd = listenOnLoopback(&port);
        if (fd < 0) {
            out << "cannot listen on loopback\n";
            return 1;
        }
        listeners.push_back(fd);
        ports << QStringLiteral("--port") << QStringLiteral("rfc2217://127.0.0.1:%1").arg(port);
    }
    std::vector<std::unique_ptr<SimProcess>> units;
    QStringList devices;
    for (int i = 0; i < 4; ++i) {
        units.push_back(std::make_unique<SimProcess>());
        if (!units.back()->start()) {
            out << "the simulator did not start\n";
            return 1;
        }
        devices.append(units.back()->portName());
    }
    Ser2NetProcess served;
    if (!served.start(devices, Ser2NetProcess::Protocol::RawTcp)) {
        out << "ser2net did not start: " << served.errorOutput() << '\n';
        return 1;
    }
    const QStringList live = served.addresses();
    for (const QString& address : live)
        ports << QStringLiteral("--port") << address;

    const QString output = home.filePath(QStringLiteral("output.txt"));
    const QDateTime launched = QDateTime::currentDateTimeUtc();
    const QString report = home.filePath(QStringLiteral("report.jsonl"));
    const Figures figures = run(ports + QStringList{QStringLiteral("--report"), report, QStringLiteral("info")}, output);
    for (const int fd : listeners)
        ::close(fd);

    // The live units' ends, from their records: when each began and how
    // long it took.
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) {
        out << "no output\n";
        return 1;
    }
    qint64 liveDoneMs = 0;
    int liveOk = 0;
    int deadFailed = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.isEmpty())
            continue;
        const QDateTime started = QDateTime::fromString(record.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        const qint64 endMs = launched.msecsTo(started) + qint64(record.value(QStringLiteral("duration_ms")).toDouble());
        const bool ok = record.value(QStringLiteral("result")).toString() == QLatin1String("ok");
        if (live.contains(record.value(QStringLiteral("port")).toString())) {
            liveOk += ok ? 1 : 0;
            liveDoneMs = qMax(liveDoneMs, endMs);
        } else if (!ok) {
            ++deadFailed;
        }
    }
    out << QStringLiteral("ulvaris-cli info: %1 silent RFC 2217 addresses, then 4 live units (ser2net, raw TCP)\n")
               .arg(count);
    out << QStringLiteral("live units ok: %1 of 4; silent ones failed: %2 of %3\n").arg(liveOk).arg(deadFailed).arg(count);
    out << QStringLiteral("live units done after %1 s; all done after %2 s (%3)\n")
               .arg(liveDoneMs / 1000.0, 0, 'f', 2)
               .arg(figures.elapsed, 0, 'f', 2)
               .arg(figures.failure.isEmpty() ? QStringLiteral("exit status 0") : figures.failure);
    return liveOk == 4 && deadFailed == count ? 0 : 1;
}

// A raw TCP server whose unit sends without end: whatever connects gets
// bytes as fast as loopback takes them, until it goes away.
int flood(QTextStream& out)
{
    quint16 port = 0;
    const int fd = listenOnLoopback(&port);
    if (fd < 0) {
        out << "cannot listen on loopback\n";
        return 1;
    }
    std::atomic<qint64> sent {0};
    std::thread server([fd, &sent] {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0)
            return;
        const QByteArray chunk(64 * 1024, 'x');
        for (;;) {
            const ssize_t written = ::send(client, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += written;
        }
        ::close(client);
    });
    QTemporaryDir home;
    const Figures figures =
        run({QStringLiteral("--port"), QStringLiteral("tcp://127.0.0.1:%1").arg(port), QStringLiteral("info")},
            home.filePath(QStringLiteral("output.txt")));
    // Unblocks an accept that never came.
    ::shutdown(fd, SHUT_RDWR);
    server.join();
    ::close(fd);
    out << QStringLiteral("ulvaris-cli info on a raw TCP server that floods: %1 after %2 s, %3 MB sent to it, "
                          "peak %4 MiB\n")
               .arg(figures.failure.isEmpty() ? QStringLiteral("exit status 0") : figures.failure)
               .arg(figures.elapsed, 0, 'f', 2)
               .arg(sent / 1e6, 0, 'f', 0)
               .arg(figures.peakKiB / 1024.0, 0, 'f', 1);
    return 0;
}

// Fresh simulators at 9600 baud, their ports as arguments.
bool startUnits(int count, std::vector<std::unique_ptr<SimProcess>>* units, QStringList* ports)
{
    units->clear();
    ports->clear();
    for (int i = 0; i < count; ++i) {
        units->push_back(std::make_unique<SimProcess>());
        if (!units->back()->start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--serial"),
                                   QString::number(24000000 + i)}))
            return false;
        *ports << QStringLiteral("--port") << units->back()->portName();
    }
    return true;
}

// Settings and data of the bench's own, and a PostgreSQL server.
bool prepareStore(const QTemporaryDir& home, PgCluster* postgres, QTextStream& out)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QString error;
    if (postgres->create(&error))
        return true;
    out << "PostgreSQL did not start: " << error << '\n';
    return false;
}

int storeVersusFiles(int count, int runs, QTextStream& out)
{
    QTemporaryDir home;
    PgCluster postgres;
    if (!prepareStore(home, &postgres, out))
        return 1;
    const QString exported = home.filePath(QStringLiteral("factory.xml"));
    const QString changed = home.filePath(QStringLiteral("changed.xml"));
    const QString output = home.filePath(QStringLiteral("output.txt"));
    std::vector<std::unique_ptr<SimProcess>> units;
    QStringList ports;
    if (!startUnits(1, &units, &ports))
        return 1;
    if (!run({ports.at(0), ports.at(1), QStringLiteral("export"), exported}, output).failure.isEmpty()
        || writeChangedConfiguration(exported, changed) == 0) {
        out << "the configuration could not be prepared\n" << outputTail(output);
        return 1;
    }
    out << QStringLiteral("(ulvaris-cli import --save of %1 units at 9600 baud, records and snapshots kept; "
                          "the store: PostgreSQL %2 on loopback)\n")
               .arg(count)
               .arg(QFileInfo(PgCluster::binaryFolder()).dir().dirName());
    out << "run | files: elapsed s | CPU ms/unit | store: elapsed s | CPU ms/unit | store / files\n";
    out.flush();
    int stored = 0;
    for (int round = 0; round < runs; ++round) {
        Figures figures[2];
        // Alternately first, so that neither profits from the other.
        for (int turn = 0; turn < 2; ++turn) {
            const bool withStore = (turn + round) % 2 == 1;
            if (!startUnits(count, &units, &ports)) {
                out << "the simulators did not start\n";
                return 1;
            }
            QStringList arguments = ports;
            if (withStore)
                arguments << QStringLiteral("--store") << postgres.address();
            arguments << QStringLiteral("--report") << home.filePath(QStringLiteral("records.jsonl"))
                      << QStringLiteral("import") << QStringLiteral("--save") << changed;
            figures[withStore ? 1 : 0] = run(arguments, output);
            if (!figures[withStore ? 1 : 0].failure.isEmpty()) {
                out << "the import failed: " << figures[withStore ? 1 : 0].failure << '\n' << outputTail(output);
                return 1;
            }
            if (withStore)
                stored += count;
        }
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
                   .arg(round + 1, 3)
                   .arg(figures[0].elapsed, 16, 'f', 2)
                   .arg(1000.0 * figures[0].cpu / count, 11, 'f', 1)
                   .arg(figures[1].elapsed, 16, 'f', 2)
                   .arg(1000.0 * figures[1].cpu / count, 11, 'f', 1)
                   .arg(marked(QString::number(figures[1].elapsed / figures[0].elapsed, 'f', 3),
                               figures[1].elapsed / figures[0].elapsed <= 1.02),
                        13);
        out.flush();
    }
    // Not measured: the store holds every record and every snapshot.
    const int records = postgres.query(QStringLiteral("SELECT COUNT(*) FROM records")).toInt();
    const int snapshots = postgres.query(QStringLiteral("SELECT COUNT(*) FROM snapshots")).toInt();
    out << QStringLiteral("(the store holds %1 records and %2 snapshots of %3 expected each; goal: store / files <= "
                          "1.02, a figure marked ! misses it)\n")
               .arg(records)
               .arg(snapshots)
               .arg(stored);
    return records == stored && snapshots == stored ? 0 : 1;
}

int historyAmong(int total, QTextStream& out)
{
    QTemporaryDir home;
    PgCluster postgres;
    QString error;
    if (!prepareStore(home, &postgres, out))
        return 1;
    StoreAddress address;
    StoreAddress::parse(postgres.address(), &address, &error);
    {
        SqlStore schema(address, QStringLiteral("bench-schema"));
        if (!schema.open(&error)) {
            out << "the store did not open: " << error << '\n';
            return 1;
        }
    }
    // 1000 units with a share each, a record a minute, as a line's years
    // would leave them.
    const QString data = QStringLiteral(
        "'{\"command\":\"import\",\"result\":\"ok\",\"serial\":\"' || (24000000 + i % 1000) || '\",\"station\":\"line\",\"time\":\"' "
        "|| to_char(to_timestamp(1700000000 + i * 60) AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') || '\"}'");
    postgres.query(QStringLiteral("INSERT INTO records SELECT md5(i::text), (1700000000::bigint + i * 60) * 1000, "
                                  "(24000000 + i % 1000)::text, 'sn-' || (24000000 + i % 1000) || '_fw-2.4', '2.4', "
                                  "'line', 'op', 'import', 'ok', '/srv/x.xml', '', '', 0, 1, %1 "
                                  "FROM generate_series(1, %2) AS i")
                       .arg(data)
                       .arg(total));
    postgres.query(QStringLiteral("ANALYZE records"));
    const int held = postgres.query(QStringLiteral("SELECT COUNT(*) FROM records")).toInt();
    const QString serial = QStringLiteral("24000500");
    StoreHistory history;
    QVector<double> queries;
    {
        SqlStore store(address, QStringLiteral("bench-history"));
        store.open(&error);
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (!store.history(serial, &history, &error)) {
                out << "history failed: " << error << '\n';
                return 1;
            }
            queries.append(clock.nsecsElapsed() / 1e6);
        }
    }
    QVector<double> programs;
    const QString output = home.filePath(QStringLiteral("output.txt"));
    for (int i = 0; i < 11; ++i) {
        const Figures figures =
            run({QStringLiteral("--store"), postgres.address(), QStringLiteral("history"), serial}, output);
        if (!figures.failure.isEmpty()) {
            out << "ulvaris-cli history failed: " << figures.failure << '\n' << outputTail(output);
            return 1;
        }
        programs.append(figures.elapsed * 1000.0);
    }
    std::sort(queries.begin(), queries.end());
    std::sort(programs.begin(), programs.end());
    QFile listed(output);
    listed.open(QIODevice::ReadOnly);
    const int lines = listed.readAll().count('\n');
    out << QStringLiteral("history of one unit (%1 records) among %2 in PostgreSQL: the query %3 ms (median of 21, "
                          "%4 to %5); ulvaris-cli history from start to end %6 ms (median of 11, %7 to %8; goal < 50)\n")
               .arg(history.records.size())
               .arg(held)
               .arg(queries.at(queries.size() / 2), 0, 'f', 2)
               .arg(queries.first(), 0, 'f', 2)
               .arg(queries.last(), 0, 'f', 2)
               .arg(marked(QString::number(programs.at(programs.size() / 2), 'f', 1), programs.at(programs.size() / 2) < 50.0))
               .arg(programs.first(), 0, 'f', 1)
               .arg(programs.last(), 0, 'f', 1);
    return lines == history.records.size() ? 0 : 1;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Bench::locateSimulator();
    QList<int> counts{1, 16, 64};
    QString baud = QStringLiteral("9600");
    int runs = 1;
    QString server;
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--flood"))) {
        QTextStream out(stdout);
        return flood(out);
    }
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--store")) {
        QTextStream out(stdout);
        const int runs = arguments.size() == 5 && arguments.at(3) == QLatin1String("--runs") ? arguments.at(4).toInt() : 3;
        return storeVersusFiles(qMax(1, arguments.at(2).toInt()), qMax(1, runs), out);
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--history")) {
        QTextStream out(stdout);
        return historyAmong(qMax(1000, arguments.at(2).toInt()), out);
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--dead")) {
        QTextStream out(stdout);
        return deadServers(qMax(1, arguments.at(2).toInt()), out);
    }
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--units")) {
            counts.clear();
            for (const QString& count : arguments.at(i + 1).split(QLatin1Char(',')))
                counts.append(qMax(1, count.toInt()));
        } else if (arguments.at(i) == QLatin1String("--baud")) {
            baud = arguments.at(i + 1);
        } else if (arguments.at(i) == QLatin1String("--runs")) {
            runs = qMax(1, arguments.at(i + 1).toInt());
        } else if (arguments.at(i) == QLatin1String("--server")) {
            server = arguments.at(i + 1);
        }
    }
    if (!server.isEmpty() && server != QLatin1String("raw") && server != QLatin1String("rfc2217")) {
        QTextStream(stderr) << "--server takes raw or rfc2217\n";
        return 2;
    }
    if (!server.isEmpty() && Ser2NetProcess::program().isEmpty()) {
        QTextStream(stderr) << "ser2net is not installed (apt-get install ser2net)\n";
        return 1;
    }
    // Every ratio is to one unit's time.
    counts.removeAll(1);
    counts.prepend(1);

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    const QString exported = home.filePath(QStringLiteral("factory.xml"));
    const QString changed = home.filePath(QStringLiteral("changed.xml"));
    const QString output = home.filePath(QStringLiteral("output.txt"));

    QTextStream out(stdout);
    bool announced = false;
    const QString columns = server.isEmpty() ? QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
                                             : QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7\n");

    double single = 0.0;
    for (const int count : qAsConst(counts)) {
        for (int round = 0; round < runs; ++round) {
            // Fresh units each time, so that every import finds the factory
            // settings and writes all of them.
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
            // One server for the station, as a rack of units behind one
            // device server would be.
            std::unique_ptr<Ser2NetProcess> served;
            if (!server.isEmpty()) {
                served = std::make_unique<Ser2NetProcess>();
                QStringList devices;
                for (const auto& unit : units)
                    devices.append(unit->portName());
                if (!served->start(devices, server == QLatin1String("raw") ? Ser2NetProcess::Protocol::RawTcp
                                                                          : Ser2NetProcess::Protocol::Rfc2217)) {
                    out << "ser2net did not start: " << served->errorOutput() << '\n';
                    return 1;
                }
                ports.clear();
                for (const QString& address : served->addresses())
                    ports << QStringLiteral("--port") << address;
            }
            if (!announced) {
                const Figures exporting =
                    run({QStringLiteral("--port"), units.front()->portName(), QStringLiteral("export"), exported}, output);
                const int settings = exporting.failure.isEmpty() ? writeChangedConfiguration(exported, changed) : 0;
                if (settings == 0) {
                    out << "the configuration could not be prepared: "
                        << (exporting.failure.isEmpty() ? QStringLiteral("the export is unusable") : exporting.failure)
                        << '\n' << outputTail(output);
                    return 1;
                }
                out << QStringLiteral("(ulvaris-cli import --save, %1 baud: %2 settings and both curves changed; "
                                      "%3 cores%4)\n")
                           .arg(baud)
                           .arg(settings)
                           .arg(::sysconf(_SC_NPROCESSORS_ONLN))
                           .arg(server.isEmpty() ? QString()
                                                 : QStringLiteral("; through ser2net, %1").arg(
                                                       server == QLatin1String("raw") ? QStringLiteral("raw TCP")
                                                                                      : QStringLiteral("RFC 2217")));
                QString header = columns.arg(QStringLiteral("units"), QStringLiteral("elapsed s"),
                                             QStringLiteral("x one unit"), QStringLiteral("program CPU ms/unit"),
                                             QStringLiteral("program peak MiB"),
                                             QStringLiteral("simulators' CPU ms/unit"));
                QString goals = columns.arg(QStringLiteral("goals"), 5)
                                    .arg(QString(), 9)
                                    .arg(QStringLiteral("<= %1").arg(ratioGoal, 0, 'f', 2), 10)
                                    .arg(QStringLiteral("<= %1").arg(cpuGoalMs, 0, 'f', 0), 19)
                                    .arg(QStringLiteral("<= %1").arg(memoryGoalMiB, 0, 'f', 1), 16)
                                    .arg(QString(), 23);
                if (!server.isEmpty()) {
                    header = header.arg(QStringLiteral("ser2net CPU ms/unit"));
                    goals = goals.arg(QString(), 19);
                }
                out << header << goals;
                out.flush();
                announced = true;
            }

            const double simulatorsBefore = simulatorsCpu(units);
            const double serverBefore = served ? Bench::processCpuSeconds(served->processId()) : 0.0;
            const Figures figures =
                run(ports + QStringList{QStringLiteral("import"), QStringLiteral("--save"), changed}, output);
            const double simulators = simulatorsCpu(units) - simulatorsBefore;
            const double serverCpu = served ? Bench::processCpuSeconds(served->processId()) - serverBefore : 0.0;
            if (!figures.failure.isEmpty()) {
                out << count << " units: the import failed (" << figures.failure << ")\n" << outputTail(output);
                return 1;
            }
            // Not measured: every unit is to hold the file now, the settings
            // that a refused value would leave out included.
            const Figures verify = run(ports + QStringList{QStringLiteral("verify"), changed}, output);
            if (!verify.failure.isEmpty()) {
                out << count << " units: the import ended with status 0, but the units do not all hold the file ("
                    << verify.failure << ")\n" << outputTail(output);
                return 1;
            }

            if (count == 1 && round == 0)
                single = figures.elapsed;
            const double ratio = figures.elapsed / single;
            const double cpuMs = 1000.0 * figures.cpu / count;
            const double peakMiB = figures.peakKiB / 1024.0;
            QString line = columns.arg(count, 5)
                               .arg(figures.elapsed, 9, 'f', 2)
                               .arg(marked(QString::number(ratio, 'f', 2), ratio <= ratioGoal), 10)
                               .arg(marked(QString::number(cpuMs, 'f', 1), cpuMs <= cpuGoalMs), 19)
                               .arg(figures.peakKiB > 0
                                        ? marked(QString::number(peakMiB, 'f', 1), peakMiB <= memoryGoalMiB)
                                        : QStringLiteral("-"),
                                    16)
                               .arg(1000.0 * simulators / count, 23, 'f', 0);
            if (served)
                line = line.arg(1000.0 * serverCpu / count, 19, 'f', 0);
            out << line;
            out.flush();
        }
    }
    out << "(a figure marked ! misses its goal; 38.1 MiB is 40 MB; the simulators' CPU is counted in clock\n"
           " ticks of 10 ms)\n";
    return 0;
}
