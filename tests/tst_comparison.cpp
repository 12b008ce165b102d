/*
 * Checks Comparison, which sets a unit's configuration against a file's (between) or one file
 * against another (ofConfigurations). The result is a list of rows, each with a fit and a text for
 * each side, plus a default choice and a selection to write. The helpers build one fixed unit of
 * nine parameter descriptions and two curve lines. From what that unit would export, they derive
 * files that change one value or the command lines. describe() flattens each row into
 * "subject|fit|unit side|file side", so data-driven cases list their expected rows as plain
 * strings in order. The compared, unchanged and difference counts are checked against the number
 * of rows.
 */
#include "link/device.h"
#include "models/curve.h"
#include "unit/comparison.h"
#include "unit/configuration.h"

#include <QLocale>
#include <QtTest>

namespace {

// The unit's two curve lines, used as its commands and as the unchanged lines of derived files.
const QString userCurve = QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,2,0,0,65535,65535");
const QString temperatureCurve = QStringLiteral("TCS 0,2,32768,5,65535,7");

ParameterInfo description(int number, const char* name, bool writable, int minimum, int maximum, int value,
                          ParameterInfo::Unit unit = ParameterInfo::None, double factor = 1.0, int decimals = 0)
{
    // Fills every field of a ParameterInfo in one call; factor 1 and 0 decimals leave a value as a
    // plain integer.
    ParameterInfo info;
    info.number = number;
    info.name = QLatin1String(name);
    info.writable = writable;
    info.minimum = minimum;
    info.maximum = maximum;
    info.value = value;
    info.unit = unit;
    info.factor = factor;
    info.decimals = decimals;
    return info;
}

UnitConfiguration unit()
{
    UnitConfiguration u;
    // The cases below rely on these values: Bus Address 1..247 (1), Averaging 1..64 (4) and DAC
    // Offset -1000..1000 (-37). Serial Number and Oscillator Voltage are read-only. Oscillator
    // Current scales by 100/65535 and shows 0 decimals.
    u.descriptions = {
        description(0, "Serial Number", false, 0, 2147483647, 24011731),
        description(1, "Bus Address", true, 1, 247, 1),
        description(5, "DAC Output", true, 0, 65535, 1234),
        description(8, "Filter Time", true, 0, 1000, 20),
        description(9, "Averaging", true, 1, 64, 4),
        description(14, "Output Lower Distance", true, 0, 65535, 6554, ParameterInfo::Millimetre, 1.0, 2),
        description(20, "DAC Offset", true, -1000, 1000, -37),
        description(21, "Oscillator Voltage", false, 0, 65535, 0),
        description(22, "Oscillator Current", true, 0, 65535, 30000, ParameterInfo::Percent, 100.0 / 65535.0),
    };
    u.commands = QStringList{userCurve, temperatureCurve};
    return u;
}

// The file that the unit above would export.
Configuration same()
{
    // The edits below use indices into this export's parameters, and the expected rows bear out
    // the order: index 0 is Bus Address, 2 Filter Time and 3 Averaging.
    return unit().configuration();
}

Configuration with(int number, int value)
{
    // Sets every parameter with this number. When none has it, appends one named "P<number>"; for
    // example, with(40, 3) adds {40, "P40", 3}.
    Configuration c = same();
    bool found = false;
    for (Configuration::Parameter& p : c.parameters) {
        if (p.number == number) {
            p.value = value;
            found = true;
        }
    }
    if (!found)
        c.parameters.append({number, QStringLiteral("P%1").arg(number), value});
    return c;
}

// A file that names the unit it was read from, as a snapshot does.
Configuration from(int serial, int number, int value)
{
    Configuration c = with(number, value);
    // The serial number goes first, as parameter 0 under its own name, so the comparison can tell
    // a file read from this unit (24011731) from one of another unit.
    c.parameters.prepend({0, QStringLiteral("Serial Number"), serial});
    return c;
}

Configuration withCommands(const QStringList& commands)
{
    Configuration c = same();
    c.commands = commands;
    return c;
}

// A row as "<subject>|<fit>|<unit side>|<file side>".
QString describe(const Comparison::Row& row)
{
    // Indexed by int(row.fit), so the names must stay in the order of Comparison::Fit's
    // enumerators; a new enumerator needs a name here.
    static const char* fits[] = {"fits", "unknown", "unit-specific", "read-only", "out of range", "not comparable"};
    return QStringLiteral("%1|%2|%3|%4").arg(row.subject(), QLatin1String(fits[int(row.fit)]), row.unitText(),
                                             row.wantedText());
}

}

