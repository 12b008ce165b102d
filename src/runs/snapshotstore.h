#ifndef SNAPSHOTSTORE_H
#define SNAPSHOTSTORE_H

#include "unit/configuration.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class SharedStore;
struct StoredSnapshot;

// Earlier states of units, kept as configuration files of the export's
// format in one folder per unit, so that any change the program made can be
// undone. Bounded: the newest files of a unit are kept, older ones removed.
// Where the site shares a store, each snapshot goes there too, and the
// unit's snapshots from every station can be listed beside this one's.
class SnapshotStore
{
    Q_DECLARE_TR_FUNCTIONS(SnapshotStore)

public:
    // What the snapshot was taken before.
    enum class Reason {
        Import,
        Restore,
        Save,
        FactoryReset,
        CopyToUser,
        // Raw parameter values written by number.
        ParameterWrite,
        TemperatureCurveClear,
        // A file in the store that this program did not name.
        Unknown
    };

    struct Entry
    {
        QString path;
        QDateTime time;
        Reason reason = Reason::Unknown;
        // Empty for a damaged or foreign file; `error` then says why.
        std::optional<Configuration> configuration;
        QString error;
        // The SHA-256 of the file as read, in hex.
        QString sha256;
        // The station that took it; empty for one of this station's files.
        QString station;
        // A snapshot of the shared store, not (or not only) a file here:
        // its name there. `path` is then empty unless the file is here too.
        QString storeUid;
    };

    static constexpr int kept = 100;

    // `root` empty: "snapshots" in the application's data folder.
    // The shared store is the program's (SharedStore::current()), if any.
    explicit SnapshotStore(const QString& root = QString());

    QString root() const { return rootPath; }
    // The folder name for a unit: its serial number and firmware version,
    // as far as it reports them, reduced to characters that are safe in a
    // file name.
    static QString unitKey(const UnitConfiguration& unit);
    QString folder(const QString& unitKey) const;

    // Stores what an export of the reading would write. The new file's path
    // goes to `path`; false with a reason in `error` when it cannot be
    // written.
    bool save(const UnitConfiguration& unit, Reason reason, QString* path, QString* error);
    // Newest first; damaged and foreign files are listed without a
    // configuration.
    QVector<Entry> list(const QString& unitKey) const;

    static QString reasonText(Reason reason);

    SharedStore* shared() const { return sharedStore; }
    void setShared(SharedStore* store) { sharedStore = store; }
    // A unit's snapshots here and those of the shared store, newest first,
    // each once: a snapshot of this station that reached the store is
    // listed as the store's, with its file.
    static QVector<Entry> merged(const QVector<Entry>& local, const QVector<StoredSnapshot>& stored,
                                 const QString& unitKey);

private:
    void prune(const QString& unitKey) const;

    QString rootPath;
    SharedStore* sharedStore = nullptr;
};

#endif
