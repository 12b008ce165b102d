#ifndef TRANSFER_H
#define TRANSFER_H

#include "link/device.h"
#include "unit/configuration.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class CmdAny;
class CmdPar;
class Command;
class QSaveFile;
class ReadRun;
class Run;
class UnitReader;
class WriteRun;

// Reading and writing a unit's whole configuration as chains of requests:
// each answer triggers the next request, so the event loop keeps running.
// One run at a time. An export reads the unit into a file and an import
// writes a file's lines, telling the user how it went; a read or a write run
// reports to the run object of whoever started it, and to nobody else.
class Transfer : public QObject
{
    Q_OBJECT

public:
    Transfer(Device* device, QObject* parent);
    ~Transfer() override;

    // `confirmed` reads everything a second time once the export's own
    // requests are answered.
    void exportTo(const QString& fileName, bool confirmed);
    void importFrom(const QString& fileName);
    // Confirmed, with the firmware version.
    void read(ReadRun* run);
    void write(WriteRun* run);
    bool isRunning() const { return kind != Kind::None; }
    // Whether the run puts lines into the unit (a stop leaves it half-written).
    bool isWriting() const { return kind == Kind::Import || kind == Kind::Write; }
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
    // How an export or import ended.
    void sigFinished(Device::TransferResult result);
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);
    // After the end of a run that sent at least one line of a configuration.
    void sigUnitWritten();

private slots:
    void sltReaderFinished(bool ok, const QString& error);
    void sltParRead(int number, int value);
    void sltCmdAnyImportRead(const QString& value);

private:
    enum class Kind {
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
    };

    bool start(Kind what, Run* run);
    bool isReading() const { return kind == Kind::Export || kind == Kind::Read; }
    void planRequests(int total);
    void countAnswer();
    void writeConfiguration();
    // Sends the next line of `pending`, or ends the run after the last.
    void writeNext();
    void sendLine();
    void rejectAnswer();
    // The unit answered the line being written as such a line is answered.
    void lineAnswered();
    void failImport();
    void clientGone();
    // Ends the run and tells how: sigRunning(false), then the report.
    void finish(const Report& report);
    void end();
    void report(const Report& report);
    Report haltReport(Kind what, Device::TransferResult result, const QString& line) const;

    Device* device;
    Kind kind = Kind::None;
    // The run object of a read or a write; null for an export or import.
    QPointer<Run> client;
    QString fileName;
    // Opened when an export starts, so that an unwritable place is known
    // before the unit is read; committed only when the file is complete.
    std::unique_ptr<QSaveFile> exportFile;
    UnitReader* reader = nullptr;
    Configuration pending;
    // Lines of `pending` sent so far: its parameters, then its commands.
    int writeIndex = 0;
    int rejects = 0;
    // Counts the runs started, so that a line sent again after a pause is
    // never sent into the next run.
    quint64 runs = 0;
    CmdAny* importAnyCommand = nullptr;
    CmdPar* importParCommand = nullptr;
    bool importSent = false;
    int requestsDone = 0;
    int requestsPlanned = 0;
    std::optional<Report> heldReport;
};

#endif
