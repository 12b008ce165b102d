#ifndef STOREADDRESS_H
#define STOREADDRESS_H

#include <QCoreApplication>
#include <QLatin1String>
#include <QString>

// Where records and snapshots are shared: a PostgreSQL database for a plant
// ("postgresql://[USER@]HOST[:PORT]/DATABASE"), one SQLite file
// ("sqlite:PATH"), or, when none is given, this station's folder of files
// alone. A password never belongs in the address: PostgreSQL takes it from
// its own password file (~/.pgpass or PGPASSFILE, readable by its owner
// alone), so it is never on a command line, in a log or in a record.
class StoreAddress
{
    Q_DECLARE_TR_FUNCTIONS(StoreAddress)

public:
    enum class Kind { Files, Sqlite, Postgres };

    // The setting that names the store, the site's before the user's.
    static inline const QLatin1String settingsKey{"ulvaris/store"};

    // Empty text is the folder of files. False with the reason in `error`
    // for an address that is not one of the forms above.
    static bool parse(const QString& text, StoreAddress* address, QString* error);
    // The address the settings give: the site's file first.
    static QString fromSettings(const QString& siteSettingsFile);

    Kind kind() const { return storeKind; }
    bool isShared() const { return storeKind != Kind::Files; }
    QString host() const { return hostName; }
    int port() const { return portNumber; }
    QString user() const { return userName; }
    QString database() const { return databaseName; }
    // The SQLite file.
    QString path() const { return filePath; }
    // The address as written, for messages; it holds no secret.
    QString text() const;

private:
    Kind storeKind = Kind::Files;
    QString hostName;
    int portNumber = 5432;
    QString userName;
    QString databaseName;
    QString filePath;
};

#endif
