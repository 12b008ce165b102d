#ifndef UNITJOB_H
#define UNITJOB_H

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
class CmdPinfo;
class ParameterInfo;
class CmdVersion;
class Comparison;
class ImportSession;
class MeasureRun;
class ReadRun;
class Snapshots;

// One command on the unit at one port, from opening the port to the record
// of how it went. Every job has a device of its own, so jobs on the same
// event loop run side by side and one unit's trouble never touches another.
class UnitJob : public QObject
{
    Q_OBJECT

public:
    // `file` is the configuration of import, restore and verify, checked
    // already; `fileName` and `sha256` name it in the record.
    UnitJob(const CliOptions& options, const QString& port, const std::optional<Configuration>& file,
            QObject* parent = nullptr);
    ~UnitJob() override;

    void setSource(const QString& fileName, const QString& sha256);
    void start();
    // Ends the job now, as failed, saying why and what it was doing.
    void interrupt(const QString& why);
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
        GettingVersion,
        Describing,
        Setting,
        SendingLine,
        Measuring,
        Done
    };

    void sltRead(Device::TransferResult result);
    void sltProgress(int done, int total);
    void sltReview(const Comparison& comparison);
    void sltSessionFinished(Device::TransferResult result);
    void sltParRead(int number, int value);
    void sltVersionRead(const QString& version);
    void sltLineAnswered(const QString& answer);
    void afterReading();
    void nothingWritten();
    void startSession(const Configuration& configuration);
    void restoreLatest();
    void exportReading();
    void startMeasure(const UnitConfiguration& unit);
    void sltMeasured(Device::TransferResult result);
    void startGet();
    void nextGet();
    void getDone();
    void describeNext();
    void sltPinfoRead(ParameterInfo& info);
    // Why `set` must not write: a value the unit's description does not
    // allow; empty when every value fits.
    QString unfitValues(const UnitConfiguration& unit) const;
    void nextSet();
    void sendLine(const QString& line, const QString& stage);
    bool keepSnapshot(const UnitConfiguration& unit, SnapshotStore::Reason reason);
    void identify(const UnitConfiguration& unit);
    void setStage(const QString& text);
    void succeed();
    void complete();
    void recordRows(const Comparison& comparison, bool counted);
    void differ(const QStringList& details);
    void fail(const QString& error);
    void noteWrites();
    void finish(JobRecord::Result result);

    CliOptions options;
    std::optional<Configuration> file;
    Device* device = nullptr;
    Snapshots* snapshots = nullptr;
    ImportSession* session = nullptr;
    ReadRun* readRun = nullptr;
    MeasureRun* measureRun = nullptr;
    CmdPar* parCommand = nullptr;
    CmdAny* lineCommand = nullptr;
    CmdVersion* versionCommand = nullptr;
    CmdPinfo* pinfoCommand = nullptr;
    Step step = Step::Idle;
    std::optional<UnitConfiguration> reading;
    int parameterIndex = 0;
    // `get`: every reading of each number asked for, in order.
    QVector<QVector<int>> readings;
    int strays = 0;
    // Whether the version was read since the last parameter.
    bool versionBetween = false;
    bool sessionWrote = false;
    // The unit answered a change during the job.
    bool changedUnit = false;
    // The unit answered "SAVE 1".
    bool saveAnswered = false;
    // Rows of the review that were not written and count as differences.
    QStringList skipped;
    // Lines the unit sent during the job, to tell a unit that answers in
    // another protocol from one that is silent.
    int linesHeard = 0;
    QString lastLineHeard;
    QString lastMessage;
    QString stageText;
    JobRecord jobRecord;
    QElapsedTimer clock;
};

#endif
