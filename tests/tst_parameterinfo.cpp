/*
 * Checks how a parameter description read from a fake unit becomes display rules: unit, factor,
 * decimals, step and exportability are chosen by parameter number and by the output configuration
 * the device has when the answer arrives. A helper queues one scripted PINFO answer, runs the
 * command and copies the record out of its signal. The data-driven tests then compare every field
 * and the formatted value of raw 32768. Further tests cover unit texts, the switch to a loaded
 * curve's scale and offset for millimetre values, and rounding and range limits when a shown value
 * is turned back into raw counts.
 */
#include "unit/parameterinfo.h"

#include "commands/cmdpinfo.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Factors the expected rows check for; with raw 32768 they give about 5.0002, 11.0002 and 50.0008,
// which print as 5.00, 11.00 and 50.001 at the rows' decimals.
constexpr double outputFactor10 = 0.00015259021896696422;
constexpr double outputFactor22 = 0.0003356984817273213;
constexpr double percentFactor = 0.0015259021896696422;
}

// How a parameter description from the unit is shown: the rules by number
// and output configuration, and the millimetre conversion through a curve.
class TestParameterInfo : public QObject
{
    Q_OBJECT

private:
    // Reads the description of `number` through `command`; the unit answers
    // with an access of RW, limits 0 and 65535 and the value 32768. The
    // record comes as a reference that QSignalSpy cannot hold, so it is
    // copied in a connection of its own.
    static ParameterInfo describe(FakeUnit& unit, CmdPinfo& command, const QString& number)
    {
        ParameterInfo copy;
        bool arrived = false;
        // The scripted answer is queued before read() starts the exchange; the row's number is
        // spliced into it, so the parsed record reports that number.
        unit.replyNext(FakeUnit::ok(QStringLiteral("PINFO %1,\"p\",\"RW\",0,65535,32768").arg(number)));
        // The connection is removed before returning, so a later describe() on the same command
        // does not also write into this call's locals after they are gone, as
        // configurationAtAnswerTime calls it twice on one command.
        const QMetaObject::Connection connection = connect(
            &command, &CmdPinfo::sigPinfoRead, &command, [&](ParameterInfo& info) {
                copy = info;
                arrived = true;
            });
        command.read(0);
        // Waits up to three seconds for the signal; on timeout only a warning is logged and a
        // default record is returned, so the field comparisons report the failure.
        if (!QTest::qWaitFor([&arrived] { return arrived; }, 3000))
            qWarning("no description of parameter %s", qPrintable(number));
        disconnect(connection);
        return copy;
    }

    // A curve from 10 mm to 60 mm: offset 10 mm, 500/655350 mm per count.
    static bool loadCurve(FakeUnit& unit, Curve& curve)
    {
        // Each answer is tied to the request text it answers, so readCurve finds both the curve's
        // info line and its data line.
        unit.reply(QStringLiteral("CINFO 1"), FakeUnit::ok(QStringLiteral("CINFO 1,\"c\",0")));
        unit.reply(QStringLiteral("DIPC 1"), FakeUnit::ok(QStringLiteral("DIPC 1,\"c\",0,0,0,100,600,0")));
        return readCurve(curve, 1);
    }

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test folders, and the settings are cleared so nothing
        // stored by an earlier run takes part.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    void rulesByNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("config");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("unitText");
        // Raw 32768 as shown, with the record's decimals.
        QTest::addColumn<QString>("shown");

