/*
 * Tests TrendRecorder, which writes samples to a CSV file. start() writes the header for the given
 * columns; add() takes samples one at a time, and a line reaches the file once its round is
 * complete, or when the round is cut short or a channel comes again. stop() writes any remaining
 * round. The tests read the file back between these calls to see which lines are already on disk,
 * and compare size() with the file's size. Failures must show in start()'s return value, or during
 * a recording in sigFailed and errorString().
 */
#include "runs/trendrecorder.h"
#include "unit/parameternumbers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Only the number, unit and decimals are set; the other ParameterInfo fields keep their defaults.
TrendRecorder::Column column(const QString& name, int number, ParameterInfo::Unit unit, int decimals)
{
    ParameterInfo info;
    info.number = number;
    info.unit = unit;
    info.decimals = decimals;
    return {name, info};
}

// The distance has two decimals and the temperature none, so the lines show both roundings.
const TrendRecorder::Column distance = column(QStringLiteral("distance"), Par::Distance, ParameterInfo::Millimetre, 2);
const TrendRecorder::Column temperature
    = column(QStringLiteral("sensor temperature"), Par::SensorTemperature, ParameterInfo::DegreeCelsius, 0);

// 2024-05-02T09:14:03.125Z, 10 s into the sampler's run.
constexpr qint64 startUtc = 1714641243125;

// utcMs is startUtc plus the milliseconds and seconds is 10 s plus the same, so a first line at
// 0.000 shows that the recorder counts seconds from its first recorded sample.
Sample sample(int number, int milliseconds, int raw, double value)
{
    Sample reading;
    reading.number = number;
    reading.utcMs = startUtc + milliseconds;
    reading.seconds = 10.0 + milliseconds / 1000.0;
    reading.raw = raw;
    reading.value = value;
    return reading;
}

