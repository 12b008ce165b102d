#ifndef UNITJOB_H
#define UNITJOB_H

#include "cli/clioptions.h"
#include "cli/jobplan.h"
#include "store/jobrecord.h"
#include "unit/configuration.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class Device;
class JobSteps;

// One command on the unit at one port, from opening the port to the record
// of how it went: the command's steps (JobPlan), each started once the one
// before has succeeded. Every job has a device of its own, so jobs on the
// same event loop run side by side and one unit's trouble never touches
// another.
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
    bool isDone() const { return done; }
    const JobRecord& record() const { return jobRecord; }
    // A line for the record's details after the job ended (how it was kept).
    void addDetail(const QString& line) { jobRecord.details.append(line); }
    // What the job is doing, for a progress line.
    QString stage() const { return stageText; }

signals:
    void sigStageChanged();
    void sigFinished();

private:
    // The link is open: the plan's steps begin.
    void begin();
    void next();
    void setStage(const QString& text);
    void differ(const QStringList& details);
    void fail(const QString& error);
    void finish(JobRecord::Result result);

    QVector<JobPlan::Step> plan;
    // The step under way is the one before it.
    int nextStep = 0;
    bool done = false;
    // A device server's link was asked for and is not open yet.
    bool awaitingLink = false;
    Device* device = nullptr;
    JobSteps* steps = nullptr;
    // Lines the unit sent since the last request, to tell a unit that
    // answers in another protocol from one that is silent.
    int linesHeard = 0;
    QString lastLineHeard;
    QString stageText;
    JobRecord jobRecord;
    QElapsedTimer clock;
};

#endif
