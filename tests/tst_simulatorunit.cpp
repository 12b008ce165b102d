/*
 * Tests a simulated unit by sending it request lines through answer() and matching each reply
 * against whole-line regular expressions that stand for the program's answer forms. Helpers in the
 * anonymous namespace turn replies into parameter descriptions, curve readings and point lists, so
 * that tests can compare values rather than text. Each slot builds its own SimUnit, and some build
 * a second one as an untouched factory reference. Time passes only through advance(), and live
 * values are checked against formulas recomputed in the test. The state-file tests write into
 * temporary directories, after initTestCase has switched QStandardPaths into test mode.
 */
#include "commands/cmdpar.h"
#include "curveprint.h"
#include "link/device.h"
#include "livemodel.h"
#include "simcurve.h"
#include "simunit.h"
#include "unit/statistics.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

// The simulated unit's request handling, without a line in between: every
// answer must be one that the program's commands recognise, and the unit must
// keep what it is told.
namespace {

// The answer forms the program recognises: whole line, letters in any case.
const QString parForm = QStringLiteral("PAR ?(\\d+), ?(-?\\d+)");
// The count reply starts with the word in lower case; captures() ignores case anyway.
const QString parCountForm = QStringLiteral("pinfo (\\d+)");
// Groups: 1 number, 2 name, 3 access, 4 minimum, 5 maximum, 6 current value. The access group
// "R?W?" also matches an empty text, so describesEveryParameter checks it separately.
const QString pinfoForm = QStringLiteral("pinfo (\\d+),\"([^\"]*)\",\"(R?W?)\",(-?\\d+),(-?\\d+),(-?\\d+)");
// The blank after the word is optional, so both "CINFO 4" and "CINFO4" match.
const QString cinfoCountForm = QStringLiteral("CINFO ?(\\d+)");
// Groups: 1 curve number, 2 name, 3 point count, which curvesAgreeWithTheirHeaders compares with
// the DIPC reply.
const QString cinfoForm = QStringLiteral("CINFO ?(\\d+), ?\"([^\"]*)\", ?(-?\\d+)");
// Groups 3 to 8 are six header numbers; readCurve takes 3 as current, 6 and 7 as range and 8 as
// point count. Group 9 is the optional point list, for example "5000,100,60000,65000".
const QString curveForm = QStringLiteral(
    "DIPC (\\d+),\"([^\"]*)\",(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)(?:, ?((?:-?\\d+,?)*))?");
// Group 1 is the curve number ("0" in "DIPDEL 0,5000,100"), and group 2 is the list after the
// required comma, which may be empty, as in "DIPDEL 0,".
const QString pointForm = QStringLiteral("(?:DIPINS|DIPDEL) (\\d+)(?:, ?((?:-?\\d+,?)*))");
// The version reply needs only a quoted text; the test does not check what the text says.
const QString versionForm = QStringLiteral("VERSN \"([^\"]*)\"");
// Needs at least one complete pair, so "TCS 1000" cannot match.
const QString tcsForm = QStringLiteral("TCS ((?:-?\\d+, ?-?\\d+,?)+)");

// Captured texts of a whole-line match, empty when the line does not match.
QStringList captures(const QString& form, const QString& line)
{
    // The pattern is built on every call; anchoring it makes a prefix or a trailing extra fail the
    // match.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(form),
                                     QRegularExpression::CaseInsensitiveOption);
    // Only the first match is used; anchoring leaves no room for a second one.
    const QRegularExpressionMatch match = pattern.match(line);
    QStringList texts;
    // Every group, an optional one that took no part as an empty text.
    for (int group = 0; match.hasMatch() && group <= pattern.captureCount(); ++group)
        texts.append(match.captured(group));
    // On no match the list is empty, so callers' value(n) gives an empty text and toInt() gives 0.
    return texts;
}

// A refused request (empty optional) becomes a fixed marker text, so QCOMPARE prints it and the
// named forms above do not match it.
QString ask(SimUnit& unit, const QString& request)
{
    return unit.answer(request).value_or(QStringLiteral("<NAK>"));
}

// "y,x,y,x,..." into points (x distance, y signal).
QVector<QPoint> points(const QString& list)
{
    // SkipEmptyParts drops the empty text after a trailing comma, as in "5000,100,".
    const QStringList parts = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVector<QPoint> result;
    // Pairs are read as y then x, so "5000,100,60000,65000" gives (100,5000) and (65000,60000); a
    // last odd element is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        result.append(QPoint(parts.at(i + 1).toInt(), parts.at(i).toInt()));
    return result;
}

// One PINFO reply; left default-constructed, with empty access, when the reply did not match.
struct Description
{
    QString name;
    QString access;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

// The number is not checked against the reply's own number group; describesEveryParameter does
// that.
Description describe(SimUnit& unit, int number)
{
    const QStringList c = captures(pinfoForm, ask(unit, QStringLiteral("PINFO %1").arg(number)));
    if (c.isEmpty())
        return {};
    // Order follows the struct fields: name, access, minimum, maximum, value.
    return {c.at(2), c.at(3), c.at(4).toInt(), c.at(5).toInt(), c.at(6).toInt()};
}

// One DIPC reply, with x as raw distance 0..65535 and y as signal.
struct CurveReading
{
    QString name;
    int current = 0;
    int min = 0;
    int max = 0;
    // Starts at -1 so a reply that failed to parse differs from a curve with zero points.
    int count = -1;
    QVector<QPoint> points;

