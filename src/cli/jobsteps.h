#ifndef JOBSTEPS_H
#define JOBSTEPS_H

#include "cli/clioptions.h"
#include "cli/jobplan.h"
#include "store/jobrecord.h"
#include "link/device.h"
#include "runs/snapshotstore.h"
#include "unit/configuration.h"

#include <QObject>
#include <QStringList>

#include <optional>

class Comparison;
class FactoryResetRun;
class IdentityRun;
class ImportSession;
class MeasureRun;
class ParameterGetRun;
class ParameterSetRun;
class ReadRun;
class Run;
class SaveRun;
class Snapshots;

// The steps of a command's plan on one unit: the run each one starts, and
// what its end puts into the unit's record. The unit's job starts them one
// after another and ends when one fails or finds that the unit differs.
class JobSteps : public QObject
{
    Q_OBJECT

public:
    // `file` is the configuration of import, restore and verify; the record
    // belongs to the unit's job.
    JobSteps(const CliOptions& options, const std::optional<Configuration>& file, Device* device, JobRecord* record,
             QObject* parent);

    // True when the step is done at once. Otherwise its run goes on and
    // sigDone follows, unless the step ends the job with sigDiffers or
    // sigFailed.
    bool start(JobPlan::Step step);
    // The job has ended: nothing more goes into the record, and a run that
    // asks by requests of its own asks no more.
    void stop();
    // Whether the run under way asked `line` itself and says what its
    // refusal means.
    bool takesRefusal(const QString& line) const;
    // How the job ends after its last step.
    JobRecord::Result lastResult() const;
    // Into the record, whatever ended the job: the firmware that get read,
    // and what reached the unit: the rows the unit answered, the snapshot
    // kept before the first, whether the unit stored them, and how to put
    // back a unit left half old, half new.
    void noteEnd();

signals:
    void sigStage(const QString& text);
    void sigDone();
    void sigDiffers(const QStringList& details);
    void sigFailed(const QString& error);

private:
    using Step = JobPlan::Step;

    bool startRun();
    void follow(Run* started);
    void runFinished(Device::TransferResult result);
    QString failureText() const;
    void sltProgress(int done, int total);
    void identify(const UnitConfiguration& unit);
    // The unit as far as the job read it: the whole reading, or its identity.
    const UnitConfiguration& known() const;
    bool chooseSnapshot();
    // Takes the newest entry that can be restored; false (the job failed)
    // when there is none.
    bool chooseFrom(const QVector<SnapshotStore::Entry>& entries, const QString& thisStation);
    void startImport();
    void sltReview(const Comparison& comparison);
    void sltImported(Device::TransferResult result);
    bool keepSnapshot();

    CliOptions options;
    std::optional<Configuration> file;
    Device* device;
    JobRecord* record;
    Snapshots* snapshots = nullptr;
    Step step = Step::Read;
    bool stopped = false;
    // The progress last told, which the next answer seldom changes.
    int shownPercent = -1;
    QString shownStage;
    // Waits for the store's answer about this unit's snapshots.
    QMetaObject::Connection historyAnswer;
    // The step's run.
    Run* run = nullptr;
    ReadRun* readRun = nullptr;
    IdentityRun* identityRun = nullptr;
    ParameterGetRun* getRun = nullptr;
    ParameterSetRun* setRun = nullptr;
    SaveRun* saveRun = nullptr;
    FactoryResetRun* resetRun = nullptr;
    MeasureRun* measureRun = nullptr;
    ImportSession* session = nullptr;
    // The unit as read before anything changed it.
    std::optional<UnitConfiguration> reading;
    // Who the unit is, for the commands that read no more (IdentityRun::unit).
    std::optional<UnitConfiguration> identity;
    bool sessionWrote = false;
    // The unit answered a change during the job.
    bool changedUnit = false;
    // Rows of the review that were not written and count as differences.
    QStringList skipped;
};

#endif
