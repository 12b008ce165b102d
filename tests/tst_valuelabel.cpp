/*
 * Tests ValueLabel against a FakeUnit: how raw values turn into text and units, and how the label
 * polls. Each label first asks for the parameter's description (PINFO), then reads its value (PAR)
 * again after a pause set in milliseconds. It keeps at most one request in the Device queue.
 * Answers about another parameter are ignored, and polling stops when the connection changes.
 * After reactivation it starts again with the description. Other tests cover the dashes shown
 * while the label is invalid and the repaint confined to the label.
 */
#include "controls/valuelabel.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Counts paint events of the object it filters; returning false lets every event reach its target.
struct PaintCounter : QObject
{
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};
}

// Value labels polling a fake unit.
class TestValueLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so anything the code stores does not
        // touch the user's own files.
        QStandardPaths::setTestModeEnabled(true);
    }

    void showsValueWithUnit_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("config");
        QTest::addColumn<bool>("withCurve");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QLocale>("locale");

        const QLocale c = QLocale::c();
        // Raw 32768 of 0 to 65535 gives 32768 × 10 / 65535 ≈ 5.0001, shown as "5.00 V"; opening
        // with config 1 scales to 22 mA instead, giving "11.00 mA".
        QTest::newRow("output voltage") << 5 << 0 << false << 32768 << "5.00 V" << 32768 * 10.0 / 65535 << c;
        QTest::newRow("output current") << 5 << 1 << false << 32768 << "11.00 mA" << 32768 * 22.0 / 65535
                                        << c;
        QTest::newRow("temperature") << 6 << 0 << false << 25 << "25 °C" << 25.0 << c;
        // Without a unit the number is still followed by a space.
        QTest::newRow("no unit") << 8 << 0 << false << 7 << "7 " << 7.0 << c;
        // The curve spans 2.0 to 3.0 mm over the full raw range.
        QTest::newRow("millimetres with a curve") << 24 << 0 << true << 32768 << "2.50 mm"
                                                  << 2.0 + 32768 / 65535.0 << c;
        // Without a curve the raw 250 is shown as millimetres unchanged.
        QTest::newRow("millimetres without a curve") << 24 << 0 << false << 250 << "250.00 mm" << 250.0 << c;
        QTest::newRow("German decimal comma") << 5 << 0 << false << 32768 << "5,00 V" << 32768 * 10.0 / 65535
                                              << QLocale(QLocale::German, QLocale::Germany);
        // The US locale would group the digits as 12,345, but the label does not.
        QTest::newRow("no digit grouping") << 24 << 0 << false << 12345 << "12345.00 mm" << 12345.0
                                           << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void showsValueWithUnit()
    {
        QFETCH(int, number);
        QFETCH(int, config);
        QFETCH(bool, withCurve);
        QFETCH(int, raw);
        QFETCH(double, shown);
        QFETCH(QLocale, locale);

        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device, config));
        // The curve is set and read before the label exists, so the millimetre conversion can use
        // it.
        unit.setUserCurve(20, 30);
        Curve curve(&device);
        QVERIFY(readCurve(curve));
        unit.setParameter(number, 0, 65535, raw);

        // The last argument is the pause between reads; a null curve leaves millimetre values
        // unconverted.
        ValueLabel label(&device, withCurve ? &curve : nullptr, number, 1000);
        label.setLocale(locale);
        // sigValueChanged comes in two overloads: int carries the raw value, double the converted
        // one.
        QSignalSpy rawValues(&label, qOverload<int>(&ValueLabel::sigValueChanged));
        QSignalSpy shownValues(&label, qOverload<double>(&ValueLabel::sigValueChanged));
        label.setActive(true);

        QVERIFY(rawValues.wait(2000));
        QTEST(label.text(), "text");
        QCOMPARE(rawValues.at(0).at(0).toInt(), raw);
        QCOMPARE(shownValues.count(), 1);
        // The converted value is computed in floating point, so it is compared within a tolerance.
        QVERIFY(qAbs(shownValues.at(0).at(0).toDouble() - shown) < 1e-9);
        label.setActive(false);
    }

    // On a poor line an answer meant for another control can arrive as
    // this label's: a description or a value of another parameter is not
    // shown, and the label asks again.
    void answersForAnotherParameterAreNotShown()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(5, 0, 65535, 100);
        unit.setParameter(6, 0, 65535, 900);
        // The label's first PINFO 5 gets parameter 6's description; the label rejects it and asks
        // PINFO 5 again before its first PAR 5.
        unit.replyNext(unit.modelAnswer(QStringLiteral("PINFO 6")));
        ValueLabel label(&device, nullptr, 5, 10);
        QSignalSpy values(&label, qOverload<int>(&ValueLabel::sigValueChanged));
        label.setActive(true);
        QVERIFY(unit.waitForRequests(3));
        QCOMPARE(unit.requests().mid(0, 3), (QStringList{"PINFO 5", "PINFO 5", "PAR 5"}));
        // The next PAR 5 is answered with parameter 6's value of 900, which must never reach
        // sigValueChanged.
        unit.replyNext(unit.modelAnswer(QStringLiteral("PAR 6")));
        QTRY_VERIFY(values.count() >= 3);
        label.setActive(false);
        for (const QList<QVariant>& value : qAsConst(values))
            QCOMPARE(value.at(0).toInt(), 100);
    }

    void pollsOneRequestAtATime()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(5, 0, 65535, 100);
        ValueLabel label(&device, nullptr, 5, 10);

        // Activating again and calling sltLoad() while a request is outstanding add no requests,
        // so only one PINFO 5 appears.
        label.setActive(true);
        label.setActive(true);
        label.sltLoad();

        // A second description request would have been sent behind the first.
        QVERIFY(unit.waitForRequests(4));
        QCOMPARE(unit.requests().mid(0, 4), (QStringList{"PINFO 5", "PAR 5", "PAR 5", "PAR 5"}));
        label.setActive(false);
    }

    void deactivationStopsAndReactivationRereadsTheDescription()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(5, 0, 65535, 100);
        unit.setParameter(6, 0, 100, 25);
        ValueLabel label(&device, nullptr, 5, 10);
        // Its longer pause starts after the label's: once it asks again, the
        // label's pause is over too.
        ValueLabel sentinel(&device, nullptr, 6, 100);
        int values = 0;
        // Deactivating from inside the signal, after the second value, must stop any further
        // request.
        connect(&label, qOverload<int>(&ValueLabel::sigValueChanged), &label, [&] {
            if (++values == 2)
                label.setActive(false);
        });

        label.setActive(true);
        sentinel.setActive(true);
        // Two PAR 6 requests mean the sentinel's 100 ms pause has run once, long after the label's
        // 10 ms pause. By then the label would have asked again had it still been polling. One
        // PINFO 5 and one PAR 5 gave two values here.
        QTRY_COMPARE(unit.requests().count(QStringLiteral("PAR 6")), 2);
        QCOMPARE(values, 2);
        QCOMPARE(unit.requests().count(QStringLiteral("PINFO 5")), 1);
        QCOMPARE(unit.requests().count(QStringLiteral("PAR 5")), 1);

        // Polling every 10 ms, the label may have read several values by the
        // time this looks; what matters is what it asked for first.
        const int before = unit.requests().size();
        label.setActive(true);
        QTRY_VERIFY(unit.requests().count(QStringLiteral("PAR 5")) >= 2);
        label.setActive(false);
        // Reactivation asked for the description a second time.
        QCOMPARE(unit.requests().count(QStringLiteral("PINFO 5")), 2);
        const QStringList again = unit.requests().mid(before);
        const int description = again.indexOf(QStringLiteral("PINFO 5"));
        QVERIFY(description >= 0);
        QVERIFY(description < again.indexOf(QStringLiteral("PAR 5")));
        sentinel.setActive(false);
    }

    void connectionChangeStopsPolling_data()
    {
        QTest::addColumn<bool>("valueAnswered");
        QTest::newRow("waiting for a value") << false;
        QTest::newRow("pausing") << true;
    }

    void connectionChangeStopsPolling()
    {
        QFETCH(bool, valueAnswered);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(5, 0, 65535, 100);
        unit.setParameter(6, 0, 100, 25);
        // PAR 5 is left unanswered, so the label stays waiting on that request.
        if (!valueAnswered)
            unit.ignore(QStringLiteral("PAR 5"));
        ValueLabel label(&device, nullptr, 5, 200);
        QSignalSpy values(&label, qOverload<int>(&ValueLabel::sigValueChanged));

        label.setActive(true);
        if (valueAnswered) {
            // Two values are the description and the first reading; the label is then in its 200
            // ms pause.
            QTRY_COMPARE(values.count(), 2);
        } else {
            QVERIFY(unit.waitForRequests(2));
            // An unanswered request blocks the label, even when reactivated.
            label.setActive(false);
            label.setActive(true);
            // Only the one unanswered PAR 5 is queued; reactivating added no second request.
            QCOMPARE(device.queueLength(), 1);
        }
        const QString text = label.text();

        // Closing and reopening gives a new connection, which the label must treat as a reason to
        // stop polling.
        device.close();
        QVERIFY(unit.open(device));
        // PAR 5 is answered again from here on, so a request from the label would not stall
        // unseen.
        unit.answerNormally(QStringLiteral("PAR 5"));
        // Its pause outlasts what is left of the label's.
        ValueLabel sentinel(&device, nullptr, 6, 300);
        sentinel.setActive(true);
        QTRY_COMPARE(unit.requests().count(QStringLiteral("PAR 6")), 2);
        // Filtering on " 5" catches both PINFO 5 and PAR 5, so no request for parameter 5 has gone
        // out and the text is unchanged.
        QCOMPARE(unit.requests().filter(QStringLiteral(" 5")), QStringList());
        QCOMPARE(label.text(), text);

        label.setActive(true);
        // value(0) is empty while no request matches, so the check waits until the first request
        // for parameter 5 turns out to be PINFO 5.
        QTRY_COMPARE(unit.requests().filter(QStringLiteral(" 5")).value(0), QStringLiteral("PINFO 5"));
        label.setActive(false);
        sentinel.setActive(false);
    }

    void invalidLabelShowsDashes()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setParameter(6, 0, 100, 25);
        ValueLabel label(&device, nullptr, 6, 10);
        QSignalSpy values(&label, qOverload<int>(&ValueLabel::sigValueChanged));
        label.setActive(true);
        QVERIFY(values.wait(2000));
        QCOMPARE(label.text(), QStringLiteral("25 °C"));

        // setValid(false) shows dashes at once, yet polling goes on: the value 26 is still emitted
        // but not shown.
        label.setValid(false);
        QCOMPARE(label.text(), QStringLiteral("---"));
        unit.setValue(6, 26);
        QTRY_VERIFY(values.count() >= 3);
        QCOMPARE(values.last().at(0).toInt(), 26);
        QCOMPARE(label.text(), QStringLiteral("---"));

        label.setValid(true);
        // Becoming valid again keeps the dashes until a new value arrives.
        QCOMPARE(label.text(), QStringLiteral("---"));
        const int seen = values.count();
        QTRY_VERIFY(values.count() > seen);
        QCOMPARE(label.text(), QStringLiteral("26 °C"));
        label.setActive(false);
    }

    // A new value repaints the label alone, not the group box it sits in;
    // the label still shows its own colours.
    void newValueRepaintsTheLabelOnly()
    {
        Device device;
        QGroupBox group(QStringLiteral("Distance"));
        // The Device is never opened and the label is not activated, so only setText() changes
        // what it shows.
        auto* label = new ValueLabel(&device, nullptr, 24, 1000);
        (new QHBoxLayout(&group))->addWidget(label);
        label->setMinimumWidth(200);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        PaintCounter groupPaints;
        PaintCounter labelPaints;
        group.installEventFilter(&groupPaints);
        label->installEventFilter(&labelPaints);

        label->setText(QStringLiteral("12.34 mm"));
        QTRY_VERIFY(labelPaints.count > 0);
        // The counters are reset after the first text has been painted, so only paints caused by
        // the second setText() are counted.
        groupPaints.count = 0;
        labelPaints.count = 0;
        label->setText(QStringLiteral("2.5 mm"));
        QTRY_VERIFY(labelPaints.count > 0);
        // The group box got no paint event, so the update stayed inside the label.
        QCOMPARE(groupPaints.count, 0);

        const QImage shown = label->grab().toImage();
        // Pixel (1, 1) lies inside the label, so it must show the label's own colour rather than
        // the group box's.
        QCOMPARE(shown.pixelColor(1, 1), QColor(QStringLiteral("midnightblue")));
    }
};

QTEST_MAIN(TestValueLabel)
#include "tst_valuelabel.moc"
