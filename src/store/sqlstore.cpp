#include "store/sqlstore.h"

#include "store/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The statements that make each version of the schema from the one before.
// Only types that SQLite and PostgreSQL share; times are milliseconds since
// 1970 (UTC), truth values 0 and 1.
const QStringList versionSteps[] = {
    {
        QStringLiteral("CREATE TABLE records (uid TEXT PRIMARY KEY, time_ms BIGINT NOT NULL, serial TEXT NOT NULL, "
                       "unit TEXT NOT NULL, firmware TEXT NOT NULL, station TEXT NOT NULL, operator TEXT NOT NULL, "
                       "command TEXT NOT NULL, result TEXT NOT NULL, file TEXT NOT NULL, file_sha256 TEXT NOT NULL, "
                       "snapshot TEXT NOT NULL, partial INTEGER NOT NULL, saved INTEGER, data TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX records_serial ON records (serial, time_ms)"),
        QStringLiteral("CREATE INDEX records_file ON records (file_sha256)"),
        QStringLiteral("CREATE TABLE snapshots (uid TEXT PRIMARY KEY, time_ms BIGINT NOT NULL, serial TEXT NOT NULL, "
                       "firmware TEXT NOT NULL, unit TEXT NOT NULL, station TEXT NOT NULL, reason TEXT NOT NULL, "
                       "sha256 TEXT NOT NULL, configuration TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX snapshots_serial ON snapshots (serial, time_ms)"),
    },
};

// Any key serves, as long as every station takes the same one.
const char* const migrationLock = "SELECT pg_advisory_xact_lock(4711042)";

QString errorText(const QSqlError& error)
{
    // One line: the server's message may span several.
    return error.text().simplified();
}

}

SqlStore::SqlStore(const StoreAddress& address, const QString& connectionName)
    : storeAddress(address)
    , connection(connectionName)
{
    const bool postgres = address.kind() == StoreAddress::Kind::Postgres;
    QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                connection);
    if (postgres) {
        db.setHostName(address.host());
        db.setPort(address.port());
        db.setDatabaseName(address.database());
        if (!address.user().isEmpty())
            db.setUserName(address.user());
        // libpq finds the password in its own file; a server that does not
        // answer fails the connection after these seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=3;application_name=ulvaris"));
    } else {
        db.setDatabaseName(address.path());
        // Several programs write one file: each waits its turn.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
}

SqlStore::~SqlStore()
{
    close();
    QSqlDatabase::removeDatabase(connection);
}

QSqlDatabase SqlStore::database() const
{
    return QSqlDatabase::database(connection, false);
}

