#ifndef JOBRECORD_H
#define JOBRECORD_H

#include <QDateTime>
#include <QString>
#include <QStringList>

// How one command went on one unit: a record of the report.
struct JobRecord
{
    enum class Result {
        Ok,
        // The unit answered everything but does not hold what it should.
        Differs,
        Failed
    };

    QString port;
    // The unit's identity as the snapshot store names it; empty when the
    // unit was never read.
    QString unit;
    QString firmware;
    QString command;
    Result result = Result::Failed;
    // Differences, values read, or the error.
    QStringList details;
    qint64 durationMs = 0;
    QDateTime started;

    QString resultText() const;
};

#endif
