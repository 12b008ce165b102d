#ifndef UNITJOB_H
#define UNITJOB_H

// src/cli: the production program's options, one job per unit, progress
// lines and the report. It uses src/runs, src/access and everything below
// them, never a widget.

#include "cli/clioptions.h"
#include "cli/jobrecord.h"
#include "link/device.h"
#include "runs/snapshotstore.h"
#include "unit/configuration.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class CmdAny;
class CmdPar;
class Comparison;
class ImportSession;
class ReadRun;
class Snapshots;

// One command on the unit at one port, from opening the port to the record
// of how it went. Every job has a device of its own, so jobs on the same
// event loop run side by side and one unit's trouble never touches another.
class UnitJob : public QObject
{
    Q_OBJECT

public:
    // `file` is the configuration of import and verify, checked already.
    UnitJob(const CliOptions& options, const QString& port, const std::optional<Configuration>& file,
            QObject* parent = nullptr);
    ~UnitJob() override;

    void start();
    // Ends the job now, as failed, with what it was doing.
    void interrupt();
    bool isDone() const { return step == Step::Done; }
    const JobRecord& record() const { return jobRecord; }
    // What the job is doing, for a progress line.
    QString stage() const { return stageText; }

signals:
    void sigStageChanged();
    void sigFinished();

private:
    enum class Step {
        Idle,
        Reading,
        Importing,
        Getting,
        Setting,
        SendingLine,
        Done
    };

    void sltRead(Device::TransferResult result);
    void sltProgress(int done, int total);
    void sltReview(const Comparison& comparison);
    void sltSessionFinished(Device::TransferResult result);
    void sltParRead(int number, int value);
    void sltLineAnswered();
    void afterReading();
    void nothingWritten();
    void exportReading();
    void nextGet();
    void nextSet();
    void sendLine(const QString& line, const QString& stage);
    bool keepSnapshot(const UnitConfiguration& unit, SnapshotStore::Reason reason);
    void identify(const UnitConfiguration& unit);
    void setStage(const QString& text);
    void succeed();
    void differ(const QStringList& details);
    void fail(const QString& error);
    void finish(JobRecord::Result result);

    CliOptions options;
    std::optional<Configuration> file;
    Device* device = nullptr;
    Snapshots* snapshots = nullptr;
    ImportSession* session = nullptr;
    ReadRun* readRun = nullptr;
    CmdPar* parCommand = nullptr;
    CmdAny* lineCommand = nullptr;
    Step step = Step::Idle;
    std::optional<UnitConfiguration> reading;
    int parameterIndex = 0;
    bool sessionWrote = false;
    QString lastMessage;
    QString stageText;
    JobRecord jobRecord;
    QElapsedTimer clock;
};

#endif