bool SqlStore::open(QString* error)
{
    QSqlDatabase db = database();
    if (db.isOpen())
        return true;
    if (!db.isValid()) {
        *error = tr("Qt's driver for %1 is not installed").arg(storeAddress.text());
        return false;
    }
    if (storeAddress.kind() == StoreAddress::Kind::Sqlite && !QFileInfo(storeAddress.path()).dir().exists()) {
        // SQLite would make the file, but not its folder: a share that is
        // not mounted is a store that is away.
        *error = tr("the folder of %1 does not exist").arg(QDir::toNativeSeparators(storeAddress.path()));
        return false;
    }
    if (!db.open()) {
        *error = errorText(db.lastError());
        qCWarning(lcStore) << "cannot open" << storeAddress.text() << *error;
        return false;
    }
    if (storeAddress.kind() == StoreAddress::Kind::Sqlite) {
        QSqlQuery pragma(db);
        // Readers do not wait for writers, and a commit survives a crash.
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    if (!migrate(error)) {
        close();
        return false;
    }
    return true;
}

bool SqlStore::isOpen() const
{
    return database().isOpen();
}

void SqlStore::close()
{
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

bool SqlStore::begin()
{
    QSqlDatabase db = database();
    if (storeAddress.kind() == StoreAddress::Kind::Sqlite) {
        // Takes the file's write lock at once: a transaction that reads
        // first and writes later could find another program holding it and
        // fail instead of waiting.
        QSqlQuery query(db);
        return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    return db.transaction();
}

bool SqlStore::commit(QString* error)
{
    QSqlDatabase db = database();
    bool committed;
    if (storeAddress.kind() == StoreAddress::Kind::Sqlite) {
        QSqlQuery query(db);
        committed = query.exec(QStringLiteral("COMMIT"));
        if (!committed)
            *error = errorText(query.lastError());
    } else {
        committed = db.commit();
        if (!committed)
            *error = errorText(db.lastError());
    }
    return committed;
}

bool SqlStore::exec(QSqlQuery& query, QString* error, const QString& statement)
{
    // PostgreSQL prepares only statements that read or change rows; the
    // schema's are run as they are, and none of them holds a value.
    if (statement.isEmpty() ? query.exec() : query.exec(statement))
        return true;
    *error = errorText(query.lastError());
    qCWarning(lcStore) << "statement failed on" << storeAddress.text() << *error;
    QSqlQuery rollback(database());
    rollback.exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool SqlStore::migrate(QString* error)
{
    QSqlDatabase db = database();
    if (!begin()) {
        *error = errorText(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    // Two stations that start on a new database at once make it once; the
    // server's notices ("already exists, skipping") are no news.
    if (storeAddress.kind() == StoreAddress::Kind::Postgres
        && (!exec(query, error, QStringLiteral("SET client_min_messages TO warning"))
            || !exec(query, error, QLatin1String(migrationLock))))
        return false;
    if (!exec(query, error, QStringLiteral("CREATE TABLE IF NOT EXISTS ulvaris_schema (version INTEGER NOT NULL)"))
        || !exec(query, error, QStringLiteral("SELECT MAX(version) FROM ulvaris_schema")))
        return false;
    const int version = query.next() ? query.value(0).toInt() : 0;
    if (version > schemaVersion) {
        *error = tr("the store was made by a newer program (its schema is version %1, this program knows %2)")
                     .arg(version)
                     .arg(schemaVersion);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    for (int step = version; step < schemaVersion; ++step) {
        for (const QString& statement : versionSteps[step]) {
            if (!exec(query, error, statement))
                return false;
        }
        if (!exec(query, error, QStringLiteral("INSERT INTO ulvaris_schema (version) VALUES (%1)").arg(step + 1)))
            return false;
        qCInfo(lcStore) << storeAddress.text() << "schema brought to version" << step + 1;
    }
    return commit(error);
}

bool SqlStore::insertRecord(const JobRecord& record, QString* error)
{
    QJsonObject data = record.toJson();
    data.insert(QStringLiteral("uid"), record.uid);
    return insert(QStringLiteral("INSERT INTO records (uid, time_ms, serial, unit, firmware, station, operator, command, "
                                 "result, file, file_sha256, snapshot, partial, saved, data) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO NOTHING"),
                  {record.uid, record.started.toMSecsSinceEpoch(), record.serialNumber, record.unit, record.firmware,
                   record.station, record.operatorName, record.command, record.resultText(), record.file,
                   record.fileSha256, record.snapshot, record.partial ? 1 : 0,
                   record.saved ? QVariant(*record.saved ? 1 : 0) : QVariant(),
                   QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))},
                  error);
}

bool SqlStore::insertSnapshot(const StoredSnapshot& snapshot, QString* error)
{
    return insert(QStringLiteral("INSERT INTO snapshots (uid, time_ms, serial, firmware, unit, station, reason, "
                                 "sha256, configuration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                 "ON CONFLICT (uid) DO NOTHING"),
                  {snapshot.uid, snapshot.time.toMSecsSinceEpoch(), snapshot.serialNumber, snapshot.firmware,
                   snapshot.unit, snapshot.station, snapshot.reason, snapshot.sha256,
                   QString::fromUtf8(snapshot.configuration)},
                  error);
}

// One item in a transaction of its own; every value is bound, none is
// written into the statement.
bool SqlStore::insert(const QString& statement, const QVariantList& values, QString* error)
{
    QSqlDatabase db = database();
    if (!begin()) {
        *error = errorText(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    query.prepare(statement);
    for (const QVariant& value : values)
        query.addBindValue(value);
    return exec(query, error) && commit(error);
}

bool SqlStore::history(const QString& serialNumber, StoreHistory* history, QString* error)
{
    *history = StoreHistory();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT data FROM records WHERE serial = ? ORDER BY time_ms DESC, uid"));
    query.addBindValue(serialNumber);
    if (!query.exec()) {
        *error = errorText(query.lastError());
        return false;
    }
    while (query.next())
        history->records.append(JobRecord::fromJson(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object()));
    query.prepare(QStringLiteral("SELECT uid, time_ms, serial, firmware, unit, station, reason, sha256, configuration "
                                 "FROM snapshots WHERE serial = ? ORDER BY time_ms DESC, uid"));
    query.addBindValue(serialNumber);
    if (!query.exec()) {
        *error = errorText(query.lastError());
        return false;
    }
    while (query.next()) {
        StoredSnapshot snapshot;
        snapshot.uid = query.value(0).toString();
        snapshot.time = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC);
        snapshot.serialNumber = query.value(2).toString();
        snapshot.firmware = query.value(3).toString();
        snapshot.unit = query.value(4).toString();
        snapshot.station = query.value(5).toString();
        snapshot.reason = query.value(6).toString();
        snapshot.sha256 = query.value(7).toString();
        snapshot.configuration = query.value(8).toString().toUtf8();
        history->snapshots.append(snapshot);
    }
    return true;
}
