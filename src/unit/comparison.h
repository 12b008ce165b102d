#ifndef COMPARISON_H
#define COMPARISON_H

#include "unit/configuration.h"
#include "unit/parameterinfo.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QString>
#include <QVector>

// What differs between a unit, as read, and a configuration that is to go
// into it (a file, a snapshot, or what was just written): one row for each
// parameter or line whose value would change, in the configuration's order.
class Comparison
{
    Q_DECLARE_TR_FUNCTIONS(Comparison)

public:
    enum class Kind {
        Parameter,
        Command
    };

    // Whether a row can go into the unit as it stands.
    enum class Fit {
        Fits,
        // The unit reports no such parameter.
        UnknownParameter,
        // Adjustments of the unit's own hardware, which a configuration
        // never carries from one unit to another.
        UnitSpecific,
        ReadOnly,
        // Outside the range that the unit describes; it would clamp it.
        OutOfRange,
        // A line whose effect cannot be read back from the unit.
        NotComparable
    };

    struct Row
    {
        Kind kind = Kind::Parameter;
        Fit fit = Fit::Fits;
        // Parameter rows: the number, the unit's description (a
        // default one when the unit has no such parameter) and both values.
        int number = 0;
        ParameterInfo description;
        bool unitHasValue = false;
        int unitValue = 0;
        int wantedValue = 0;
        // Command rows: the unit's line (empty when it has none) and the
        // configuration's.
        QString unitLine;
        QString wantedLine;
        // Index among the configuration's parameters or commands.
        int index = 0;

        // Whether the row should be written unless the user says otherwise.
        bool fits() const { return fit == Fit::Fits || fit == Fit::NotComparable; }
        // Whether the row is a difference that counts: the unit's own
        // offsets and lines that cannot be compared do not.
        bool differs() const { return fit != Fit::NotComparable && fit != Fit::UnitSpecific; }
        // Parameter name or what the line sets, such as "user curve".
        QString subject() const;
        // Both sides in the parameter's unit with the raw value beside it,
        // or what changes in a curve ("12 points → 15 points").
        QString unitText() const;
        QString wantedText() const;
        // Why the row is not written by default; empty when it fits.
        QString fitText() const;
    };

    static Comparison between(const UnitConfiguration& unit, const Configuration& wanted);

    const QVector<Row>& rows() const { return rowList; }
    bool isEmpty() const { return rowList.isEmpty(); }
    // The rows that the unit cannot be checked against are left out.
    int differenceCount() const;

    // The configuration's parameters and lines of the chosen rows, in the
    // configuration's order. `chosen` holds one flag per row.
    Configuration selection(const Configuration& wanted, const QVector<bool>& chosen) const;
    // One flag per row: true where the row fits.
    QVector<bool> defaultChoice() const;

    // Parameters whose value the unit drives itself and that therefore
    // always seem to differ: never compared, never written by a comparison.
    static bool followsMeasurement(int number);
    // A line as a comparison reads it: blanks after commas and trailing
    // commas change nothing of what it sets.
    static QString normalizedLine(const QString& line);

private:
    QVector<Row> rowList;
};

Q_DECLARE_METATYPE(Comparison)

#endif
