/*
 * Qt Test cases for the spin box controls: the plain SpinBox's silent setters, partner chains and
 * limit sources, its Return key handling and decimal-mark input under two locales, and the
 * ParSpinBox bound to a parameter of a FakeUnit opened on a Device. The ParSpinBox cases drive the
 * box through keys or setters and then check three things: the fake unit's list of requests, which
 * signals fired, and whether the box's commit timer is still running. Each case builds its own
 * unit, device and box, so no state passes between cases. initTestCase turns on QStandardPaths
 * test mode before any case runs.
 */
#include "controls/integerspinbox.h"
#include "controls/parspinbox.h"
#include "controls/spinbox.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Spin boxes on their own, and bound to a parameter of a fake unit.
class TestSpinBox : public QObject
{
    Q_OBJECT

private:
    // Finds the box's pending-write timer by its object name, so cases can see whether a commit is
    // still armed; findChild gives null when no child has that name.
    static QTimer* commitTimer(ParSpinBox& box)
    {
        return box.findChild<QTimer*>(QStringLiteral("commitTimer"));
    }

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test-only locations, so anything the controls save or
        // read there stays away from real user settings.
        QStandardPaths::setTestModeEnabled(true);
    }

    // --- SpinBox ---

    void silentSettersEmitNothing_data()
    {
        // The one column names which silent call the case makes, so the three rows share one body.
        QTest::addColumn<QString>("setter");
        QTest::newRow("value") << "value";
        QTest::newRow("decimals rounding the value") << "decimals";
        QTest::newRow("limits clamping the value") << "limits";
    }

    void silentSettersEmitNothing()
    {
        QFETCH(QString, setter);
        SpinBox box;
        // The start value is chosen so that every setter really moves the value: 51.26 becomes 42,
        // rounds to 51.3 with one decimal, or is clamped to 10 by the limits.
        box.setValue(51.26);
        // QDoubleSpinBox::valueChanged is overloaded, so qOverload selects the double form; this
        // spy counts every change, while the next one counts only changes reported as the user's.
        QSignalSpy changed(&box, qOverload<double>(&QDoubleSpinBox::valueChanged));
        QSignalSpy user(&box, &SpinBox::sigValueChanged);

        if (setter == "value")
            box.setValueSilent(42.0);
        else if (setter == "decimals")
            box.setDecimalsSilent(1);
        else
            box.setLimits(0.0, 10.0);

        // Exactly one base-class change proves the value moved; no sigValueChanged is what silent
        // means here.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(user.count(), 0);

        // The box is not left silent.
        box.stepDown();
        QCOMPARE(user.count(), 1);
        QCOMPARE(user.at(0).at(0).toDouble(), box.value());
    }

    void partnersArePushed_data()
    {
        // Columns: the three start values, the index of the box that is set, the value it gets and
        // the three values expected afterwards.
        QTest::addColumn<QVector<double>>("start");
        QTest::addColumn<int>("changed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QVector<double>>("expected");

        // All three at 5 and box 0 raised to 6: boxes 1 and 2 now sit below it and are pushed up
        // to 6.
        QTest::newRow("raising the lowest pushes the chain up")
            << QVector<double>{5, 5, 5} << 0 << 6.0 << QVector<double>{6, 6, 6};
        QTest::newRow("raising below the partner moves nothing")
            << QVector<double>{5, 8, 9} << 0 << 6.0 << QVector<double>{6, 8, 9};
        QTest::newRow("lowering the highest pushes the chain down")
            << QVector<double>{5, 5, 5} << 2 << 3.0 << QVector<double>{3, 3, 3};
        // Box 1 raised to 7 pushes box 2 from 5 to 7, while box 0 stays at 5 because it is still
        // below.
        QTest::newRow("the middle pushes up") << QVector<double>{5, 5, 5} << 1 << 7.0
                                              << QVector<double>{5, 7, 7};
        QTest::newRow("the middle pushes down") << QVector<double>{5, 5, 5} << 1 << 2.0
                                                << QVector<double>{2, 2, 5};
    }

    void partnersArePushed()
    {
        QFETCH(QVector<double>, start);
        QFETCH(int, changed);
        QFETCH(double, value);
        QFETCH(QVector<double>, expected);

        // Three boxes kept in ascending order.
        SpinBox boxes[3];
        // The links run both ways, so a change can travel up through upperPartner and down through
        // lowerPartner along the chain.
        boxes[0].upperPartner = &boxes[1];
        boxes[1].upperPartner = &boxes[2];
        boxes[2].lowerPartner = &boxes[1];
        boxes[1].lowerPartner = &boxes[0];
        // QSignalSpy cannot be copied, so the spies are held through shared pointers.
        QList<QSharedPointer<QSignalSpy>> spies;
        for (int i = 0; i < 3; ++i) {
            // Start values are set silently and each spy is attached only afterwards, so the
            // counts see just the tested change.
            boxes[i].setValueSilent(start[i]);
            spies << QSharedPointer<QSignalSpy>::create(&boxes[i], &SpinBox::sigValueChanged);
        }

        // setValue is used rather than a silent setter, so the changed box reports exactly like a
        // user edit.
        boxes[changed].setValue(value);

        for (int i = 0; i < 3; ++i) {
            QCOMPARE(boxes[i].value(), expected[i]);
            // Only the box that was set reports a change; partners that are pushed move without
            // emitting sigValueChanged.
            QCOMPARE(spies[i]->count(), i == changed ? 1 : 0);
        }
    }

    void rangeFollowsLimitSources()
    {
        SpinBox lower;
        SpinBox upper;
        SpinBox box;
        box.setValue(50.0);
        // From here on, the box's minimum follows lower's value and its maximum follows upper's
        // value.
        box.connectLimits(&lower, &upper);
        QSignalSpy user(&box, &SpinBox::sigValueChanged);

        // Only the minimum moves; the maximum is still 100 because upper has not changed yet.
        lower.setValue(10.0);
        QCOMPARE(box.minimum(), 10.0);
        QCOMPARE(box.maximum(), 100.0);

        // The new maximum of 20 clamps the value from 50 down to 20, and that clamp is not
        // reported as a user change.
        upper.setValue(20.0);
        QCOMPARE(box.maximum(), 20.0);
        QCOMPARE(box.value(), 20.0);
        QCOMPARE(user.count(), 0);
    }

    void returnIsReportedBeforeTheSpinBoxHandlesIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        // Return and the keypad Enter both give sigReturnPressed first and then editingFinished;
        // any other key gives neither.
        QTest::newRow("Return") << int(Qt::Key_Return) << QStringList{"return", "finished"};
        QTest::newRow("Enter") << int(Qt::Key_Enter) << QStringList{"return", "finished"};
        QTest::newRow("other key") << int(Qt::Key_Up) << QStringList{};
    }

    void returnIsReportedBeforeTheSpinBoxHandlesIt()
    {
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        SpinBox box;
        QStringList order;
        // Each handler appends its own name, so the list records the order in which the signals
        // arrived.
        connect(&box, &SpinBox::sigReturnPressed, &box, [&] { order << "return"; });
        connect(&box, &QAbstractSpinBox::editingFinished, &box, [&] { order << "finished"; });

        // The key event goes straight to the widget; the box is neither shown nor focused.
        QTest::keyClick(&box, Qt::Key(key));

        QCOMPARE(order, expected);
    }

    // What the box shows while typing is what it takes: either decimal mark
    // means the decimal point, and integer boxes refuse group separators as
    // they are typed (in German "4.5" used to show as typed and become 45).
    void decimalMarkEitherWay_data()
    {
        // Columns: locale, whether the integer box is used, the typed text, the text the line edit
        // must show and the value taken on Return.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        QTest::newRow("German, point") << "de_DE" << false << "4.5" << "4,5" << 4.5;
        QTest::newRow("German, comma") << "de_DE" << false << "4,5" << "4,5" << 4.5;
        QTest::newRow("English, comma") << "en_US" << false << "4,5" << "4.5" << 4.5;
        QTest::newRow("English, point") << "en_US" << false << "4.5" << "4.5" << 4.5;
        // In the integer box, German reads the point as a group separator and refuses it, so "1.5"
        // shows and commits as 15.
        QTest::newRow("German integer, point") << "de_DE" << true << "1.5" << "15" << 15.0;
        QTest::newRow("German integer, thousands") << "de_DE" << true << "1.000" << "1000" << 1000.0;
        // The English integer case mirrors the German one: the comma is refused, so "1,5" becomes
        // 15.
        QTest::newRow("English integer, comma") << "en_US" << true << "1,5" << "15" << 15.0;
    }

    void decimalMarkEitherWay()
    {
        QFETCH(QString, locale);
        QFETCH(bool, integer);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, value);
        SpinBox decimal;
        // Two decimals and a limit of 5000 leave room for 4.5; the integer range up to 65535 holds
        // 15 and 1000.
        decimal.setDecimalsSilent(2);
        decimal.setLimits(0.0, 5000.0);
        IntegerSpinBox whole;
        whole.setRange(0, 65535);
        // Both boxes are driven through QAbstractSpinBox, so one typing path serves either kind.
        QAbstractSpinBox* box = integer ? static_cast<QAbstractSpinBox*>(&whole) : &decimal;
        box->setLocale(QLocale(locale));
        // Showing and focusing the box lets keyClicks pass through the line edit like real typing;
        // selectAll makes the typed text replace the current text rather than being inserted into
        // it.
        box->show();
        box->setFocus();
        box->selectAll();

        QTest::keyClicks(box, typed);
        // The text is compared before Return, so what is shown while typing is checked, not only
        // the value committed afterwards.
        QCOMPARE(box->findChild<QLineEdit*>()->text(), shown);
        QTest::keyClick(box, Qt::Key_Return);

        QCOMPARE(integer ? double(whole.value()) : decimal.value(), value);
    }

    // --- ParSpinBox ---

    void descriptionSetsRangeAndLook_data()
    {
        // Columns: parameter number, whether the curve is handed to the box, whether loading also
        // fetches the value, the raw range and value given to the fake unit, and the display the
        // box must end up with.
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("withCurve");
        QTest::addColumn<bool>("loadValue");
        QTest::addColumn<int>("rawMinimum");
        QTest::addColumn<int>("rawMaximum");
        QTest::addColumn<int>("rawValue");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("value");

        // With no unit the suffix is a single space rather than empty, so the wait for a suffix
        // ends in this row too.
        QTest::newRow("no unit") << 8 << false << true << 0 << 1000 << 40
                                 << 0.0 << 1000.0 << 0 << " " << 1.0 << 40.0;
        // With value loading off, the range still comes from the description, but the value stays
        // at 0.
        QTest::newRow("value not loaded") << 8 << false << false << 0 << 1000 << 40
                                          << 0.0 << 1000.0 << 0 << " " << 1.0 << 0.0;
        // Without a curve the raw 250 is shown unchanged as 250.00 mm, with two decimals and a
        // step of 0.1.
        QTest::newRow("millimetres without a curve") << 14 << false << true << 0 << 1000 << 250
                                                     << 0.0 << 1000.0 << 2 << " mm" << 0.1 << 250.0;
        // The curve spans 2.0 to 3.0 mm over the full raw range.
        QTest::newRow("millimetres with a curve") << 14 << true << true << 0 << 65535 << 32768
                                                  << 2.0 << 3.0 << 2 << " mm" << 0.1 << 2.5;
        // Raw 32768 out of 0..65535 is 50.0008 percent, which shows as 50 with no decimals.
        QTest::newRow("percent") << 22 << false << true << 0 << 65535 << 32768
                                 << 0.0 << 100.0 << 0 << " %" << 1.0 << 50.0;
    }

    void descriptionSetsRangeAndLook()
    {
        QFETCH(int, number);
        QFETCH(bool, withCurve);
        QFETCH(bool, loadValue);
        QFETCH(int, rawMinimum);
        QFETCH(int, rawMaximum);
        QFETCH(int, rawValue);

        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(number, rawMinimum, rawMaximum, rawValue);
        // The curve is set up and read in every row, so the rows differ only in whether the box is
        // given it; in the curve row, raw 32768 lands midway between 2.0 and 3.0 mm.
        unit.setUserCurve(20, 30);
        Curve curve(&device);
        QVERIFY(readCurve(curve));

        // The -1 takes the place where sourceReadIsShownOnly passes a second parameter to read;
        // the last argument turns automatic commits on.
        ParSpinBox box(&device, number, -1, withCurve ? &curve : nullptr, true);
        box.setLoadValue(loadValue);
        QSignalSpy user(&box, &SpinBox::sigValueChanged);
        // The description's answer arrives asynchronously, so the QTRY waits for the suffix before
        // any property is read.
        box.sltLoad();
        QTRY_VERIFY(!box.suffix().isEmpty());

        QTEST(box.minimum(), "minimum");
        QTEST(box.maximum(), "maximum");
        QTEST(box.decimals(), "decimals");
        QTEST(box.suffix(), "suffix");
        QTEST(box.singleStep(), "step");
        QTEST(box.value(), "value");
        // Applying the description, value included, is neither a user change nor a reason to arm a
        // commit.
        QCOMPARE(user.count(), 0);
        QVERIFY(!commitTimer(box)->isActive());
    }

    void curveChangeReloadsTheDescription()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(14, 0, 65535, 0);
        unit.setUserCurve(20, 30);
        Curve curve(&device);
        // The box exists before the curve is read, so it is the curve read itself that makes the
        // box ask for its description.
        ParSpinBox box(&device, 14, -1, &curve, true);

        QVERIFY(readCurve(curve));
        QTRY_COMPARE(box.maximum(), 3.0);

        // The new curve gives a range of 10 to 60 mm, and the box must follow it without being
        // told to load.
        unit.setUserCurve(100, 600);
        QVERIFY(readCurve(curve));
        QTRY_COMPARE(box.maximum(), 60.0);
        QCOMPARE(box.minimum(), 10.0);
        // One description request for each curve read, two in all.
        QCOMPARE(unit.requests().count(QStringLiteral("PINFO 14")), 2);
    }

    void quickStepsWriteTheLastValueOnce()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(8, 0, 1000, 40);
        ParSpinBox box(&device, 8, -1, nullptr, true);
        box.sltLoad();
        QTRY_COMPARE(box.value(), 40.0);
        QSignalSpy set(&box, &ParSpinBox::sigParameterSet);

        // Three quick presses keep restarting the commit delay, so only the final 43 (40 plus 3)
        // is written.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&box, Qt::Key_Up);

        QVERIFY(set.wait(2000));
        // Only the description and one write were sent: no request for 41 or 42.
        QCOMPARE(unit.requests(), (QStringList{"PINFO 8", "PAR 8, 43"}));
        QCOMPARE(set.count(), 1);
        QVERIFY(!commitTimer(box)->isActive());
    }

    void programmaticChangesDoNotStartACommit_data()
    {
        QTest::addColumn<bool>("autoCommit");
        QTest::addColumn<QString>("change");
        QTest::newRow("silent setter") << true << "silent";
        QTest::newRow("partner push") << true << "partner";
        // With auto-commit off, even a setValue that reports a user change arms nothing.
        QTest::newRow("user change without auto-commit") << false << "user";
    }

    void programmaticChangesDoNotStartACommit()
    {
        QFETCH(bool, autoCommit);
        QFETCH(QString, change);
        // No unit is opened; the case checks only the box's value and its commit timer.
        Device device;
        ParSpinBox box(&device, 8, -1, nullptr, autoCommit);
        SpinBox lower;
        // Setting lower to 12 pushes the ParSpinBox, its upper partner, up to 12.
        lower.upperPartner = &box;

        if (change == "silent")
            box.setValueSilent(12.0);
        else if (change == "partner")
            lower.setValue(12.0);
        else
            box.setValue(12.0);

        QCOMPARE(box.value(), 12.0);
        QVERIFY(!commitTimer(box)->isActive());
    }

    void commitRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("shown");
        QTest::addColumn<int>("raw");
        // With factor 1 the raw value is the shown value rounded half away from zero: 2.5 gives 3,
        // -2.5 gives -3, 2.49 gives 2 and -2.51 gives -3.
        QTest::newRow("2.5") << 2.5 << 3;
        QTest::newRow("-2.5") << -2.5 << -3;
        QTest::newRow("2.49") << 2.49 << 2;
        QTest::newRow("-2.51") << -2.51 << -3;
    }

    void commitRoundsHalvesAwayFromZero()
    {
        QFETCH(double, shown);
        QFETCH(int, raw);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // A millimetre parameter without a curve: factor 1, two decimals.
        unit.setParameter(14, -1000, 1000, 0);
        ParSpinBox box(&device, 14, -1, nullptr, true);
        box.sltLoad();
        QTRY_COMPARE(box.suffix(), QStringLiteral(" mm"));
        QSignalSpy set(&box, &ParSpinBox::sigParameterSet);

        // A plain setValue with auto-commit arms the timer; the wait below covers the delay and
        // the unit's answer.
        box.setValue(shown);

        QVERIFY(set.wait(2000));
        QCOMPARE(unit.requests().last(), QStringLiteral("PAR 14, %1").arg(raw));
        // The answer carries the rounded value; the box keeps what was entered.
        QCOMPARE(box.value(), shown);
    }

    // On a poor line an answer meant for another control can arrive as
    // this box's: another parameter's description is asked for again, and
    // another parameter's value is neither shown nor taken for the write's
    // answer.
    void answersForAnotherParameterAreNotTaken()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(8, 0, 1000, 40);
        unit.setParameter(9, 0, 64, 4);
        // The fake unit answers the box's first description request with parameter 9's
        // description.
        unit.replyNext(unit.modelAnswer(QStringLiteral("PINFO 9")));
        ParSpinBox box(&device, 8, -1, nullptr, true);
        box.sltLoad();
        QTRY_COMPARE(box.value(), 40.0);
        QCOMPARE(box.maximum(), 1000.0);
        // The stray answer is not applied: the box asks again and ends with parameter 8's range,
        // 1000 and not 64.
        QCOMPARE(unit.requests(), (QStringList{"PINFO 8", "PINFO 8"}));

        QSignalSpy set(&box, &ParSpinBox::sigParameterSet);
        // The first write will be answered with parameter 9's value.
        unit.replyNext(unit.modelAnswer(QStringLiteral("PAR 9")));
        QTest::keyClick(&box, Qt::Key_Up);
        // Waits for the third request, which is the write of 41.
        QVERIFY(unit.waitForRequests(3));
        QCOMPARE(unit.requests().last(), QStringLiteral("PAR 8, 41"));
        // The next write is answered as it should be, and only that counts.
        QTest::keyClick(&box, Qt::Key_Up);
        QVERIFY(set.wait(2000));
        QCOMPARE(unit.requests().last(), QStringLiteral("PAR 8, 42"));
        // sigParameterSet fires once, for the properly answered write of 42; the mismatched answer
        // does not count.
        QCOMPARE(set.count(), 1);
    }

    void sourceReadIsShownOnly()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(14, 0, 1000, 1);
        unit.setParameter(24, 0, 1000, 7);
        // Parameter 24 is the second number given: a reset reads that parameter and shows its
        // value, 7.
        ParSpinBox box(&device, 14, 24, nullptr, true);
        box.sltLoad();
        QTRY_COMPARE(box.value(), 1.0);
        QSignalSpy user(&box, &SpinBox::sigValueChanged);
        QSignalSpy set(&box, &ParSpinBox::sigParameterSet);

        box.sltReset();

        QTRY_COMPARE(box.value(), 7.0);
        QCOMPARE(user.count(), 0);
        QCOMPARE(set.count(), 0);
        QVERIFY(!commitTimer(box)->isActive());
        // The reset sends a read of parameter 24 and no write to parameter 14.
        QCOMPARE(unit.requests(), (QStringList{"PINFO 14", "PAR 24"}));
    }

    void emptyCurveRangeWritesNothing()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(14, 0, 65535, 100);
        // Both curve ends are 20, so the curve spans no range and no shown value can map back to a
        // raw one.
        unit.setUserCurve(20, 20);
        Curve curve(&device);
        QVERIFY(readCurve(curve));
        ParSpinBox box(&device, 14, -1, &curve, true);
        box.sltLoad();
        QTRY_COMPARE(box.suffix(), QStringLiteral(" mm"));
        // Loading leaves nothing queued, so any request seen afterwards would have to come from
        // the commit.
        QCOMPARE(device.queueLength(), 0);

        // The expected warning is both required and kept from failing the run; QTest fails the
        // case if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No raw value")));
        // The commit is called directly, so the timer plays no part.
        box.sltCommit();

        QCOMPARE(device.queueLength(), 0);
    }
};

// QTEST_MAIN creates a QApplication, which the widget boxes need.
QTEST_MAIN(TestSpinBox)
#include "tst_spinbox.moc"
