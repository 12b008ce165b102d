#ifndef TRANSFER_H
#define TRANSFER_H

#include "device/configuration.h"
#include "device/device.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class CmdAny;
class CmdPar;
class CmdPinfo;
class CmdVersion;
class Command;
class ParameterInfo;
class QSaveFile;

// Reading and writing a unit's whole configuration as chains of requests:
// each answer triggers the next request, so the event loop keeps running.
// One run at a time. An export reads and writes a file; an import writes a
// file's lines. A quiet read or write does the same for a caller that tells
// the user itself: it ends with sigFinished alone.
class Transfer : public QObject
{
    Q_OBJECT

public:
    Transfer(Device* device, QObject* parent);
    ~Transfer() override;

    void exportTo(const QString& fileName);
    void importFrom(const QString& fileName);
    // Also asks for the firmware version, which identifies the unit.
    void read();
    void write(const Configuration& configuration);
    bool isRunning() const { return run != Run::None; }
    // Whether the run puts lines into the unit (a stop leaves it half-written).
    bool isWriting() const { return run == Run::Import || run == Run::Write; }
    // Whether `command` carries this run's requests.
    bool owns(const Command* command) const;

    // The link dropped one of the run's requests or is closing. The run ends
    // at once, before the dropped command fails, so that a failure text is
    // never taken for the unit's answer; reportHalt() then tells the user,
    // once the link has announced what happened. `line` is the refused line.
    void halt(Device::TransferResult result, const QString& line = QString());
    void reportHalt();

signals:
    void sigRunning(bool running);
    void sigProgress(int done, int total);
    // Before sigFinished of a read that succeeded.
    void sigRead(const UnitConfiguration& unit);
    void sigFinished(Device::TransferResult result);
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);
    // After the end of an import that sent at least one line.
    void sigUnitWritten();

private slots:
    void sltVersionRead(const QString& version);
    void sltCmdAnyExportRead(const QString& value);
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int number, int value);
    void sltCmdAnyImportRead(const QString& value);

private:
    enum class Run {
        None,
        Export,
        Import,
        Read,
        Write
    };

    struct Report
    {
        Device::TransferResult result;
        Device::MessageLevel level;
        QString title;
        QString text;
        // A quiet run's result goes out without a message.
        bool quiet = false;
    };

    bool start(Run kind);
    bool isReading() const { return run == Run::Export || run == Run::Read; }
    void planRequests(int total);
    void countAnswer();
    void readCommands();
    void finishReading();
    void writeConfiguration();
    // Sends the next line of `pending`, or ends the run after the last.
    void writeNext();
    void failImport();
    // Ends the run and tells how: sigRunning(false), sigFinished, sigMessage.
    void finish(const Report& report);
    void end();
    void report(const Report& report);
    Report haltReport(Run kind, Device::TransferResult result, const QString& line) const;

    Device* device;
    Run run = Run::None;
    QString fileName;
    // Opened when an export starts, so that an unwritable place is known
    // before the unit is read; committed only when the file is complete.
    std::unique_ptr<QSaveFile> exportFile;
    UnitConfiguration reading;
    Configuration pending;
    // Lines of `pending` sent so far: its parameters, then its commands.
    int writeIndex = 0;
    int exportIndex = 0;
    const QStringList exportCommands{QStringLiteral("DIPC 0\n"), QStringLiteral("TCS\n")};
    CmdVersion* versionCommand = nullptr;
    CmdAny* exportAnyCommand = nullptr;
    CmdAny* importAnyCommand = nullptr;
    CmdPinfo* exportPinfoCommand = nullptr;
    CmdPar* importParCommand = nullptr;
    bool importSent = false;
    int requestsDone = 0;
    int requestsPlanned = 0;
    std::optional<Report> heldReport;
};

#endif