QStringList linesOf(const QString& fileName)
{
    QFile file(fileName);
    // An unreadable file yields a line that no expected list holds, so the comparison fails rather
    // than passing on an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The last line ends like all others.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}

using Samples = QVector<Sample>;
using Columns = QVector<TrendRecorder::Column>;
// Registers the column list with the meta-type system so that it can serve as a QTest column.
Q_DECLARE_METATYPE(Columns)

class TestTrendRecorder : public QObject
{
    Q_OBJECT

private slots:
    // Every line is in the file as soon as it is complete, before the
    // recording stops: a reader sees what a killed program would leave.
    void linesInTheFileAsTheyCome_data()
    {
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QStringList>("lines");
        // Of `lines`, those in the file before stop().
        QTest::addColumn<int>("complete");

        const QString distanceHeader = QStringLiteral("time (UTC),seconds,distance [mm],distance raw");
        const QLocale english = QLocale::c();
        QTest::newRow("one channel")
            << Columns{distance}
            << Samples{sample(Par::Distance, 0, 31606, 48.2712), sample(Par::Distance, 25, 31607, 48.2789)}
            << english
            << QStringList{distanceHeader, "2024-05-02T09:14:03.125Z,0.000,48.27,31606",
                           "2024-05-02T09:14:03.150Z,0.025,48.28,31607"}
            << 3;
        QTest::newRow("decimal point in German")
            << Columns{distance} << Samples{sample(Par::Distance, 0, 31606, 1048.2712)}
            << QLocale(QLocale::German, QLocale::Germany)
            << QStringList{distanceHeader, "2024-05-02T09:14:03.125Z,0.000,1048.27,31606"} << 2;
        const QString both = distanceHeader + QStringLiteral(",sensor temperature [°C],sensor temperature raw");
        // With two channels a round takes one sample of each; its line carries the time of the
        // round's first sample, 0 ms and then 50 ms.
        QTest::newRow("two channels, a line a round")
            << Columns{distance, temperature}
            << Samples{sample(Par::Distance, 0, 31606, 48.27), sample(Par::SensorTemperature, 25, 25, 25.0),
                       sample(Par::Distance, 50, 31610, 48.30), sample(Par::SensorTemperature, 75, 26, 26.0)}
            << english
            << QStringList{both, "2024-05-02T09:14:03.125Z,0.000,48.27,31606,25,25",
                           "2024-05-02T09:14:03.175Z,0.050,48.30,31610,26,26"}
            << 3;
        // The last round lacks its temperature, so its line is written only by stop(), with both
        // temperature cells empty; before stop() the file holds two lines.
        QTest::newRow("a round cut short by the stop")
            << Columns{distance, temperature}
            << Samples{sample(Par::Distance, 0, 31606, 48.27), sample(Par::SensorTemperature, 25, 25, 25.0),
                       sample(Par::Distance, 50, 31610, 48.30)}
            << english
            << QStringList{both, "2024-05-02T09:14:03.125Z,0.000,48.27,31606,25,25",
                           "2024-05-02T09:14:03.175Z,0.050,48.30,31610,,"}
            << 2;
        // The distance read again ends the first round at once, with empty temperature cells, and
        // the second round starts at 25 ms.
        QTest::newRow("a channel read again before the round is whole")
            << Columns{distance, temperature}
            << Samples{sample(Par::Distance, 0, 31606, 48.27), sample(Par::Distance, 25, 31610, 48.30),
                       sample(Par::SensorTemperature, 50, 25, 25.0)}
            << english
            << QStringList{both, "2024-05-02T09:14:03.125Z,0.000,48.27,31606,,",
                           "2024-05-02T09:14:03.150Z,0.025,48.30,31610,25,25"}
            << 3;
        // The board temperature is no column and is passed over, so the first line and the 0.000
        // start come from the distance at 25 ms.
        QTest::newRow("a channel not recorded")
            << Columns{distance}
            << Samples{sample(Par::BoardTemperature, 0, 30, 30.0), sample(Par::Distance, 25, 31606, 48.27)}
            << english << QStringList{distanceHeader, "2024-05-02T09:14:03.150Z,0.000,48.27,31606"} << 2;
        // A column without a unit gets a header without brackets.
        QTest::newRow("a value without unit")
            << Columns{column(QStringLiteral("count"), 13, ParameterInfo::None, 0)}
            << Samples{sample(13, 0, 4, 4.0)} << english
            << QStringList{"time (UTC),seconds,count,count raw", "2024-05-02T09:14:03.125Z,0.000,4,4"} << 2;
    }

    void linesInTheFileAsTheyCome()
    {
        QFETCH(Columns, columns);
        QFETCH(Samples, samples);
        QFETCH(QLocale, language);
        QFETCH(QStringList, lines);
        QFETCH(int, complete);

        const QLocale before;
        // The default locale is restored only after stop(), since stop() may still format the last
        // line.
        QLocale::setDefault(language);
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("trend.csv"));
        TrendRecorder recorder;
        QSignalSpy failed(&recorder, &TrendRecorder::sigFailed);
        QVERIFY2(recorder.start(fileName, columns), qPrintable(recorder.errorString()));
        // The header is on disk as soon as start() returns.
        QCOMPARE(linesOf(fileName), lines.mid(0, 1));
        for (const Sample& reading : qAsConst(samples))
            recorder.add(reading);
        QCOMPARE(linesOf(fileName), lines.mid(0, complete));
        // size() counts the bytes written so far, which must equal the file's size.
        QCOMPARE(recorder.size(), QFileInfo(fileName).size());
        recorder.stop();
        QLocale::setDefault(before);

        QVERIFY(!recorder.isRecording());
        QCOMPARE(linesOf(fileName), lines);
        QCOMPARE(recorder.size(), QFileInfo(fileName).size());
        QCOMPARE(failed.count(), 0);
    }

    void startFailsWhereNothingCanBeWritten_data()
    {
        QTest::addColumn<QString>("fileName");
        // Writes to /dev/full find the disk full.
        QTest::newRow("disk full") << QStringLiteral("/dev/full");
        QTest::newRow("no such folder") << QStringLiteral("/nonexistent/folder/trend.csv");
    }

    void startFailsWhereNothingCanBeWritten()
    {
        QFETCH(QString, fileName);
        TrendRecorder recorder;
        QSignalSpy failed(&recorder, &TrendRecorder::sigFailed);
        // A failed start() returns false and leaves its reason in errorString().
        QVERIFY(!recorder.start(fileName, {distance}));
        QVERIFY(!recorder.isRecording());
        QVERIFY(!recorder.errorString().isEmpty());
        // The caller hears it from the return value alone.
        QCOMPARE(failed.count(), 0);
        // add() after a failed start starts nothing.
        recorder.add(sample(Par::Distance, 0, 1, 1.0));
        QVERIFY(!recorder.isRecording());
    }

    // The system refuses to let the file grow past a limit, as a full disk
    // would: the recording stops and says why, and the file keeps what was
    // written.
    void writeFailureStopsTheRecording()
    {
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("trend.csv"));
        TrendRecorder recorder;
        QSignalSpy failed(&recorder, &TrendRecorder::sigFailed);
        QVERIFY(recorder.start(fileName, {distance}));

        rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        // The file may grow to no more than 200 bytes, which the header and a few lines reach.
        small.rlim_cur = 200;
        // Refused writes end in an error instead of the signal that would
        // kill the test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        int added = 0;
        // Adding ends as soon as the recorder stops by itself, so fewer than 20 adds show that the
        // limit caused the stop.
        for (; added < 20 && recorder.isRecording(); ++added)
            recorder.add(sample(Par::Distance, added * 25, 31606, 48.27));
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!recorder.isRecording());
        // The failure is signalled once, with the message that errorString() then returns.
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QCOMPARE(recorder.errorString(), failed.at(0).at(0).toString());
        // File and size() both end at the limit: what was written stays.
        QCOMPARE(QFileInfo(fileName).size(), qint64(200));
        QCOMPARE(recorder.size(), qint64(200));
        // Every line before the refused one is whole.
        const QStringList lines = linesOf(fileName);
        QCOMPARE(lines.first(), QStringLiteral("time (UTC),seconds,distance [mm],distance raw"));
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines.at(1), QStringLiteral("2024-05-02T09:14:03.125Z,0.000,48.27,31606"));
        QVERIFY(added < 20);
        recorder.stop();
        // stop() after the failure emits nothing more.
        QCOMPARE(failed.count(), 1);
    }
};

// Runs the tests under a core application, without widgets.
QTEST_GUILESS_MAIN(TestTrendRecorder)
#include "tst_trendrecorder.moc"
