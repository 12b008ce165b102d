#ifndef SQLSTORE_H
#define SQLSTORE_H

#include "store/storeaddress.h"
#include "store/storedsnapshot.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class QSqlQuery;

// The database of a shared store, through Qt SQL: one connection of the
// thread that made it. The schema carries its version and is brought up to
// date when the connection opens; every statement binds its values.
class SqlStore
{
    Q_DECLARE_TR_FUNCTIONS(SqlStore)

public:
    static constexpr int schemaVersion = 1;

    // `connectionName` must be unique in the process.
    SqlStore(const StoreAddress& address, const QString& connectionName);
    ~SqlStore();
    SqlStore(const SqlStore&) = delete;
    SqlStore& operator=(const SqlStore&) = delete;

    // Connects (at most a few seconds for a server that does not answer)
    // and brings the schema up to date; false with the reason in `error`.
    bool open(QString* error);
    bool isOpen() const;
    // Drops the connection, after an error that may have broken it.
    void close();

    // Each in a transaction of its own; an item the store holds already
    // (handed over before, by this station or another) is left as it is.
    bool insertRecord(const JobRecord& record, QString* error);
    bool insertSnapshot(const StoredSnapshot& snapshot, QString* error);
    // Every record and snapshot of the serial number, from every station.
    bool history(const QString& serialNumber, StoreHistory* history, QString* error);

private:
    QSqlDatabase database() const;
    bool migrate(QString* error);
    bool begin();
    // The prepared statement, or `statement` as it is.
    bool exec(QSqlQuery& query, QString* error, const QString& statement = QString());
    bool commit(QString* error);
    bool insert(const QString& statement, const QVariantList& values, QString* error);

    StoreAddress storeAddress;
    QString connection;
};

#endif
