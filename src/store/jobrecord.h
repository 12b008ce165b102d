#ifndef JOBRECORD_H
#define JOBRECORD_H

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>

#include <optional>

// How one command went on one unit: a record of the report, written the
// moment the unit's job ends.
struct JobRecord
{
    enum class Result {
        // The unit holds what it should, as read back.
        Ok,
        // Written as asked, but not read back (--no-verify).
        Unverified,
        // The unit answered everything but does not hold what it should.
        Differs,
        Failed
    };

    // One row where the unit and the file part: a parameter (number 0 or
    // more) or a line (number -1, `name` says what it sets).
    struct Difference
    {
        int number = -1;
        QString name;
        QString unitValue;
        QString fileValue;
        // Why it was not written, or why it differs; empty for a row that
        // was simply written.
        QString reason;
    };

    QString port;
    // The unit's identity as the snapshot store names it; empty when the
    // unit was never read.
    QString unit;
    QString serialNumber;
    QString firmware;
    QString command;
    Result result = Result::Failed;
    // Differences, values read, or the error, as lines of text.
    QStringList details;
    QVector<Difference> differences;
    // The configuration file or snapshot, and the SHA-256 of its bytes.
    QString file;
    QString fileSha256;
    // The snapshot kept before the unit was written, empty when none.
    QString snapshot;
    // A write that did not finish: the unit holds part of it. `written`
    // names the rows that reached the unit.
    bool partial = false;
    QStringList written;
    // Whether the unit stored what the command changed (a save answered
    // after the last change); unset for a command that changed nothing.
    std::optional<bool> saved;
    // The figures that `details` gives as text, as numbers for a program
    // that reads the report (a measurement's statistics, the unit's
    // configured sensor), in the order of the report's columns.
    QVector<QPair<QString, double>> figures;
    QString station;
    QString operatorName;
    QString programVersion;
    qint64 durationMs = 0;
    QDateTime started;

    // Names the record in a shared store, so that one handed over twice
    // is kept once. Made when the record is first kept; not in reports.
    QString uid;

    QString resultText() const;
    // The names of the figures a record may hold, in the report's order.
    static const QStringList& figureColumns();
    // The record as the report's JSON Lines give it, and back.
    QJsonObject toJson() const;
    static JobRecord fromJson(const QJsonObject& object);
};

#endif