    // Maps raw 0..65535 linearly onto min..max, which are in tenths of a millimetre; with min 10
    // and max 400, x 65535 gives 40.0 mm and x 0 gives 1.0 mm.
    double millimetres(int x) const { return (min + double(max - min) * x / 65535.0) / 10.0; }
    // Inverse of millimetres(): with min 10 and max 400, 20.5 mm gives (205 - 10) * 65535 / 390 =
    // 32767.5.
    double raw(double mm) const { return (mm * 10.0 - min) * 65535.0 / (max - min); }
    // Piecewise linear through the points and flat beyond both ends; points must not be empty.
    // With (100,5000) and (65000,60000), x 32550 gives 5000 + 32450 * 55000 / 64900 = 32500.
    double signalAt(double x) const
    {
        if (x <= points.first().x())
            return points.first().y();
        for (int i = 1; i < points.size(); ++i) {
            // Points are taken in order, so this relies on strictly rising x, which
            // curvesAgreeWithTheirHeaders checks for the unit's curves.
            if (x <= points.at(i).x()) {
                const QPoint a = points.at(i - 1);
                const QPoint b = points.at(i);
                return a.y() + (x - a.x()) * (b.y() - a.y()) / double(b.x() - a.x());
            }
        }
        return points.last().y();
    }
};

// An unmatched line gives the default reading, with count -1 and no points.
CurveReading readCurve(const QString& line)
{
    const QStringList c = captures(curveForm, line);
    if (c.isEmpty())
        return {};
    // Group 9 is an empty text when the optional list is absent, which gives an empty point
    // vector.
    return {c.at(2), c.at(3).toInt(), c.at(6).toInt(), c.at(7).toInt(), c.at(8).toInt(), points(c.at(9))};
}

// The value is group 2 of the reply; a refused or odd reply reads as 0.
int readPar(SimUnit& unit, int number)
{
    return captures(parForm, ask(unit, QStringLiteral("PAR %1").arg(number))).value(2).toInt();
}

// The reply is discarded, so a refused write goes unnoticed here; tests that need the reply use
// ask().
void writePar(SimUnit& unit, int number, int value)
{
    unit.answer(QStringLiteral("PAR %1, %2").arg(number).arg(value));
}

} // namespace

