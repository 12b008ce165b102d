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
        // False only when two configurations are compared and the second
        // lacks the parameter.
        bool wantedHasValue = true;
        int wantedValue = 0;
        // Command rows: the unit's line (empty when it has none) and the
        // configuration's.
        QString unitLine;
        QString wantedLine;
        // Index among the configuration's parameters or commands; -1 for a
        // row that it lacks.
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

    // Whether the configuration was read from the unit it is compared with.
    // Only then do the unit's own offsets go back into it.
    enum class Origin {
        // The configuration does not say (an export).
        Unknown,
        SameUnit,
        OtherUnit
    };

    // `scale` (may be null) converts distances to millimetres, as the
    // calibration page shows them.
    static Comparison between(const UnitConfiguration& unit, const Configuration& wanted, Curve* scale = nullptr);
    // With the origin given, for reading back a selection, which no longer
    // names its unit.
    static Comparison between(const UnitConfiguration& unit, const Configuration& wanted, Origin origin,
                              Curve* scale = nullptr);
    static Origin originOf(const UnitConfiguration& unit, const Configuration& wanted);
    // Two configurations, neither of them a unit (two files, two
    // snapshots): `a` takes the unit's side, `b` the configuration's. A
    // parameter or line that one holds and the other does not, or holds
    // otherwise, is a row; the unit's own offsets count as any value, since
    // nothing is written. Values are shown in their units by the program's
    // rules, output values only when both name the same output
    // configuration (or one alone names one).
    static Comparison ofConfigurations(const Configuration& a, const Configuration& b, Curve* scale = nullptr);

    const QVector<Row>& rows() const { return rowList; }
    bool isEmpty() const { return rowList.isEmpty(); }
    // The rows that the unit cannot be checked against are left out.
    int differenceCount() const;
    Origin origin() const { return source; }
    // Serial number and firmware of both sides, each empty when unknown.
    QString unitSerialNumber() const { return unitSerial; }
    QString unitFirmware() const { return unitVersion; }
    QString wantedSerialNumber() const { return wantedSerial; }
    QString wantedFirmware() const { return wantedVersion; }
    // Parameters and lines of the configuration that were compared.
    int comparedCount() const { return compared; }
    // Those that the unit holds already.
    int unchangedCount() const { return unchanged; }
    int count(Fit fit) const;
    // Rows that an import can write.
    int writableCount() const;

    // The configuration's parameters and lines of the chosen rows that fit,
    // in the configuration's order: a row that does not fit is never
    // written. `chosen` holds one flag per row.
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
    Origin source = Origin::Unknown;
    QString unitSerial;
    QString unitVersion;
    QString wantedSerial;
    QString wantedVersion;
    int compared = 0;
    int unchanged = 0;
};

Q_DECLARE_METATYPE(Comparison)

#endif
