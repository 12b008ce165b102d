/*
 * Qt Test cases for two helpers: Statistics, which takes values one by one and reports count,
 * mean, sample standard deviation, minimum, maximum and peak-to-peak, and ReadingCheck, which
 * takes raw readings one by one and returns verdicts marking each as counted or set aside.
 * knownSeries feeds series whose figures are worked out by hand, then checks that clear resets
 * them. garbledReadings collects the verdicts from add and from finish, and requires every reading
 * to get exactly one verdict.
 */
#include "unit/statistics.h"

#include "unit/readingcheck.h"

#include <QtTest>

#include <cmath>

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void knownSeries_data()
    {
        QTest::addColumn<QVector<double>>("series");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");

        // An empty series reports zero for every figure.
        QTest::newRow("none") << QVector<double>{} << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("one") << QVector<double>{-3.5} << -3.5 << 0.0 << -3.5 << -3.5;
        QTest::newRow("constant") << QVector<double>(1000, 35.0) << 35.0 << 0.0 << 35.0 << 35.0;
        // 1, -1, 1, -1 ...: mean 0, sample deviation sqrt(n / (n - 1)).
        QVector<double> alternating;
        for (int i = 0; i < 10; ++i)
            alternating.append(i % 2 ? -1.0 : 1.0);
        // Every value lies 1 from the mean 0, so the squares sum to 10, and 10 divided by n - 1 =
        // 9 gives the expected deviation.
        QTest::newRow("alternating") << alternating << 0.0 << std::sqrt(10.0 / 9.0) << -1.0 << 1.0;
        // 0 .. 100: mean 50, sample deviation sqrt(101 * 102 / 12 ... ) = sqrt(858.5).
        QVector<double> ramp;
        for (int i = 0; i <= 100; ++i)
            ramp.append(i);
        // The squares of 1 to 50 sum to 42925, twice that is 85850 for both sides of 50, and
        // dividing by 100 gives 858.5.
        QTest::newRow("ramp") << ramp << 50.0 << std::sqrt(858.5) << 0.0 << 100.0;
        // A large raw reading that moves by one: summing squares would lose it.
        QVector<double> large;
        for (int i = 0; i < 1000; ++i)
            large.append(1e9 + (i % 2));
        // Every value lies 0.5 from the mean, so the squares sum to 250, and 250 divided by 999
        // goes under the root.
        QTest::newRow("large, moving by one") << large << 1e9 + 0.5 << std::sqrt(0.25 * 1000.0 / 999.0) << 1e9
                                              << 1e9 + 1.0;
    }

    void knownSeries()
    {
        QFETCH(QVector<double>, series);
        QFETCH(double, mean);
        QFETCH(double, deviation);
        QFETCH(double, minimum);
        QFETCH(double, maximum);

        Statistics statistics;
        for (double value : series)
            statistics.add(value);
        QCOMPARE(statistics.count(), qint64(series.size()));
        // The figures come from floating-point sums, so they are compared within 1e-9 rather than
        // exactly.
        QVERIFY(qAbs(statistics.mean() - mean) < 1e-9);
        QVERIFY2(qAbs(statistics.standardDeviation() - deviation) < 1e-9,
                 qPrintable(QString::number(statistics.standardDeviation(), 'g', 17)));
        QCOMPARE(statistics.minimum(), minimum);
        QCOMPARE(statistics.maximum(), maximum);
        QCOMPARE(statistics.peakToPeak(), maximum - minimum);

        statistics.clear();
        QCOMPARE(statistics.count(), qint64(0));
        QCOMPARE(statistics.mean(), 0.0);
    }

    // Which readings count: a garbled one is set aside, wherever it falls;
    // noise, flicker and a real step all count.
    void garbledReadings_data()
    {
        QTest::addColumn<QVector<int>>("readings");
        QTest::addColumn<QVector<int>>("setAside");

        // Noise of a few counts around 45875.
        QVector<int> noisy;
        for (int i = 0; i < 40; ++i)
            noisy.append(45875 + (i * 7) % 9 - 4);
        QTest::newRow("noise") << noisy << QVector<int>{};
        QVector<int> digit = noisy;
        // The reading drops by exactly 30000, as with one wrong leading digit, and keeps its
        // noise.
        digit[20] = 15875 + (digit[20] - 45875);
        QTest::newRow("a changed digit") << digit << QVector<int>{digit[20]};
        QVector<int> small = noisy;
        // A jump of 500 in a single reading is also set aside.
        small[20] += 500;
        QTest::newRow("a changed hundreds digit") << small << QVector<int>{small[20]};
        QVector<int> first = noisy;
        first[0] = 95875;
        QTest::newRow("the first garbled") << first << QVector<int>{95875};
        QVector<int> last = noisy;
        last[39] = 5875;
        QTest::newRow("the last garbled") << last << QVector<int>{5875};
        QVector<int> step = noisy;
        // From the middle on, every reading is 3000 higher and stays there, so it is a real change
        // and all of it counts.
        for (int i = 20; i < 40; ++i)
            step[i] += 3000;
        QTest::newRow("a real step") << step << QVector<int>{};
        QVector<int> flicker;
        for (int i = 0; i < 40; ++i)
            flicker.append(i % 5 == 0 ? 35 : 34);
        QTest::newRow("a temperature that flickers") << flicker << QVector<int>{};
        flicker[10] = 84;
        QTest::newRow("a flickering temperature garbled") << flicker << QVector<int>{84};
    }

    void garbledReadings()
    {
        QFETCH(QVector<int>, readings);
        QFETCH(QVector<int>, setAside);
        ReadingCheck check;
        QVector<int> counted;
        QVector<int> aside;
        // Sorts each verdict's raw value into the counted or set-aside list, in the order the
        // verdicts arrive.
        const auto take = [&](const QVector<ReadingCheck::Verdict>& verdicts) {
            for (const ReadingCheck::Verdict& verdict : verdicts)
                (verdict.counts ? counted : aside).append(verdict.raw);
        };
        for (int raw : readings)
            take(check.add(raw));
        // finish returns the verdicts for readings the check was still holding; without it the
        // count below would fall short.
        take(check.finish());
        QCOMPARE(aside, setAside);
        QCOMPARE(counted.size() + aside.size(), readings.size());
        // In their order.
        QCOMPARE(counted.value(0), readings.at(0) == setAside.value(0) ? readings.at(1) : readings.at(0));
    }
};

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
