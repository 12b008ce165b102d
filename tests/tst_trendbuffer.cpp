/*
 * Tests TrendBuffer, a ring of a fixed capacity holding time-stamped readings. Each test fills a
 * buffer through append(), mostly with the ramp helper, whose reading i has the value i. It then
 * checks what size(), at(), latestSeconds(), points() and statistics() report for a window of
 * seconds. Each data-driven test pairs a _data() table with the test of the same name, which
 * fetches the table's columns. Breaks from appendBreak() are checked as points that the drawing
 * holds and as gaps that the statistics pass over.
 */
#include "unit/trendbuffer.h"

#include <QtTest>

#include <cmath>

namespace {
// Reading i at i / rate seconds with the value i.
TrendBuffer ramp(int capacity, int readings, double rate = 1.0)
{
    // Built with the capacity alone; readings beyond it overwrite the oldest, so 13 readings into
    // 5 leave the values 8 to 12.
    TrendBuffer buffer(capacity);
    for (int i = 0; i < readings; ++i)
        buffer.append(i / rate, i);
    return buffer;
}
}

class TestTrendBuffer : public QObject
{
    Q_OBJECT

private slots:
    // The ring keeps the latest `capacity` readings, and a window is the
    // readings from its start to its end, both included.
    void boundAndWindow_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("readings");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("oldest");
        QTest::addColumn<QVector<double>>("window");