class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The C locale fixes number formatting, on which expected texts such as "11.0 mA" and "46
        // %" depend.
        QLocale::setDefault(QLocale::c());
    }

    void rows_data()
    {
        QTest::addColumn<Configuration>("wanted");
        QTest::addColumn<QStringList>("expected");

        // with(1, 7) changes Bus Address. Indices 2 and 3 then change Filter Time to 100 and
        // Averaging to 8, so three rows come out in the file's order.
        Configuration three = with(1, 7);
        three.parameters[2].value = 100;
        three.parameters[3].value = 8;
        QTest::newRow("the unit's own values") << same() << QStringList();
        QTest::newRow("three changes, in the file's order")
            << three
            << QStringList{QStringLiteral("Bus Address|fits|1|7"), QStringLiteral("Filter Time|fits|20|100"),
                   QStringLiteral("Averaging|fits|4|8")};
        // The DAC output follows the measurement; it always seems to differ.
        QTest::newRow("DAC output") << with(5, 99) << QStringList();
        // A read-only parameter gives a row only when its value differs. That row is marked
        // "read-only" and is not chosen by default.
        QTest::newRow("read-only, same value") << with(21, 0) << QStringList();
        QTest::newRow("read-only, other value")
            << with(21, 5) << QStringList{QStringLiteral("Oscillator Voltage|read-only|0|5")};
        // Only says where the file comes from; never a row of its own.
        QTest::newRow("another serial number") << with(0, 1) << QStringList();
        // 65 is one above Averaging's maximum of 64; in the next case, 0 is one under Bus
        // Address's minimum of 1.
        QTest::newRow("beyond the unit's range")
            << with(9, 65) << QStringList{QStringLiteral("Averaging|out of range|4|65")};
        QTest::newRow("below the unit's range")
            << with(1, 0) << QStringList{QStringLiteral("Bus Address|out of range|1|0")};
        // The unit side stays empty, and the subject falls back to the file's name "P40".
        QTest::newRow("a parameter the unit does not have")
            << with(40, 3) << QStringList{QStringLiteral("P40|unknown||3")};
        // Only a file read from this very unit carries its own offsets back.
        QTest::newRow("the unit's own adjustment, origin unknown")
            << with(20, 3) << QStringList{QStringLiteral("DAC Offset|unit-specific|-37|3")};
        // The same offset change becomes a plain fitting row once the file names serial 24011731,
        // the unit's own; another serial, or 0, keeps it unit-specific.
        QTest::newRow("the unit's own adjustment, from this unit")
            << from(24011731, 20, 3) << QStringList{QStringLiteral("DAC Offset|fits|-37|3")};
        QTest::newRow("the unit's own adjustment, from another unit")
            << from(23999999, 20, 3) << QStringList{QStringLiteral("DAC Offset|unit-specific|-37|3")};
        // Boards without their number yet all report 0: no origin.
        QTest::newRow("the unit's own adjustment, serial number 0")
            << from(0, 20, 3) << QStringList{QStringLiteral("DAC Offset|unit-specific|-37|3")};
        // 30000 × 100/65535 ≈ 45.78 rounds to "46 %", and 65535 gives exactly 100; the raw value
        // stays in parentheses.
        QTest::newRow("a unit beside the raw value")
            << with(22, 65535) << QStringList{QStringLiteral("Oscillator Current|fits|46 % (30000)|100 % (65535)")};
        // Millimetres need the sensor's curve, which is not at hand here.
        QTest::newRow("millimetres without a curve")
            << with(14, 7000) << QStringList{QStringLiteral("Output Lower Distance|fits|6554|7000")};
        // Blanks after commas and a trailing comma give no row: the lines are compared by their
        // values, not character by character.
        QTest::newRow("curve lines as the unit writes them")
            << withCommands({QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,2, 0,0, 65535,65535,"),
                   QStringLiteral("TCS 0, 2,32768, 5,65535, 7")})
            << QStringList();
        // Curve rows summarise by size: the unit's user curve has 2 points, the file's 3.
        QTest::newRow("a longer user curve")
            << withCommands({QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,3,0,0,100,30000,65535,65535"),
                   temperatureCurve})
            << QStringList{QStringLiteral("User curve|fits|2 points|3 points")};
        // Same number of pairs but different values: both sides read "3 pairs, other values".
        QTest::newRow("other temperature values")
            << withCommands({userCurve, QStringLiteral("TCS 0,2,32768,6,65535,7")})
            << QStringList{QStringLiteral("Temperature curve|fits|3 pairs, other values|3 pairs, other values")};
        // A curve with no points still gives a row, "0 points" against the unit's 2.
        QTest::newRow("an empty user curve")
            << withCommands({QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,0"), temperatureCurve})
            << QStringList{QStringLiteral("User curve|fits|2 points|0 points")};
        // A line of neither curve kind gets a "not comparable" row with an empty unit side; rows()
        // shows it is still chosen by default.
        QTest::newRow("a line that cannot be read back")
            << withCommands({userCurve, temperatureCurve, QStringLiteral("CAL 3")})
            << QStringList{QStringLiteral("Command|not comparable||CAL 3")};
    }

    void rows()
    {
        QFETCH(Configuration, wanted);
        QFETCH(QStringList, expected);

        const Comparison comparison = Comparison::between(unit(), wanted);
        // Every compared item is either unchanged or a row, so the difference of the two counts is
        // the row count.
        QCOMPARE(comparison.comparedCount() - comparison.unchangedCount(), comparison.rows().size());

        QStringList actual;
        for (const Comparison::Row& row : comparison.rows())
            actual.append(describe(row));
        QCOMPARE(actual, expected);
        // Only rows that fit are chosen at first.
        for (int i = 0; i < comparison.rows().size(); ++i) {
            const Comparison::Fit fit = comparison.rows().at(i).fit;
            // Besides fitting rows, not-comparable command lines also start out chosen.
            QCOMPARE(comparison.defaultChoice().at(i),
                fit == Comparison::Fit::Fits || fit == Comparison::Fit::NotComparable);
        }
    }

    // Given the page's curve, distances read as the page shows them, with
    // the raw value beside.
    void millimetresWithTheCurve()
    {
        // A Curve needs a Device. The expected texts are computed from the fresh curve's scale and
        // offset rather than fixed numbers.
        Device device;
        Curve curve(&device);
        const Comparison comparison = Comparison::between(unit(), with(14, 65535), &curve);
        QCOMPARE(comparison.rows().size(), 1);
        // Two decimals, as parameter 14's description asks, with the raw value in parentheses.
        const QString unitSide = QStringLiteral("%1 mm (6554)").arg(6554 * curve.scale() + curve.offset(), 0, 'f', 2);
        QCOMPARE(comparison.rows().at(0).unitText(), unitSide);
        QCOMPARE(comparison.rows().at(0).wantedText(),
                 QStringLiteral("%1 mm (65535)").arg(65535 * curve.scale() + curve.offset(), 0, 'f', 2));
    }

    // The chosen rows go out in the file's order, each as the file has it.
    void selectionKeepsTheFilesOrder()
    {
        // The rows in file order are Bus Address 9, Filter Time 100, Averaging 8, the temperature
        // line "TCS 0,0" and "CAL 3". The user curve matches the unit and gives no row, so there
        // are 5 rows.
        Configuration wanted = with(9, 8);
        wanted.parameters[0].value = 9;
        wanted.parameters[2].value = 100;
        wanted.commands = QStringList{QStringLiteral("TCS 0,0"), QStringLiteral("CAL 3"), userCurve};
        const Comparison comparison = Comparison::between(unit(), wanted);
        QCOMPARE(comparison.rows().size(), 5);

        QVector<bool> chosen = comparison.defaultChoice();
        // Unticks Filter Time, the second row. The selection then holds parameters 1 and 9 and the
        // two differing command lines, in file order; the unchanged user curve stays out.
        chosen[1] = false;
        const Configuration selected = comparison.selection(wanted, chosen);

        QCOMPARE(selected.parameters.size(), 2);
        QCOMPARE(selected.parameters.at(0).number, 1);
        QCOMPARE(selected.parameters.at(0).value, 9);
        QCOMPARE(selected.parameters.at(1).number, 9);
        QCOMPARE(selected.commands, (QStringList{QStringLiteral("TCS 0,0"), QStringLiteral("CAL 3")}));

        // An all-false choice selects nothing and gives an empty configuration.
        const Configuration none = comparison.selection(wanted, QVector<bool>(comparison.rows().size(), false));
        QVERIFY(none.isEmpty());
    }

    // Whatever a caller asks for, a row that does not fit is never written;
    // a snapshot's offsets go back into its own unit, also when read back.
    void unfitRowsAreNeverSelected()
    {
        // Rows: DAC Offset 3 (unit-specific, since the file is from another unit), Averaging 100
        // (beyond 64) and Filter Time 30 (fits). Asking for all three still yields only Filter
        // Time.
        Configuration wanted = from(23999999, 20, 3);
        wanted.parameters.append({9, QStringLiteral("Averaging"), 100});
        wanted.parameters.append({8, QStringLiteral("Filter Time"), 30});
        const Comparison comparison = Comparison::between(unit(), wanted);
        QCOMPARE(comparison.origin(), Comparison::Origin::OtherUnit);
        QCOMPARE(comparison.rows().size(), 3);
        const Configuration selected = comparison.selection(wanted, QVector<bool>(comparison.rows().size(), true));
        QCOMPARE(selected.parameters.size(), 1);
        QCOMPARE(selected.parameters.at(0).number, 8);

        // With the unit's own serial the offset fits and is selected by default; the serial
        // parameter itself is not in the selection.
        const Comparison own = Comparison::between(unit(), from(24011731, 20, 3));
        QCOMPARE(own.origin(), Comparison::Origin::SameUnit);
        const Configuration offset = own.selection(from(24011731, 20, 3), own.defaultChoice());
        QCOMPARE(offset.parameters.size(), 1);
        QCOMPARE(offset.parameters.at(0).number, 20);
        // Read back, the selection no longer names its unit; the origin of
        // the review decides whether a differing offset counts.
        QCOMPARE(Comparison::between(unit(), offset).differenceCount(), 0);
        // Passing Origin::SameUnit makes the changed offset count as one difference. Without it,
        // the file names no unit, the offset stays unit-specific and is not counted.
        QCOMPARE(Comparison::between(unit(), offset, Comparison::Origin::SameUnit).differenceCount(), 1);
    }

    // What a history counts: values that differ, not lines that cannot be
    // checked or adjustments that stay with the unit.
    // Two configurations without a unit: rows for what either holds
    // otherwise or alone, each side in the parameter's unit where the
    // program knows it.
    void twoConfigurations_data()
    {
        QTest::addColumn<Configuration>("a");
        QTest::addColumn<Configuration>("b");
        QTest::addColumn<QStringList>("expected");

        // base is the unit's export with its own two curve lines; the other side of each case
        // varies one thing.
        const Configuration base = withCommands({userCurve, temperatureCurve});
        // The unit has no parameter 3, so with() appends it as "P3", and parameter 25 is appended
        // after it. otherOutput changes only the last entry (25) to 65535; inVoltage also sets the
        // one before it (P3) to 0.
        Configuration inCurrent = with(3, 1);
        inCurrent.parameters.append({25, QStringLiteral("Output at Lower"), 32768});
        Configuration otherOutput = inCurrent;
        otherOutput.parameters[otherOutput.parameters.size() - 1].value = 65535;
        Configuration inVoltage = otherOutput;
        inVoltage.parameters[inVoltage.parameters.size() - 2].value = 0;
        QTest::newRow("alike") << base << base << QStringList();
        QTest::newRow("a parameter") << base << with(8, 250) << QStringList{QStringLiteral("Filter Time|fits|20|250")};
        QTest::newRow("a percentage") << base << with(22, 65535)
                                      << QStringList{QStringLiteral("Oscillator Current|fits|46 % (30000)|100 % (65535)")};
        // Nothing is written: the offsets differ like any value.
        QTest::newRow("the unit's own offset") << with(20, -37) << with(20, 12)
                                               << QStringList{QStringLiteral("P20|fits|-37|12")};
        // A value that only one side holds leaves the other side's text empty.
        QTest::newRow("a parameter in A alone") << with(40, 3) << base << QStringList{QStringLiteral("P40|fits|3|")};
        QTest::newRow("a parameter in B alone") << base << with(40, 3) << QStringList{QStringLiteral("P40|fits||3")};
        // While P3 is 1 on both sides, parameter 25 shows in mA on both: 32768 as 11.0 mA and
        // 65535 as 22.0 mA. In the next case P3 differs (1 against 0), so 25 shows raw values
        // only.
        QTest::newRow("output values in the same configuration")
            << inCurrent << otherOutput << QStringList{QStringLiteral("Output at Lower|fits|11.0 mA (32768)|22.0 mA (65535)")};
        // A unit for both sides would be wrong for one of them.
        QTest::newRow("output values in other configurations")
            << inCurrent << inVoltage
            << QStringList{QStringLiteral("P3|fits|1|0"), QStringLiteral("Output at Lower|fits|32768|65535")};
        QTest::newRow("a curve point")
            << base << withCommands({QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,2,0,0,65535,60000"), temperatureCurve})
            << QStringList{QStringLiteral("User curve|fits|2 points, other values|2 points, other values")};
        QTest::newRow("the temperature curve")
            << base << withCommands({userCurve, QStringLiteral("TCS 0,2,32768,5,65535,7,65000,9")})
            << QStringList{QStringLiteral("Temperature curve|fits|3 pairs|4 pairs")};
        // A curve line that only A holds shows "none" on B's side, unlike a parameter, whose
        // missing side stays empty.
        QTest::newRow("a line in A alone")
            << base << withCommands({userCurve}) << QStringList{QStringLiteral("Temperature curve|fits|3 pairs|none")};
    }

    void twoConfigurations()
    {
        QFETCH(Configuration, a);
        QFETCH(Configuration, b);
        QFETCH(QStringList, expected);
        // Every row here counts as a difference, so the difference count, the row count and the
        // compared minus unchanged count all agree.
        const Comparison comparison = Comparison::ofConfigurations(a, b);
        QStringList rows;
        for (const Comparison::Row& row : comparison.rows())
            rows.append(describe(row));
        QCOMPARE(rows, expected);
        QCOMPARE(comparison.differenceCount(), expected.size());
        QCOMPARE(comparison.comparedCount() - comparison.unchangedCount(), expected.size());
    }

    void differenceCount()
    {
        // Three rows: Bus Address 9 (fits), DAC Offset 5 (unit-specific, no origin) and "CAL 3"
        // (not comparable). Only the first counts as a difference.
        Configuration wanted = with(20, 5);
        wanted.parameters[0].value = 9;
        wanted.commands.append(QStringLiteral("CAL 3"));
        const Comparison comparison = Comparison::between(unit(), wanted);
        QCOMPARE(comparison.rows().size(), 3);
        QCOMPARE(comparison.differenceCount(), 1);
    }
};

QTEST_MAIN(TestComparison)
#include "tst_comparison.moc"