        // Parameter 5 follows the output configuration: config 0 gives volts with one factor,
        // configs 1 and 2 share the other factor but differ in unit. Raw 32768 × outputFactor10 ≈
        // 5.0002 prints as 5.00.
        QTest::newRow("5, 0-10 V") << 5 << 0 << int(ParameterInfo::Volt) << outputFactor10 << 2 << 1.0
                                   << "V" << "5.00";
        QTest::newRow("5, 0-20 mA") << 5 << 1 << int(ParameterInfo::Milliampere) << outputFactor22 << 2
                                    << 1.0 << "mA" << "11.00";
        QTest::newRow("5, 0-20 V") << 5 << 2 << int(ParameterInfo::Volt) << outputFactor22 << 2 << 1.0
                                   << "V" << "11.00";
        // Temperatures, milliohms and the millimetre parameters keep factor 1, so the raw count is
        // shown unchanged; the millimetre rows add two decimals and a step of 0.1.
        for (int number : {6, 7, 18})
            QTest::addRow("%d", number) << number << 0 << int(ParameterInfo::DegreeCelsius) << 1.0 << 0
                                        << 1.0 << "°C" << "32768";
        QTest::newRow("10") << 10 << 0 << int(ParameterInfo::Milliohm) << 1.0 << 0 << 1.0
                            << QStringLiteral("m\u2126") << "32768";
        for (int number : {14, 15, 16, 17, 24})
            QTest::addRow("%d", number) << number << 0 << int(ParameterInfo::Millimetre) << 1.0 << 2 << 0.1
                                        << "mm" << "32768.00";
        // Parameter 20 has no unit but a step of 10; 21 and 22 share the percent factor and differ
        // only in decimals: 32768 × percentFactor ≈ 50.0008 gives 50.001 with three and 50 with
        // none.
        QTest::newRow("20") << 20 << 0 << int(ParameterInfo::None) << 1.0 << 0 << 10.0 << "" << "32768";
        QTest::newRow("21") << 21 << 0 << int(ParameterInfo::Percent) << percentFactor << 3 << 1.0 << "%"
                            << "50.001";
        QTest::newRow("22") << 22 << 0 << int(ParameterInfo::Percent) << percentFactor << 0 << 1.0 << "%"
                            << "50";
        // Parameters 25, 26 and 29 use the same configuration-dependent factors as parameter 5 but
        // show one decimal.
        QTest::newRow("25, 0-20 mA") << 25 << 1 << int(ParameterInfo::Milliampere) << outputFactor22 << 1
                                     << 1.0 << "mA" << "11.0";
        QTest::newRow("26, 0-10 V") << 26 << 0 << int(ParameterInfo::Volt) << outputFactor10 << 1 << 1.0
                                    << "V" << "5.0";
        QTest::newRow("29, 0-20 V") << 29 << 2 << int(ParameterInfo::Volt) << outputFactor22 << 1 << 1.0
                                    << "V" << "11.0";
        // Numbers without a rule fall back to no unit, factor 1, no decimals and step 1, whatever
        // the configuration.
        QTest::newRow("8 has no rule") << 8 << 1 << int(ParameterInfo::None) << 1.0 << 0 << 1.0 << ""
                                       << "32768";
        QTest::newRow("33 has no rule") << 33 << 1 << int(ParameterInfo::None) << 1.0 << 0 << 1.0 << ""
                                        << "32768";
    }

    void rulesByNumber()
    {
        QFETCH(int, number);
        QFETCH(int, config);
        QFETCH(int, unit);
        QFETCH(double, factor);
        QFETCH(int, decimals);
        QFETCH(double, step);
        QFETCH(QString, unitText);
        QFETCH(QString, shown);
        FakeUnit fake;
        Device device;
        // The fake opens the link in the row's output configuration, which the rule reads when the
        // answer is processed.
        QVERIFY(fake.open(device, config));
        CmdPinfo command(&device);

        const ParameterInfo info = describe(fake, command, QString::number(number));
        QCOMPARE(info.number, number);
        QCOMPARE(int(info.unit), unit);
        QCOMPARE(info.factor, factor);
        QCOMPARE(info.decimals, decimals);
        QCOMPARE(info.step, step);
        QCOMPARE(info.unitText(), unitText);
        // No rule sets an offset or a curve; the access RW gives writable and the value is taken
        // straight from the answer.
        QCOMPARE(info.offset, 0.0);
        QVERIFY(!info.curve);
        QCOMPARE(info.writable, true);
        QCOMPARE(info.value, 32768);
        // Formats the value as a display would, so the row's shown text checks factor and decimals
        // together.
        QCOMPARE(QString::number(info.toDisplay(info.value), 'f', info.decimals), shown);
    }

    void exportableBelow33_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("exportable");
        // Rows on both sides of the limit at 32; the last row expects a number that overflows 32
        // bits to be treated like 0, which is below the limit.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("32") << "32" << true;
        QTest::newRow("33") << "33" << false;
        QTest::newRow("beyond 32 bits reads as 0") << "4294967296" << true;
    }

    void exportableBelow33()
    {
        QFETCH(QString, number);
        QFETCH(bool, exportable);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        CmdPinfo command(&device);
        QCOMPARE(describe(unit, command, number).exportable, exportable);
    }

    // The rule uses the configuration in force when the answer arrives, so
    // one command describes parameter 5 differently after a change.
    void configurationAtAnswerTime()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device, Device::Current20));
        CmdPinfo command(&device);
        const ParameterInfo before = describe(unit, command, QStringLiteral("5"));
        // Reopening the same device changes the configuration while the command object stays the
        // same.
        QVERIFY(unit.open(device, Device::Voltage10));
        const ParameterInfo after = describe(unit, command, QStringLiteral("5"));

        QCOMPARE(before.unit, ParameterInfo::Milliampere);
        QCOMPARE(before.factor, outputFactor22);
        QCOMPARE(after.unit, ParameterInfo::Volt);
        QCOMPARE(after.factor, outputFactor10);
    }

    void unitText_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        // Each unit's text, with U+2126 OHM SIGN for milliohm rather than the Greek letter; 42 is
        // cast into the enum to check that a value with no text gives an empty string.
        QTest::newRow("None") << int(ParameterInfo::None) << QString();
        QTest::newRow("Percent") << int(ParameterInfo::Percent) << QStringLiteral("%");
        QTest::newRow("Volt") << int(ParameterInfo::Volt) << QStringLiteral("V");
        QTest::newRow("Milliampere") << int(ParameterInfo::Milliampere) << QStringLiteral("mA");
        QTest::newRow("DegreeCelsius") << int(ParameterInfo::DegreeCelsius) << QStringLiteral("\u00b0C");
        QTest::newRow("Millimetre") << int(ParameterInfo::Millimetre) << QStringLiteral("mm");
        QTest::newRow("Milliohm with the Ohm sign") << int(ParameterInfo::Milliohm) << QStringLiteral("m\u2126");
        QTest::newRow("unknown") << 42 << QString();
    }

    void unitText()
    {
        QFETCH(int, unit);
        QFETCH(QString, text);
        ParameterInfo info;
        info.unit = static_cast<ParameterInfo::Unit>(unit);
        QCOMPARE(info.unitText(), text);
    }

    // Millimetre values take the holder's curve; everything else its factor.
    void displayConversionWithCurve_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("withCurve");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("shown");

        // Scale of the loaded curve: raw 65535 shows 10 + 65535 × 500/655350 = 60 mm and raw 0
        // shows the offset, 10 mm.
        const double curveScale = 500.0 / 655350.0;
        QTest::newRow("mm with curve, top") << int(ParameterInfo::Millimetre) << true << curveScale << 10.0
                                            << 65535 << 60.0;
        QTest::newRow("mm with curve, bottom") << int(ParameterInfo::Millimetre) << true << curveScale << 10.0
                                               << 0 << 10.0;
        QTest::newRow("mm without curve") << int(ParameterInfo::Millimetre) << false << 1.0 << 0.0 << 1234
                                          << 1234.0;
        // A unit other than millimetre ignores the curve and keeps its own factor: 65535 ×
        // percentFactor = 100.
        QTest::newRow("percent with curve") << int(ParameterInfo::Percent) << true << percentFactor << 0.0
                                            << 65535 << 100.0;
    }

    void displayConversionWithCurve()
    {
        QFETCH(int, unit);
        QFETCH(bool, withCurve);
        QFETCH(double, factor);
        QFETCH(double, offset);
        QFETCH(int, raw);
        QFETCH(double, shown);
        FakeUnit fake;
        Device device;
        QVERIFY(fake.open(device));
        Curve curve(&device);
        QVERIFY(loadCurve(fake, curve));

        ParameterInfo info;
        info.unit = static_cast<ParameterInfo::Unit>(unit);
        // Millimetre rows start from factor 1 so the curve's scale shows as a change; the percent
        // row keeps its own factor even with a curve present.
        info.factor = unit == ParameterInfo::Millimetre ? 1.0 : percentFactor;
        info.offset = 99.0; // only the curve gives an offset
        info.curve = withCurve ? &curve : nullptr;
        QCOMPARE(info.displayFactor(), factor);
        QCOMPARE(info.displayOffset(), offset);
        QCOMPARE(info.toDisplay(raw), shown);
        // Converting back must give the raw count again, so toDisplay and toRaw stay inverse for
        // these values.
        int back = -1;
        QVERIFY(info.toRaw(shown, &back));
        QCOMPARE(back, raw);
    }

    void toRawRounding_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("shown");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<int>("raw");
        // toRaw divides by the factor and rounds half away from zero: 2.5 → 3, −2.5 → −3, −2.49 →
        // −2; at percent 50 the quotient 50 / percentFactor is 32767.5, which rounds to 32768.
        QTest::newRow("half up") << 1.0 << 2.5 << true << 3;
        QTest::newRow("half away from zero") << 1.0 << -2.5 << true << -3;
        QTest::newRow("below half") << 1.0 << -2.49 << true << -2;
        QTest::newRow("percent 50 is 32767.5 counts") << percentFactor << 50.0 << true << 32768;
        // Failure is reported, and the result is expected to stay 0, when the factor is 0 or the
        // count does not fit in an int; 2147483647 is the largest count still accepted.
        QTest::newRow("factor 0") << 0.0 << 1.0 << false << 0;
        QTest::newRow("beyond 32 bits") << 1.0 << 3e9 << false << 0;
        QTest::newRow("largest") << 1.0 << 2147483647.0 << true << 2147483647;
    }

    void toRawRounding()
    {
        QFETCH(double, factor);
        QFETCH(double, shown);
        QFETCH(bool, defined);
        QFETCH(int, raw);
        ParameterInfo info;
        info.factor = factor;
        int result = 0;
        QCOMPARE(info.toRaw(shown, &result), defined);
        QCOMPARE(result, raw);
    }
};

QTEST_MAIN(TestParameterInfo)
#include "tst_parameterinfo.moc"
