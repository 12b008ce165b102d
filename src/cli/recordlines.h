#ifndef RECORDLINES_H
#define RECORDLINES_H

#include "store/jobrecord.h"
#include "runs/parametersetrun.h"
#include "unit/comparison.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct CliOptions;
class MeasureRun;
class ParameterGetRun;
class ParameterInfo;

// What the runs found, as the lines and rows of a job's record that a
// production line reads: on the terminal, in the report and in scripts that
// parse them, so every text here stays as it is.
class RecordLines
{
public:
    // One difference: "Filter Time (8): unit 20, file 250".
    static QString rowText(const Comparison::Row& row, const QString& unitSide, const QString& otherSide);
    // The rows that differ, or all of them.
    static QStringList rowTexts(const Comparison& comparison, const QString& unitSide, const QString& otherSide,
                                bool all);
    static JobRecord::Difference difference(const Comparison::Row& row);
    // The output configuration as its range: "0 to 10 V".
    static QString outputText(int config);
    // A value with its name and, where it needs no curve, in its unit:
    // "6=25 (Board Temperature, 25 °C)"; `info` null when the unit gave no
    // description.
    static QString describedValue(int number, int value, const ParameterInfo* info);

    // info: the reading's firmware, sensor, output range and serial number,
    // as lines and as figures.
    static void info(JobRecord* record, const UnitConfiguration& unit);
    // get: one line for each number asked, in the order asked.
    static QStringList values(const QVector<int>& numbers, const ParameterGetRun& run);
    // verify: the rows that differ, as differences and as lines (none when
    // the unit holds the file).
    static QStringList verify(JobRecord* record, const Comparison& comparison);
    // import: every row of the review, written or left out with the reason.
    // Returns the left-out rows that count: the unit will not hold the file.
    static QStringList review(JobRecord* record, const Comparison& comparison);
    // import --dry-run: every row, as the unit has it and as the file would.
    static QStringList dryRun(JobRecord* record, const Comparison& comparison);
    // What the unit holds instead of what was written, read back.
    static QStringList mismatches(JobRecord* record, const Comparison& mismatches);
    // measure: the statistics as lines and figures, and whether the mean
    // lies within the tolerance (always without --expect).
    static bool measurement(JobRecord* record, const MeasureRun& run, const CliOptions& options);

    // The rows of an import that reached the unit: a parameter as "8=250",
    // a line by its command.
    static QStringList writtenRows(const Configuration& chosen, int reached);
    static QString partial(int reached, int chosen);
    // The rows of a set as the unit holds them after each write: "14=4500".
    static QStringList heldRows(const QVector<ParameterSetRun::Row>& rows);
    // How to put a unit back that was left half-written.
    static QString putBack(const QString& port, const QString& snapshot);

    // Writes the reading as an export file: a file (made whole, its folder
    // made), a pipe or device as the bytes come, or standard output ("-").
    // The record names where it went; false with the reason in `error`.
    static bool exportTo(const QString& name, const Configuration& configuration, JobRecord* record, QString* error);
};

#endif
