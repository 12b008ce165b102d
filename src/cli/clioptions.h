#ifndef CLIOPTIONS_H
#define CLIOPTIONS_H

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What one run of the production program is to do, from its command line.
struct CliOptions
{
    enum class Command {
        Ports,
        Info,
        Export,
        Import,
        Restore,
        Verify,
        Get,
        Set,
        Save,
        Defaults,
        Measure,
        // Two configuration files, no unit.
        Diff,
        // A unit's records and snapshots from the shared store, no unit.
        History
    };

    enum class Parse {
        Ok,
        // Help or version was asked for; the text is in `message`.
        Shown,
        // A usage error, described in `message`.
        Error
    };

    Command command = Command::Ports;
    QString commandName;
    QStringList ports;
    // The configuration file of export, import and verify; diff: A.
    QString file;
    // diff: B.
    QString otherFile;
    QString reportFile;
    QString passwordFile;
    bool snapshots = true;
    bool quiet = false;
    bool dryRun = false;
    bool verify = true;
    bool save = false;
    // Rows the unit cannot take (no such parameter, read-only, out of
    // range) still let an import count as ok; the record lists them.
    bool skipUnfit = false;
    // One JSON object per unit on standard output instead of text.
    bool json = false;
    QString station;
    QString operatorName;
    // The shared store's address as --store gave it (checked; empty: the
    // folder of files alone), and whether it was given at all (otherwise
    // the settings name it).
    QString store;
    bool storeGiven = false;
    // history: the unit's serial number.
    QString serialNumber;
    QVector<int> numbers;
    QVector<QPair<int, int>> values;
    // measure: the parameter read, how many readings or for how long, and
    // the value the mean must lie near (when `expecting`).
    int channel = 24;
    QString channelName;
    qint64 samples = 0;
    double seconds = 0.0;
    bool expecting = false;
    double expected = 0.0;
    double tolerance = 0.0;

    static Parse parse(const QStringList& arguments, CliOptions* options, QString* message);

    bool needsUnits() const
    {
        return command != Command::Ports && command != Command::Diff && command != Command::History;
    }
    // Import and restore: a configuration goes into the unit.
    bool imports() const { return command == Command::Import || command == Command::Restore; }
    // Restore picks the unit's newest snapshot.
    bool restoresLatest() const { return command == Command::Restore && file == QLatin1String("latest"); }
    // Whether the command needs the service password.
    bool needsServiceAccess() const { return command == Command::Set; }
    // The export file for one unit: {unit} and {port} replaced; "-" is
    // standard output.
    QString exportFileFor(const QString& unitKey, const QString& port) const;
};

#endif
