/*
 * Checks TimeScale::forWindow, which picks for a window length in seconds a display unit, a label
 * step in that unit and the decimals its labels need. For every row, stepSeconds must equal step
 * times divisor, and a window longer than zero must hold more than two and at most six steps.
 */
#include "unit/timescale.h"

#include <QtTest>

class TestTimeScale : public QObject
{
    Q_OBJECT

private slots:
    // The unit changes past two minutes and past two hours; the step is the
    // smallest of 1, 2 and 5 times a power of ten that gives six steps at
    // most, with the places that tell its labels apart.
    void unitAndStep_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");

        // 0.5 s in steps of 0.1 gives five steps, and labels such as 0.1 and 0.2 need one decimal.
        QTest::newRow("zoomed to half a second") << 0.5 << int(TimeScale::Seconds) << 0.1 << 1;
        QTest::newRow("zoomed to 3 s") << 3.0 << int(TimeScale::Seconds) << 0.5 << 1;
        QTest::newRow("10 s") << 10.0 << int(TimeScale::Seconds) << 2.0 << 0;
        QTest::newRow("30 s, six steps") << 30.0 << int(TimeScale::Seconds) << 5.0 << 0;
        QTest::newRow("1 min") << 60.0 << int(TimeScale::Seconds) << 10.0 << 0;
        QTest::newRow("2 min, still seconds") << 120.0 << int(TimeScale::Seconds) << 20.0 << 0;
        // 121 s is about 2.02 min: a step of 0.2 would give about 10 steps, so 0.5 is the smallest
        // allowed, giving about 4.03.
        QTest::newRow("just over 2 min") << 121.0 << int(TimeScale::Minutes) << 0.5 << 1;
        QTest::newRow("5 min") << 300.0 << int(TimeScale::Minutes) << 1.0 << 0;
        QTest::newRow("10 min") << 600.0 << int(TimeScale::Minutes) << 2.0 << 0;
        QTest::newRow("30 min") << 1800.0 << int(TimeScale::Minutes) << 5.0 << 0;
        QTest::newRow("1 h in minutes") << 3600.0 << int(TimeScale::Minutes) << 10.0 << 0;
        QTest::newRow("2 h, still minutes") << 7200.0 << int(TimeScale::Minutes) << 20.0 << 0;
        QTest::newRow("3 h") << 10800.0 << int(TimeScale::Hours) << 0.5 << 1;
        QTest::newRow("a day") << 86400.0 << int(TimeScale::Hours) << 5.0 << 0;
        // A zero window skips the step-count check below but must still give a 0.2 s step with one
        // decimal.
        QTest::newRow("nothing to span") << 0.0 << int(TimeScale::Seconds) << 0.2 << 1;
    }

    void unitAndStep()
    {
        QFETCH(double, window);
        QFETCH(int, unit);
        QFETCH(double, step);
        QFETCH(int, decimals);

        const TimeScale scale = TimeScale::forWindow(window);
        QCOMPARE(int(scale.unit()), unit);
        QCOMPARE(scale.step(), step);
        QCOMPARE(scale.decimals(), decimals);
        // stepSeconds is the step converted back to seconds through the unit's divisor.
        QCOMPARE(scale.stepSeconds(), step * scale.divisor());
        if (window > 0.0) {
            const double steps = window / scale.stepSeconds();
            // The 1e-9 tolerance keeps exact cases such as 30 s in 5 s steps from failing on
            // rounding, while the lower bound rejects steps that are too coarse.
            QVERIFY2(steps <= 6.0 + 1e-9 && steps > 2.0, qPrintable(QString::number(steps)));
        }
    }
};

QTEST_GUILESS_MAIN(TestTimeScale)
#include "tst_timescale.moc"
