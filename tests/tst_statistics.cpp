#include "unit/statistics.h"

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

        QTest::newRow("none") << QVector<double>{} << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("one") << QVector<double>{-3.5} << -3.5 << 0.0 << -3.5 << -3.5;
        QTest::newRow("constant") << QVector<double>(1000, 35.0) << 35.0 << 0.0 << 35.0 << 35.0;
        // 1, -1, 1, -1 ...: mean 0, sample deviation sqrt(n / (n - 1)).
        QVector<double> alternating;
        for (int i = 0; i < 10; ++i)
            alternating.append(i % 2 ? -1.0 : 1.0);
        QTest::newRow("alternating") << alternating << 0.0 << std::sqrt(10.0 / 9.0) << -1.0 << 1.0;
        // 0 .. 100: mean 50, sample deviation sqrt(101 * 102 / 12 ... ) = sqrt(858.5).
        QVector<double> ramp;
        for (int i = 0; i <= 100; ++i)
            ramp.append(i);
        QTest::newRow("ramp") << ramp << 50.0 << std::sqrt(858.5) << 0.0 << 100.0;
        // A large raw reading that moves by one: summing squares would lose it.
        QVector<double> large;
        for (int i = 0; i < 1000; ++i)
            large.append(1e9 + (i % 2));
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
};

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