        // An infinite end takes every reading from the start of the window on.
        const double all = std::numeric_limits<double>::infinity();
        // The oldest of -1 is never compared, because the test reads at(0) only when held is above
        // zero.
        QTest::newRow("empty") << 5 << 0 << 0.0 << all << 0 << -1 << QVector<double>{};
        QTest::newRow("below capacity") << 5 << 3 << 0.0 << all << 3 << 0 << QVector<double>{0, 1, 2};
        QTest::newRow("at capacity") << 5 << 5 << 0.0 << all << 5 << 0 << QVector<double>{0, 1, 2, 3, 4};
        // Six readings into five overwrite reading 0, so at(0) holds 1.
        QTest::newRow("one beyond: the oldest goes") << 5 << 6 << 0.0 << all << 5 << 1
                                                     << QVector<double>{1, 2, 3, 4, 5};
        // Thirteen readings into five wrap twice, and the oldest left is 13 - 5 = 8.
        QTest::newRow("wrapped more than once") << 5 << 13 << 0.0 << all << 5 << 8
                                                << QVector<double>{8, 9, 10, 11, 12};
        QTest::newRow("last three seconds") << 5 << 13 << 10.0 << all << 5 << 8 << QVector<double>{10, 11, 12};
        // Neither 9.5 nor 11.5 falls on a reading, so only 10 and 11 lie between them.
        QTest::newRow("between readings") << 5 << 13 << 9.5 << 11.5 << 5 << 8 << QVector<double>{10, 11};
        QTest::newRow("bounds included") << 5 << 13 << 9.0 << 11.0 << 5 << 8 << QVector<double>{9, 10, 11};
        // Every reading before 7 s has been overwritten, so the ring holds nothing in this range.
        QTest::newRow("window before the oldest") << 5 << 13 << 0.0 << 7.0 << 5 << 8 << QVector<double>{};
        QTest::newRow("window after the latest") << 5 << 13 << 12.5 << all << 5 << 8 << QVector<double>{};
        // The oldest is 200,000 - 150,000 = 50,000; the test returns before comparing windows for
        // capacities above 100, so this row's empty window is never compared.
        QTest::newRow("200,000 into 150,000") << 150000 << 200000 << 0.0 << all << 150000 << 50000
                                                << QVector<double>{};
    }

    void boundAndWindow()
    {
        QFETCH(int, capacity);
        QFETCH(int, readings);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, held);
        QFETCH(int, oldest);
        QFETCH(QVector<double>, window);

        const TrendBuffer buffer = ramp(capacity, readings);
        QCOMPARE(buffer.capacity(), capacity);
        QCOMPARE(buffer.size(), held);
        if (held > 0) {
            QCOMPARE(buffer.at(0).y(), double(oldest));
            // The latest time is that of the last append, readings - 1 at a rate of 1.
            QCOMPARE(buffer.latestSeconds(), double(readings - 1));
        }
        if (capacity > 100)
            return;
        QVector<double> values;
        for (const QPointF& point : buffer.points(from, to))
            values.append(point.y());
        QCOMPARE(values, window);
        // The statistics over the same window must count exactly the points that points()
        // returned.
        QCOMPARE(buffer.statistics(from, to).count(), qint64(window.size()));
    }

    // Statistics over the window are those of the readings in it alone.
    void statisticsOverWindow_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<double>("from");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");

        // Readings 0 to 149; ten consecutive integers have the sample
        // variance 10 * 11 / 12 = 55 / 6.
        QTest::newRow("last ten seconds") << 200 << 140.0 << qint64(10) << 144.5 << std::sqrt(55.0 / 6.0)
                                          << 140.0 << 149.0;
        // A capacity of 100 over 150 readings keeps 50 to 149, with the mean 99.5 and the sample
        // variance of 100 consecutive integers, 100 * 101 / 12.
        QTest::newRow("whole ring after wrapping") << 100 << 0.0 << qint64(100) << 99.5
                                                   << std::sqrt(100.0 * 101.0 / 12.0) << 50.0 << 149.0;
        QTest::newRow("one reading") << 100 << 149.0 << qint64(1) << 149.0 << 0.0 << 149.0 << 149.0;
        // The last reading is at 149 s, so nothing lies from 150 s on, and an empty Statistics
        // reports zero for every value.
        QTest::newRow("none") << 100 << 150.0 << qint64(0) << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void statisticsOverWindow()
    {
        QFETCH(int, capacity);
        QFETCH(double, from);

        // Given only a start, statistics() takes every reading from that time on.
        const Statistics statistics = ramp(capacity, 150).statistics(from);
        QTEST(statistics.count(), "count");
        QFETCH(double, mean);
        QFETCH(double, deviation);
        // Mean and deviation are compared within 1e-9, since summed doubles need not match the
        // closed forms exactly; on failure the deviation is printed to 17 digits.
        QVERIFY(qAbs(statistics.mean() - mean) < 1e-9);
        QVERIFY2(qAbs(statistics.standardDeviation() - deviation) < 1e-9,
                 qPrintable(QString::number(statistics.standardDeviation(), 'g', 17)));
        QTEST(statistics.minimum(), "minimum");
        QTEST(statistics.maximum(), "maximum");
    }

    // A window of more readings than the drawing has room for keeps each
    // stretch's extremes in order, so that a single spike still shows.
    void thinnedForDrawing_data()
    {
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("maxPoints");
        QTest::addColumn<int>("spikeAt");

        QTest::newRow("room for all") << 50 << 100 << 17;
        // 144,000 readings at 40 a second span an hour; thinned to 2000 points, the one spike at
        // reading 77777 must still be among them.
        QTest::newRow("an hour into a thousand columns") << 144000 << 2000 << 77777;
        // A spike at the first or the last reading tries the ends of the thinning.
        QTest::newRow("spike first") << 10000 << 100 << 0;
        QTest::newRow("spike last") << 10000 << 100 << 9999;
    }

    void thinnedForDrawing()
    {
        QFETCH(int, readings);
        QFETCH(int, maxPoints);
        QFETCH(int, spikeAt);

        TrendBuffer buffer(readings);
        for (int i = 0; i < readings; ++i)
            buffer.append(i / 40.0, i == spikeAt ? 1000.0 : (i % 3) * 0.01);
        const QVector<QPointF> points = buffer.points(0.0, buffer.latestSeconds(), maxPoints);
        QVERIFY(points.size() <= maxPoints);
        // All readings come back exactly when there is room for them; otherwise the thinning
        // returns fewer.
        QCOMPARE(points.size() == readings, readings <= maxPoints);
        double highest = -1.0;
        for (int i = 0; i < points.size(); ++i) {
            highest = qMax(highest, points.at(i).y());
            if (i > 0)
                QVERIFY(points.at(i).x() > points.at(i - 1).x());
        }
        QCOMPARE(highest, 1000.0);
        // The thinned window still begins with the first reading, at 0 s.
        QCOMPARE(points.first().x(), 0.0);
    }

    // Where reading stopped and began again, the window holds a break that
    // the drawing does not bridge, thinned or not, and the statistics pass
    // over it; breaks in a row, or before any reading, are one or none.
    void breakBetweenReadings_data()
    {
        QTest::addColumn<int>("maxPoints");
        QTest::newRow("room for all") << 1000;
        QTest::newRow("thinned") << 20;
    }

    void breakBetweenReadings()
    {
        QFETCH(int, maxPoints);
        TrendBuffer buffer(1000);
        // A break before any reading leaves the buffer empty.
        buffer.appendBreak(0.0);
        QVERIFY(buffer.isEmpty());
        for (int i = 0; i < 100; ++i)
            buffer.append(i / 10.0, 1.0);
        // A second break straight after the first is not kept, so the buffer holds 100 + 1 + 100 =
        // 201 entries.
        buffer.appendBreak(12.0);
        buffer.appendBreak(13.0);
        for (int i = 0; i < 100; ++i)
            buffer.append(20.0 + i / 10.0, 3.0);
        QCOMPARE(buffer.size(), 201);

        const QVector<QPointF> points = buffer.points(0.0, buffer.latestSeconds(), maxPoints);
        int breaks = 0;
        for (int i = 0; i < points.size(); ++i) {
            if (i > 0)
                QVERIFY(points.at(i).x() >= points.at(i - 1).x());
            if (!TrendBuffer::isBreak(points.at(i)))
                continue;
            ++breaks;
            // Old readings before it, new ones after it, none across.
            QVERIFY(i > 0 && i + 1 < points.size());
            QCOMPARE(points.at(i - 1).y(), 1.0);
            QCOMPARE(points.at(i + 1).y(), 3.0);
            // The break keeps the time of the first appendBreak(), 12 s; the one at 13 s leaves no
            // trace.
            QCOMPARE(points.at(i).x(), 12.0);
        }
        QCOMPARE(breaks, 1);

        const Statistics statistics = buffer.statistics(0.0);
        // The break is no reading: 200 are counted, with the mean (100 * 1 + 100 * 3) / 200 = 2.
        QCOMPARE(statistics.count(), qint64(200));
        QCOMPARE(statistics.mean(), 2.0);
        QCOMPARE(statistics.minimum(), 1.0);
        QCOMPARE(statistics.maximum(), 3.0);
    }

    void clearKeepsCapacity()
    {
        TrendBuffer buffer = ramp(4, 9);
        // After clear(), the buffer is empty and the latest time reads 0, while the capacity given
        // at construction stays.
        buffer.clear();
        QVERIFY(buffer.isEmpty());
        QCOMPARE(buffer.latestSeconds(), 0.0);
        buffer.append(1.0, 7.0);
        QCOMPARE(buffer.size(), 1);
        QCOMPARE(buffer.at(0), QPointF(1.0, 7.0));
        QCOMPARE(buffer.capacity(), 4);
    }
};

// Runs the tests without any application object, since the buffer needs no event loop.
QTEST_APPLESS_MAIN(TestTrendBuffer)
#include "tst_trendbuffer.moc"
