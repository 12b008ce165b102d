/*
 * Builds a private PostgreSQL cluster for tests by running the installed initdb, pg_ctl and psql
 * as child processes. create() checks the install and the folder, claims a free port, runs initdb
 * and then start(); stop() or the destructor shuts the server down. Every launch goes through
 * run(), which finds the programs with binaryFolder() and switches to the postgres user when run
 * as root. The port and folder set up by create() serve start(), address() and query().
 */
#include "pgcluster.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QVersionNumber>

#include <unistd.h>

namespace {

const QString user = QStringLiteral("ulvaris");

bool asRoot()
{
    return ::geteuid() == 0;
}

}

PgCluster::PgCluster()
    : folder(QDir::tempPath() + QStringLiteral("/ulvaris-pg-XXXXXX"))
{
}

PgCluster::~PgCluster()
{
    QString error;
    if (running)
        stop(&error);
}

QString PgCluster::binaryFolder()
{
    // The newest version that Debian installed.
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber newest;
    // Picks the highest version folder that holds bin/initdb: with "13" and "15" present it
    // returns the path ending in "15/bin". A name that is not a version parses to a null number,
    // which is never greater than the start value, so it is skipped.
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFile::exists(root.filePath(version + QStringLiteral("/bin/initdb"))) && number > newest) {
            newest = number;
            best = root.filePath(version + QStringLiteral("/bin"));
        }
    }
    return best;
}

bool PgCluster::run(const QString& program, const QStringList& arguments, QString* error) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = binaryFolder() + QLatin1Char('/') + program;
    // As root the program runs through runuser as the postgres user, which owns the folder once
    // create() has handed it over.
    if (asRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), path} + arguments);
    else
        process.start(path, arguments);
    // Fails on the two-minute timeout, a crash or a nonzero exit; the merged output then goes into
    // `error`, which must not be null.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()) + process.errorString();
        return false;
    }
    return true;
}

bool PgCluster::create(QString* error)
{
    if (binaryFolder().isEmpty()) {
        *error = QStringLiteral("PostgreSQL is not installed (Debian's postgresql package)");
        return false;
    }
    if (!folder.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // initdb and the server run as postgres, which must be able to write the folder.
    if (asRoot()) {
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), folder.path()});
        if (!chown.waitForFinished() || chown.exitCode() != 0) {
            *error = QStringLiteral("cannot give %1 to the postgres user").arg(folder.path());
            return false;
        }
    }
    // A port free now; the server takes it a moment later.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) {
        *error = probe.errorString();
        return false;
    }
    port = probe.serverPort();
    probe.close();
    // start() runs only when initdb succeeded; trust authentication lets address() and query()
    // connect without a password.
    return run(QStringLiteral("initdb"),
               {QStringLiteral("-D"), folder.filePath(QStringLiteral("data")), QStringLiteral("-U"), user,
                QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("--no-sync"),
                QStringLiteral("--no-instructions")},
               error)
        && start(error);
}

bool PgCluster::start(QString* error)
{
    // -k puts the server's socket in the temporary folder rather than a system directory; -w makes
    // pg_ctl return only once the server accepts connections.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                           "-c max_connections=200")
                                .arg(port)
                                .arg(folder.path());
    running = run(QStringLiteral("pg_ctl"),
                  {QStringLiteral("-D"), folder.filePath(QStringLiteral("data")), QStringLiteral("-o"), options,
                   QStringLiteral("-l"), folder.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                   QStringLiteral("start")},
                  error);
    return running;
}

bool PgCluster::stop(QString* error)
{
    // Cleared first, so the destructor does not try a stop again even when this one fails.
    running = false;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
               error);
}

QString PgCluster::address() const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/postgres").arg(user).arg(port);
}

QString PgCluster::query(const QString& sql) const
{
    QProcess psql;
    // -X skips any psqlrc and -A -t print bare unaligned rows, so a one-value query comes back as
    // just that value, trimmed.
    psql.start(binaryFolder() + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-h"),
                QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port), QStringLiteral("-U"), user,
                QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"), sql});
    psql.waitForFinished(30000);
    return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
}