// Slots run in declaration order, but each slot builds fresh units, so no slot depends on another.
class TestSimulatorUnit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // From here on QStandardPaths resolves to test-specific locations for the whole run.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Request forms

    void answersHaveTheProgramsForms_data()
    {
        // Each row pairs a request with the form its reply must match in full.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("form");
        QTest::newRow("parameter read") << "PAR 3" << parForm;
        // The write form answers in the same PAR form as a read.
        QTest::newRow("parameter write") << "PAR 14, 1000" << parForm;
        QTest::newRow("parameter write, lower case, no blank") << "par 14,1000" << parForm;
        QTest::newRow("negative write") << "PAR 20, -30" << parForm;
        QTest::newRow("parameter count") << "PINFO" << parCountForm;
        QTest::newRow("first description") << "PINFO 0" << pinfoForm;
        QTest::newRow("millimetre description") << "PINFO 24" << pinfoForm;
        QTest::newRow("curve count") << "CINFO" << cinfoCountForm;
        QTest::newRow("user curve name") << "CINFO 0" << cinfoForm;
        QTest::newRow("stored curve name") << "CINFO 2" << cinfoForm;
        QTest::newRow("empty user curve") << "DIPC 0" << curveForm;
        QTest::newRow("stored curve") << "DIPC 1" << curveForm;
        QTest::newRow("curve write") << "DIPC 0,\"Mine\",30000,12000,350,10,400,2,5000,100,60000,65000" << curveForm;
        // Teaching into the empty user curve at distance 1000 replies with the updated point list.
        QTest::newRow("teach") << "DIPINS 1000" << pointForm;
        QTest::newRow("delete from an empty curve") << "DIPDEL 1000" << pointForm;
        QTest::newRow("version") << "VERSN" << versionForm;
        QTest::newRow("temperature curve") << "TCS" << tcsForm;
        QTest::newRow("temperature curve write") << "TCS 0,10,32768,5,65535,-3" << tcsForm;
        QTest::newRow("temperature curve clear") << "TCS 0,0" << tcsForm;
        // The generic command takes any line; a printable one is what a user sees.
        QTest::newRow("save") << "SAVE 1" << "[ -~]+";
        QTest::newRow("defaults") << "DEFLT" << "[ -~]+";
    }

    // The reply must first exist, since a refusal is an empty optional, and then match the whole
    // form.
    void answersHaveTheProgramsForms()
    {
        QFETCH(QString, request);
        QFETCH(QString, form);
        SimUnit unit;
        const std::optional<QString> answer = unit.answer(request);
        QVERIFY2(answer, qPrintable(request));
        QVERIFY2(!captures(form, *answer).isEmpty(), qPrintable(*answer));
    }

    // Each row must be refused outright rather than answered with error text.
    void rejectsWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("empty line") << "";
        QTest::newRow("unknown word") << "HELLO";
        QTest::newRow("parameter without number") << "PAR";
        QTest::newRow("parameter number no number") << "PAR x";
        QTest::newRow("parameter beyond the last") << "PAR 40";
        // The value does not fit an int, so it is refused rather than clamped.
        QTest::newRow("value too big for the unit") << "PAR 14, 99999999999";
        QTest::newRow("trailing text") << "PAR 14, 5 x";
        QTest::newRow("description beyond the last") << "PINFO 40";
        QTest::newRow("curve beyond the last") << "CINFO 4";
        QTest::newRow("curve read beyond the last") << "DIPC 4";
        // Stored curves (number above 0) are read-only; only curve 0 takes a DIPC write.
        QTest::newRow("write of a stored curve") << "DIPC 1,\"Mine\",30000,12000,350,10,400,0";
        // The count says 3 but only one pair follows.
        QTest::newRow("point count not matching") << "DIPC 0,\"Mine\",30000,12000,350,10,400,3,5000,100";
        // Header fields 6 and 7 (min and max) are both 400, which is an empty range.
        QTest::newRow("empty range") << "DIPC 0,\"Mine\",30000,12000,350,400,400,0";
        // The pair is y 5000 and x 70000, and the x lies beyond 65535.
        QTest::newRow("distance out of raw range") << "DIPC 0,\"Mine\",30000,12000,350,10,400,1,5000,70000";
        QTest::newRow("teach beyond raw range") << "DIPINS 65536";
        QTest::newRow("teach negative") << "DIPINS -1";
        QTest::newRow("half a temperature pair") << "TCS 1000";
        // The first value of a temperature pair is a signal, limited to 0..65535.
        QTest::newRow("temperature signal out of range") << "TCS 70000,5";
        QTest::newRow("save without argument") << "SAVE";
        QTest::newRow("save something else") << "SAVE 2";
    }

    // Comparing with an empty optional fails both for a reply and for a different value type.
    void rejectsWhatItDoesNotKnow()
    {
        QFETCH(QString, request);
        SimUnit unit;
        QCOMPARE(unit.answer(request), std::optional<QString>());
    }

    // Parameters

    void describesEveryParameter()
    {
        SimUnit unit;
        // A missing or odd reply reads as count 0, which fails the next check.
        const int count = captures(parCountForm, ask(unit, QStringLiteral("PINFO"))).value(1).toInt();
        // The configuration export reads descriptions up to parameter 33.
        QVERIFY(count > 33);
        for (int n = 0; n < count; ++n) {
            const QStringList c = captures(pinfoForm, ask(unit, QStringLiteral("PINFO %1").arg(n)));
            QVERIFY2(!c.isEmpty(), qPrintable(QString::number(n)));
            QCOMPARE(c.at(1).toInt(), n);
            QVERIFY(!c.at(2).isEmpty());
            QVERIFY(c.at(3) == QLatin1String("R") || c.at(3) == QLatin1String("RW"));
            // Together with the next check this keeps each value within minimum (group 4) and
            // maximum (group 5), inclusive.
            QVERIFY(c.at(4).toInt() <= c.at(6).toInt());
            QVERIFY(c.at(6).toInt() <= c.at(5).toInt());
        }
        // One past the last number must be refused.
        QCOMPARE(unit.answer(QStringLiteral("PINFO %1").arg(count)), std::optional<QString>());
    }

    void spareParametersExtendTheSet()
    {
        // Kept at the factory count, as a reference for descriptions and defaults.
        SimUnit factory;
        SimUnit unit;
        // Extra parameters are added after the factory set.
        unit.setParameterCount(200);
        QCOMPARE(captures(parCountForm, ask(unit, QStringLiteral("PINFO"))).value(1).toInt(), 200);
        // The factory set comes first, unchanged.
        for (int n : {0, 14, 33, 39})
            QCOMPARE(ask(unit, QStringLiteral("PINFO %1").arg(n)), ask(factory, QStringLiteral("PINFO %1").arg(n)));
        // The last extra parameter is writable.
        const Description spare = describe(unit, 199);
        QCOMPARE(spare.access, QStringLiteral("RW"));
        QCOMPARE(unit.answer(QStringLiteral("PINFO 200")), std::optional<QString>());

        writePar(unit, 150, 77);
        QCOMPARE(readPar(unit, 150), 77);
        // DEFLT resets extra parameters to 0 and factory ones to their factory values.
        QVERIFY(unit.answer(QStringLiteral("DEFLT")));
        QCOMPARE(readPar(unit, 150), 0);
        QCOMPARE(readPar(unit, 14), readPar(factory, 14));

        // Never fewer than the factory set.
        unit.setParameterCount(10);
        // Asking for 10 after 200 still reports 200, so the count never goes down.
        QCOMPARE(captures(parCountForm, ask(unit, QStringLiteral("PINFO"))).value(1).toInt(), 200);
    }

    void parameterReadsAgreeWithDescriptions()
    {
        SimUnit unit;
        Device device;
        // CmdPar is the program's own parser for PAR replies; it needs a Device to be constructed.
        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        const int count = captures(parCountForm, ask(unit, QStringLiteral("PINFO"))).value(1).toInt();
        for (int n = 0; n < count; ++n) {
            read.clear();
            const QString answer = ask(unit, QStringLiteral("PAR %1").arg(n));
            // The reply to a plain read must be accepted by the command before it is processed.
            QVERIFY2(command.matches(answer), qPrintable(answer));
            command.process(answer);
            // Each processed reply must emit exactly one read signal, carrying the number and the
            // value.
            QCOMPARE(read.count(), 1);
            QCOMPARE(read.at(0).at(0).toInt(), n);
            // The value from PAR must equal the value field of the PINFO reply.
            QCOMPARE(read.at(0).at(1).toInt(), describe(unit, n).value);
        }
    }

    // Each row writes a value to a writable parameter and expects it clamped to that parameter's
    // described range.
    void writesKeepWithinLimits_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("value");
        QTest::newRow("distance inside") << 14 << 1234;
        QTest::newRow("distance above the maximum") << 15 << 70000;
        QTest::newRow("distance below the minimum") << 16 << -1;
        QTest::newRow("norm temperature below the minimum") << 18 << -500;
        QTest::newRow("negative DAC offset") << 20 << -30;
        QTest::newRow("cable resistance") << 30 << 420;
        // Parameter 2 selects a curve; 9 is above its described maximum.
        QTest::newRow("curve in use above the last") << 2 << 9;
    }

    void writesKeepWithinLimits()
    {
        QFETCH(int, number);
        QFETCH(int, value);
        SimUnit unit;
        const Description d = describe(unit, number);
        QCOMPARE(d.access, QStringLiteral("RW"));
        // For example, 70000 on a parameter with maximum 65535 is expected back as 65535.
        const int expected = std::clamp(value, d.minimum, d.maximum);

        Device device;
        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        // The reply to the write already carries the value that was kept, clamped.
        command.process(ask(unit, QStringLiteral("PAR %1, %2").arg(number).arg(value)));
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(0).at(1).toInt(), expected);
        // A later read and the description's value must agree with the write's reply.
        QCOMPARE(readPar(unit, number), expected);
        QCOMPARE(describe(unit, number).value, expected);
    }

    void readOnlyWritesKeepTheValue_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("serial number") << 0;
        QTest::newRow("sensor resistance") << 10;
        QTest::newRow("distance") << 24;
        QTest::newRow("last parameter") << 39;
        // Parameter 5 is read-only unless parameter 28 is set (see
        // dacHoldsWrittenValueInTestMode).
        QTest::newRow("DAC output outside its test mode") << 5;
    }

    void readOnlyWritesKeepTheValue()
    {
        QFETCH(int, number);
        SimUnit unit;
        const int before = readPar(unit, number);
        // Writing before + 7 must echo the parameter number and the unchanged value.
        const QStringList c = captures(parForm, ask(unit, QStringLiteral("PAR %1, %2").arg(number).arg(before + 7)));
        QCOMPARE(c.value(1).toInt(), number);
        QCOMPARE(c.value(2).toInt(), before);
        QCOMPARE(readPar(unit, number), before);
    }

    void dacHoldsWrittenValueInTestMode()
    {
        SimUnit unit;
        // Setting parameter 28 to 1 makes parameter 5 take writes.
        writePar(unit, 28, 1);
        writePar(unit, 5, 12345);
        // Five seconds pass, and the written value must survive them.
        unit.advance(5000);
        QCOMPARE(readPar(unit, 5), 12345);

        // The offset is written before leaving test mode, and once test mode ends parameter 5
        // follows parameter 29 plus that offset.
        writePar(unit, 20, 40);
        writePar(unit, 28, 0);
        QCOMPARE(readPar(unit, 5), readPar(unit, 29) + 40);
    }

    // Live values

    void distanceDriftsThroughTheRange()
    {
        // 180 one-second steps give three simulated minutes.
        SimUnit unit;
        int lowest = 65535;
        int highest = 0;
        for (int second = 0; second < 180; ++second) {
            unit.advance(1000);
            const int distance = readPar(unit, 24);
            // Every reading must stay in the raw distance range.
            QVERIFY(distance >= 0 && distance <= 65535);
            lowest = std::min(lowest, distance);
            highest = std::max(highest, distance);
        }
        // Slowly, but through most of the range.
        QVERIFY2(highest - lowest > 65535 / 2, qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
    }

    // A target held at a distance reads as that distance, spread by the
    // noise asked for, and moves by the drift.
    void targetHoldsWithNoiseAndDrift()
    {
        SimUnit unit;
        // Arguments as the test uses them: distance in mm, spread (standard deviation in mm),
        // drift.
        unit.setTarget(20.0, 0.1, 0.0);
        auto millimetres = [&unit] {
            // Raw parameter 24 is converted to millimetres through the curve in use in the unit's
            // state.
            return LiveModel::activeCurve(unit.state()).toMillimetres(readPar(unit, 24));
        };
        Statistics still;
        // 4000 samples at 50 ms keep the mean and spread within 0.01 mm of the values set.
        for (int i = 0; i < 4000; ++i) {
            unit.advance(50);
            still.add(millimetres());
        }
        QVERIFY2(qAbs(still.mean() - 20.0) < 0.01, qPrintable(QString::number(still.mean())));
        QVERIFY2(qAbs(still.standardDeviation() - 0.1) < 0.01, qPrintable(QString::number(still.standardDeviation())));

        unit.setTarget(20.0, 0.0, 6.0);
        // A zero step applies the new target before the baseline is read.
        unit.advance(0);
        const double before = millimetres();
        unit.advance(60000);
        // With drift 6.0, 60 s of advance must move the reading by 6 mm.
        QVERIFY2(qAbs(millimetres() - before - 6.0) < 0.01, qPrintable(QString::number(millimetres() - before)));
    }

    // Each row selects a stored curve and an oscillator current for parameter 22; 0 means the
    // curve's own current.
    void oscillatorVoltageFollowsTheCurveInUse_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<int>("current");
        QTest::newRow("first stored curve") << 1 << 0;
        QTest::newRow("long range curve") << 2 << 0;
        QTest::newRow("less oscillator current") << 3 << 20000;
    }

    void oscillatorVoltageFollowsTheCurveInUse()
    {
        QFETCH(int, curve);
        QFETCH(int, current);
        SimUnit unit;
        // Without noise the oscillator voltage follows the curve alone.
        unit.setNoiseEnabled(false);
        writePar(unit, 2, curve);
        const CurveReading reading = readCurve(ask(unit, QStringLiteral("DIPC %1").arg(curve)));
        QVERIFY(reading.points.size() >= 2);
        writePar(unit, 22, current ? current : reading.current);
        // Ratio of the current in effect to the curve's own current; 1.0 when the curve's current
        // is kept.
        const double scale = double(readPar(unit, 22)) / reading.current;

        for (int step = 0; step < 24; ++step) {
            unit.advance(5000);
            const double distance = readPar(unit, 24);
            // A raw distance is rounded; allow the signal's change over one count.
            const double slope = std::abs(reading.signalAt(distance + 1) - reading.signalAt(distance - 1));
            // Parameter 21 must equal the curve's signal at the raw distance, scaled by the
            // current ratio.
            QVERIFY2(std::abs(readPar(unit, 21) - reading.signalAt(distance) * scale) <= slope * scale + 1.0,
                     qPrintable(QStringLiteral("at %1: %2").arg(distance).arg(readPar(unit, 21))));
        }
    }

    // Per output configuration: size of one output count and the clip limit, in the same unit.
    void outputFollowsTheRangeMapping_data()
    {
        QTest::addColumn<int>("config");
        QTest::addColumn<double>("unitsPerCount");
        QTest::addColumn<double>("fullScale");
        QTest::newRow("0 to 10 V") << 0 << 10.0 / 65535 << 10.0;
        // In both 20-unit modes a count is worth 22/65535, but the output is clipped at 20.
        QTest::newRow("0 to 20 mA") << 1 << 22.0 / 65535 << 20.0;
        QTest::newRow("0 to 20 V") << 2 << 22.0 / 65535 << 20.0;
    }

    void outputFollowsTheRangeMapping()
    {
        QFETCH(int, config);
        QFETCH(double, unitsPerCount);
        QFETCH(double, fullScale);
        SimUnit unit;
        unit.setNoiseEnabled(false);
        // Parameter 3 picks the mode; 14 and 15 set the raw distance range, 25 and 26 the output
        // counts at its ends, and 20 a DAC offset of -25.
        writePar(unit, 3, config);
        writePar(unit, 14, 20000);
        writePar(unit, 15, 45000);
        writePar(unit, 25, 3000);
        writePar(unit, 26, 65535);
        writePar(unit, 20, -25);

        for (int step = 0; step < 60; ++step) {
            unit.advance(2000);
            const int distance = readPar(unit, 24);
            // Position of the distance within 20000..45000, held to 0..1 outside it.
            const double share = std::clamp((distance - 20000) / 25000.0, 0.0, 1.0);
            // For example, distance 32500 gives share 0.5, so 3000 + 0.5 * 62535 = 34267.5 counts,
            // about 11.50 mA in mode 1.
            const double expected = std::min((3000 + share * (65535 - 3000)) * unitsPerCount, fullScale);
            const int output = readPar(unit, 29);
            // Parameter 29 must lie within one count of the expected output.
            QVERIFY2(std::abs(output * unitsPerCount - expected) <= unitsPerCount,
                     qPrintable(QStringLiteral("at %1: %2").arg(distance).arg(output)));
            // Parameter 5 is the output plus the offset of -25, floored at 0.
            QCOMPARE(readPar(unit, 5), std::max(0, output - 25));
        }
    }

    void switchOutputFollowsTheThresholds()
    {
        SimUnit unit;
        // Parameters 16 and 17 set the window in raw distance.
        writePar(unit, 16, 25000);
        writePar(unit, 17, 40000);
        int inside = 0;
        int outside = 0;
        for (int step = 0; step < 120; ++step) {
            unit.advance(5000);
            const int distance = readPar(unit, 24);
            // Both window ends count as inside.
            const bool expected = distance >= 25000 && distance <= 40000;
            QCOMPARE(readPar(unit, 11), expected ? 1 : 0);
            (expected ? inside : outside) += 1;
        }
        // The drift must cross a threshold within the run so that both states are tested.
        QVERIFY(inside > 0 && outside > 0);
    }

    void sensorResistanceFollowsTemperature()
    {
        SimUnit unit;
        // Parameter 19 is the norm resistance, 30 the cable resistance, and 18 the norm
        // temperature.
        writePar(unit, 19, 15000);
        writePar(unit, 30, 900);
        writePar(unit, 18, 21);
        for (int step = 0; step < 60; ++step) {
            unit.advance(30000);
            // Parameter 7 is the temperature; at 31 degrees k is 1.04, which gives (15000 - 900) *
            // 1.04 + 900 = 15564.
            const double k = 1.0 + 0.004 * (readPar(unit, 7) - 21);
            // Parameter 10 must equal the formula to within rounding.
            QVERIFY(std::abs(readPar(unit, 10) - ((15000 - 900) * k + 900)) <= 0.5);
        }
    }

    // What the temperature page computes from the unit's answers must give
    // back the cable resistance the unit works with.
    void temperatureCalibrationFindsTheCable()
    {
        SimUnit unit;
        const int cable = readPar(unit, 30);
        const int normTemperature = readPar(unit, 7);
        // The current temperature and resistance become the norm, so k starts at 1.
        writePar(unit, 18, normTemperature);
        writePar(unit, 19, readPar(unit, 10));

        int temperature = normTemperature;
        // Waits up to 180 ten-second steps until the temperature has moved at least 4 degrees, so
        // that k - 1 is not too small to solve with.
        for (int step = 0; step < 180 && std::abs(temperature - normTemperature) < 4; ++step) {
            unit.advance(10000);
            temperature = readPar(unit, 7);
        }
        QVERIFY(std::abs(temperature - normTemperature) >= 4);
        const double k = 1.0 + 0.004 * (temperature - normTemperature);
        // Solves R = (R0 - c) * k + c for c. With R0 15000, c 900 and k 1.016, R rounds to 15226,
        // and (15226 - 15240) / -0.016 = 875.
        const int computed = int((readPar(unit, 10) - readPar(unit, 19) * k) / (1.0 - k));
        // One count of resistance is worth this much cable.
        const double resolution = 1.0 / std::abs(k - 1.0);
        // In that example the allowance is 62.5 + 1, and the error of 25 fits.
        QVERIFY2(std::abs(computed - cable) <= resolution + 1.0,
                 qPrintable(QStringLiteral("%1 for %2").arg(computed).arg(cable)));
    }

    // Curves

    void curvesAgreeWithTheirHeaders()
    {
        SimUnit unit;
        const int count = captures(cinfoCountForm, ask(unit, QStringLiteral("CINFO"))).value(1).toInt();
        // Curve 0 is the user curve; the later tests use stored curves 1 to 3.
        QVERIFY(count >= 4);
        for (int i = 0; i < count; ++i) {
            const QStringList info = captures(cinfoForm, ask(unit, QStringLiteral("CINFO %1").arg(i)));
            QCOMPARE(info.value(1).toInt(), i);
            const CurveReading curve = readCurve(ask(unit, QStringLiteral("DIPC %1").arg(i)));
            QCOMPARE(curve.name, info.value(2));
            // The DIPC header's point count must match both CINFO and the points actually sent.
            QCOMPARE(curve.count, info.value(3).toInt());
            QCOMPARE(curve.points.size(), curve.count);
            QVERIFY(curve.min < curve.max);
            for (int p = 1; p < curve.points.size(); ++p)
                QVERIFY(curve.points.at(p - 1).x() < curve.points.at(p).x());
            // Stored curves need at least two points so that signalAt can interpolate between
            // them.
            if (i > 0)
                QVERIFY2(curve.points.size() >= 2, qPrintable(curve.name));
        }
    }

    // The stored form is the reply to the write, a later read, and the import text, all the same.
    void userCurveWriteRoundTrip_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("stored");
        const QString header = QStringLiteral("DIPC 0,\"Mine\",30000,12000,350,10,400,");
        QTest::newRow("points") << header + "2,5000,100,60000,65000" << header + "2,5000,100,60000,65000";
        QTest::newRow("no points") << header + "0" << header + "0";
        // The empty text after a trailing comma is dropped from the stored list.
        QTest::newRow("trailing comma") << header + "1,5000,100," << header + "1,5000,100";
        // Points are stored sorted by distance.
        QTest::newRow("points out of order") << header + "2,60000,65000,5000,100" << header + "2,5000,100,60000,65000";
        // Min 0 and max 1 are the smallest non-empty range.
        QTest::newRow("empty name") << "DIPC 0,\"\",0,0,0,0,1,0" << "DIPC 0,\"\",0,0,0,0,1,0";
        // Text that looks like a placeholder is a name like any other.
        QTest::newRow("name with percent markers") << "DIPC 0,\"Gap %1 %8 mm\",30000,12000,350,10,400,1,5000,100"
                                                   << "DIPC 0,\"Gap %1 %8 mm\",30000,12000,350,10,400,1,5000,100";
    }

    // Checks the reply to the write, the curve read back, and the stored text as accepted by a
    // fresh unit.
    void userCurveWriteRoundTrip()
    {
        QFETCH(QString, request);
        QFETCH(QString, stored);
        SimUnit unit;
        QCOMPARE(ask(unit, request), stored);
        QCOMPARE(ask(unit, QStringLiteral("DIPC 0")), stored);
        // An import sends the exported answer back as it is.
        SimUnit other;
        QCOMPARE(ask(other, stored), stored);
        QCOMPARE(ask(other, QStringLiteral("CINFO 0")),
                 QStringLiteral("CINFO 0,\"%1\",%2").arg(readCurve(stored).name, QString::number(readCurve(stored).count)));
    }

    void teachingInsertsWhatTheSensorShows()
    {
        SimUnit unit;
        unit.setNoiseEnabled(false);
        // User curve range 20..420 tenths of a millimetre, with no points to start with.
        QVERIFY(unit.answer(QStringLiteral("DIPC 0,\"Taught\",30000,12000,350,20,420,0")));
        // The curve in use, chosen by parameter 2, is the one the sensor reading follows.
        const CurveReading sensor = readCurve(ask(unit, QStringLiteral("DIPC %1").arg(readPar(unit, 2))));
        // Matching the oscillator current to that curve's current keeps the scale at 1.
        writePar(unit, 22, sensor.current);
        const CurveReading user = readCurve(ask(unit, QStringLiteral("DIPC 0")));

        QVector<QPoint> taught;
        // Distances are taught out of order and include both raw ends, so insertion must keep the
        // list sorted.
        for (int x : {40000, 10000, 25000, 65535, 0}) {
            const QStringList c = captures(pointForm, ask(unit, QStringLiteral("DIPINS %1").arg(x)));
            QVERIFY(!c.isEmpty());
            taught = points(c.at(2));
            QVERIFY(std::is_sorted(taught.cbegin(), taught.cend(),
                                   [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); }));
            const auto point = std::find_if(taught.cbegin(), taught.cend(), [x](const QPoint& p) { return p.x() == x; });
            QVERIFY(point != taught.cend());
            // x is raw in the user curve's range; it is converted to mm and then to raw in the
            // sensor curve's range, where the signal is read. For example, x 40000 is (20 + 400 *
            // 40000 / 65535) / 10, about 26.41 mm.
            const double expected = sensor.signalAt(sensor.raw(user.millimetres(x)));
            QVERIFY2(std::abs(point->y() - expected) <= 2.0, qPrintable(QStringLiteral("%1: %2").arg(x).arg(point->y())));
        }
        // Five distinct distances give five points.
        QCOMPARE(taught.size(), 5);
        // The curve read back equals the last teach reply.
        QCOMPARE(readCurve(ask(unit, QStringLiteral("DIPC 0"))).points, taught);

        // Teaching the same distance again replaces its point.
        QCOMPARE(points(captures(pointForm, ask(unit, QStringLiteral("DIPINS 25000"))).value(2)).size(), 5);
    }

    void deletingRemovesThePointAtThatDistance()
    {
        SimUnit unit;
        // Pairs are y,x, so the points are at distances 100, 30000 and 65000.
        QVERIFY(unit.answer(QStringLiteral("DIPC 0,\"Mine\",30000,12000,350,10,400,3,5000,100,20000,30000,60000,65000")));
        // The 0 after DIPDEL is the curve number, not a count.
        QCOMPARE(ask(unit, QStringLiteral("DIPDEL 30000")), QStringLiteral("DIPDEL 0,5000,100,60000,65000"));
        // Deleting where no point lies still answers, with the curve unchanged.
        QCOMPARE(ask(unit, QStringLiteral("DIPDEL 31000")), QStringLiteral("DIPDEL 0,5000,100,60000,65000"));
        QCOMPARE(ask(unit, QStringLiteral("DIPDEL 100")), QStringLiteral("DIPDEL 0,60000,65000"));
        // Deleting the last point leaves the required comma and an empty list.
        QCOMPARE(ask(unit, QStringLiteral("DIPDEL 65000")), QStringLiteral("DIPDEL 0,"));
        QCOMPARE(readCurve(ask(unit, QStringLiteral("DIPC 0"))).count, 0);
        QCOMPARE(ask(unit, QStringLiteral("CINFO 0")), QStringLiteral("CINFO 0,\"Mine\",0"));
    }

    void fullUserCurveRefusesNewPoints()
    {
        SimUnit unit;
        // Distances 0, 1000, 2000 and so on fill the curve to its limit.
        for (int i = 0; i < SimUnit::maxCurvePoints; ++i)
            QVERIFY(unit.answer(QStringLiteral("DIPINS %1").arg(i * 1000)));
        // A new distance beyond the limit is refused.
        QCOMPARE(unit.answer(QStringLiteral("DIPINS 65535")), std::optional<QString>());
        // An existing distance replaces its point, so it is still accepted when the curve is full.
        QVERIFY(unit.answer(QStringLiteral("DIPINS 1000")));
    }

    // Version and temperature curve

    void temperatureCurveRoundTrip_data()
    {
        // Pairs are signal then value; the stored form drops blanks and a trailing comma.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("stored");
        QTest::newRow("three pairs") << "TCS 0,10,32768,5,65535,-3" << "TCS 0,10,32768,5,65535,-3";
        QTest::newRow("trailing comma") << "TCS 0,10,32768,5," << "TCS 0,10,32768,5";
        QTest::newRow("blanks in pairs") << "TCS 1000, 4,2000, 6" << "TCS 1000,4,2000,6";
        QTest::newRow("first pair zero") << "TCS 0,0,1000,4" << "TCS 0,0,1000,4";
        QTest::newRow("clear") << "TCS 0,0" << "TCS 0,0";
    }

    void temperatureCurveRoundTrip()
    {
        QFETCH(QString, request);
        QFETCH(QString, stored);
        SimUnit unit;
        QCOMPARE(ask(unit, request), stored);
        QCOMPARE(ask(unit, QStringLiteral("TCS")), stored);
        // A fresh unit must accept the stored text unchanged, as an import would send it.
        SimUnit other;
        QCOMPARE(ask(other, stored), stored);
    }

    // Saving and defaults

    void saveKeepsTheStateAcrossRestarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.json"));
        const QString curve = QStringLiteral("DIPC 0,\"Kept\",31000,11000,300,10,600,2,5000,100,60000,65000");
        const QString temperature = QStringLiteral("TCS 0,4,65535,9");
        {
            SimUnit unit(1);
            QString error;
            // A file that does not exist yet is accepted.
            QVERIFY(unit.setStateFile(path, &error));
            writePar(unit, 14, 4321);
            writePar(unit, 30, 777);
            QVERIFY(unit.answer(curve));
            QVERIFY(unit.answer(temperature));
            // Only SAVE writes the file; the earlier writes stay in memory.
            QVERIFY(unit.answer(QStringLiteral("SAVE 1")));
            QVERIFY(QFile::exists(path));
            // Changes after the save are lost with the restart.
            writePar(unit, 14, 1111);
        }
        SimUnit restarted(2);
        QString error;
        // Loading happens in setStateFile, and error holds the reason if it fails.
        QVERIFY2(restarted.setStateFile(path, &error), qPrintable(error));
        QCOMPARE(readPar(restarted, 14), 4321);
        QCOMPARE(readPar(restarted, 30), 777);
        // The user curve and the temperature curve come back as their exact stored texts.
        QCOMPARE(ask(restarted, QStringLiteral("DIPC 0")), curve);
        QCOMPARE(ask(restarted, QStringLiteral("TCS")), temperature);
    }

    void defaultsRestoreSettingsButKeepCurves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.json"));
        SimUnit factory;
        SimUnit unit;
        QString error;
        QVERIFY(unit.setStateFile(path, &error));
        const QString curve = QStringLiteral("DIPC 0,\"Kept\",31000,11000,300,10,600,1,5000,100");
        QVERIFY(unit.answer(curve));
        const int count = captures(parCountForm, ask(unit, QStringLiteral("PINFO"))).value(1).toInt();
        // Every writable parameter except 28 is set to its maximum, so DEFLT has something to
        // undo; 28 is left alone so the unit stays out of DAC test mode.
        for (int n = 0; n < count; ++n) {
            const Description d = describe(unit, n);
            if (d.access == QLatin1String("RW") && n != 28)
                writePar(unit, n, d.maximum);
        }
        // The file now holds the maxima.
        QVERIFY(unit.answer(QStringLiteral("SAVE 1")));

        QVERIFY(!captures(QStringLiteral("[ -~]+"), ask(unit, QStringLiteral("DEFLT"))).isEmpty());
        // The DAC output is writable, but a measured value.
        for (int n = 0; n < count; ++n) {
            if (describe(unit, n).access == QLatin1String("RW") && n != 5)
                QCOMPARE(readPar(unit, n), readPar(factory, n));
        }
        // DEFLT leaves the user curve as it was.
        QCOMPARE(ask(unit, QStringLiteral("DIPC 0")), curve);

        // The defaults are only kept once saved.
        SimUnit restarted;
        QVERIFY(restarted.setStateFile(path, &error));
        // DEFLT did not touch the file, so a restart still reads the saved maxima.
        QCOMPARE(readPar(restarted, 14), describe(restarted, 14).maximum);
        // Saving after DEFLT writes the defaults, and a later restart reads them.
        QVERIFY(unit.answer(QStringLiteral("SAVE 1")));
        SimUnit again;
        QVERIFY(again.setStateFile(path, &error));
        QCOMPARE(readPar(again, 14), readPar(factory, 14));
    }

    void unreadableStateFileIsAnError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Text that is not JSON must make setStateFile fail with a message.
        file.write("not json");
        file.close();
        SimUnit unit;
        QString error;
        QVERIFY(!unit.setStateFile(path, &error));
        QVERIFY(!error.isEmpty());
    }

    void failedSaveIsRejected()
    {
        QTemporaryDir dir;
        SimUnit unit;
        QString error;
        // The directory does not exist; setStateFile still succeeds, and only the save fails.
        QVERIFY(unit.setStateFile(dir.filePath(QStringLiteral("missing/unit.json")), &error));
        // The expected warning must be registered before the call that produces it, or QtTest
        // reports it as unexpected.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot save")));
        QCOMPARE(unit.answer(QStringLiteral("SAVE 1")), std::optional<QString>());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSimulatorUnit)
#include "tst_simulatorunit.moc"
