#ifndef PGCLUSTER_H
#define PGCLUSTER_H

#include <QString>
#include <QTemporaryDir>

// A throwaway PostgreSQL server of the test's own (Debian's postgresql
// package): a cluster made in a temporary folder, listening on a free
// loopback port with its socket in that folder, trusting local
// connections, and removed with the object. Run as root, the server runs as
// the package's "postgres" user, which is how PostgreSQL wants it.
class PgCluster
{
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Where the server's programs are; empty when PostgreSQL is not
    // installed.
    static QString binaryFolder();

    // Makes the cluster and starts it; false with the reason in `error`.
    bool create(QString* error);
    bool start(QString* error);
    bool stop(QString* error);
    // "postgresql://USER@127.0.0.1:PORT/postgres"
    QString address() const;
    // Runs a statement with psql, for a test that looks behind the program.
    QString query(const QString& sql) const;

private:
    bool run(const QString& program, const QStringList& arguments, QString* error) const;

    QTemporaryDir folder;
    int port = 0;
    bool running = false;
};

#endif
