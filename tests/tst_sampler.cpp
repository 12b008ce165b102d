#include "runs/sampler.h"

#include "runs/measurerun.h"
#include "runs/samplecheck.h"
#include "runs/straypolicy.h"

#include "commands/cmdversion.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"
#include "unit/parameternumbers.h"

#include <QSignalSpy>
#include <QtTest>

// Live values read over and over, against the fake unit whose measured
// values hold still.
class TestSampler : public QObject
{
    Q_OBJECT

private:
    static Sample sampleAt(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<Sample>(); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    // Descriptions first, then the channels in turn, each value in its
    // channel's unit: the distance through the curve the unit measures with.
    void channelsInTurn()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setUserCurve(200, 1200);
        unit.setValue(Par::Distance, 32768);
        unit.setValue(Par::BoardTemperature, 34);
        Curve curve(&device);
        QVERIFY(readCurve(curve, 0));
        unit.clearRequests();

        Sampler sampler(&device);
        sampler.setCurve(&curve);
        sampler.setChannels({Par::Distance, Par::BoardTemperature});
        QSignalSpy ready(&sampler, &Sampler::sigReady);
        QSignalSpy samples(&sampler, &Sampler::sigSample);
        sampler.start();
        QTRY_VERIFY(samples.count() >= 4);
        sampler.stop();

        QCOMPARE(ready.count(), 1);
        QCOMPARE(unit.requests().mid(0, 6),
                 (QStringList{"PINFO 24", "PINFO 6", "PAR 24", "PAR 6", "PAR 24", "PAR 6"}));
        for (int i = 0; i < 4; i += 2) {
            QCOMPARE(sampleAt(samples, i).number, int(Par::Distance));
            QCOMPARE(sampleAt(samples, i).raw, 32768);
            // 20 mm plus 100 mm times half the range.
            QCOMPARE(sampleAt(samples, i).value, 20.0 + 100.0 * 32768 / 65535);
            QCOMPARE(sampleAt(samples, i + 1).number, int(Par::BoardTemperature));
            QVERIFY(sampleAt(samples, i + 1).seconds >= sampleAt(samples, i).seconds);
        }
        QCOMPARE(sampler.description(Par::Distance).unitText(), QStringLiteral("mm"));
    }

    // A late or garbled answer about another number is no sample; the
    // number is asked again. One that keeps coming ends the sampling, as
    // does a refusal or a closed link.
    void answersThatAreNoSample_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<int>("samplesBefore");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<Device::TransferResult>("result");
        QTest::newRow("one stray") << "stray once" << 1 << "" << Device::TransferResult::Succeeded;
        QTest::newRow("strays only") << "strays" << 0 << "another parameter than 24"
                                     << Device::TransferResult::BadAnswers;
        QTest::newRow("refused") << "refuse" << 0 << "refused \"PAR 24\"" << Device::TransferResult::Refused;
        QTest::newRow("closed") << "close" << 0 << "connection was closed" << Device::TransferResult::CutOff;
    }

    void answersThatAreNoSample()
    {
        QFETCH(QString, trouble);
        QFETCH(int, samplesBefore);
        QFETCH(QString, reason);
        QFETCH(Device::TransferResult, result);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setValue(Par::Distance, 1234);
        Sampler sampler(&device);
        sampler.setChannels({Par::Distance});
        QSignalSpy ready(&sampler, &Sampler::sigReady);
        QSignalSpy samples(&sampler, &Sampler::sigSample);
        QSignalSpy finished(&sampler, &Run::sigFinished);
        if (trouble == QLatin1String("stray once"))
            connect(&sampler, &Sampler::sigReady, &unit, [&unit] { unit.replyNext(FakeUnit::ok("PAR 6, 999")); });
        else if (trouble == QLatin1String("strays"))
            unit.reply("PAR 24", FakeUnit::ok("PAR 6, 999"));
        else if (trouble == QLatin1String("refuse"))
            unit.refuse("PAR 24");
        else
            unit.closeAt("PAR 24");
        sampler.start();

        if (reason.isEmpty()) {
            QTRY_VERIFY(samples.count() >= samplesBefore + 1);
            QCOMPARE(sampleAt(samples, 0).number, int(Par::Distance));
            QCOMPARE(sampleAt(samples, 0).raw, 1234);
            QCOMPARE(unit.requests().mid(0, 3), (QStringList{"PINFO 24", "PAR 24", "PAR 24"}));
            QVERIFY(finished.isEmpty());
            return;
        }
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<Device::TransferResult>(), result);
        QCOMPARE(sampler.result(), result);
        QVERIFY2(sampler.errorString().contains(reason), qPrintable(sampler.errorString()));
        QCOMPARE(samples.count(), samplesBefore);
        QVERIFY(!sampler.isRunning());
        // Stopped after it ended, it stays as it ended.
        sampler.stop();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(sampler.result(), result);
    }

    // A stray means that more may be on their way (here one sent twice).
    // Asked again at once, the second copy would pass for the answer to the
    // repeat, and every answer after it for the answer to the request after
    // its own: with two channels in turn, half of them would be strays for
    // good. Asked again once the line is quiet, the copy comes while nothing
    // waits and is dropped, and the channels keep their turn.
    void strayAnswerSentTwiceLeavesTheLineInStep()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setValue(Par::Distance, 1234);
        unit.setValue(Par::BoardTemperature, 34);
        Sampler sampler(&device);
        sampler.setChannels({Par::Distance, Par::BoardTemperature});
        QSignalSpy samples(&sampler, &Sampler::sigSample);
        const QByteArray stray = FakeUnit::ok(QStringLiteral("PAR 6, 999"));
        connect(&sampler, &Sampler::sigReady, &unit, [&unit, stray] { unit.replyNextInPieces({stray, stray}); });
        sampler.start();
        QTRY_VERIFY(samples.count() >= 8);
        sampler.stop();
        QCOMPARE(unit.requests().mid(0, 10), (QStringList{"PINFO 24", "PINFO 6", "PAR 24", "PAR 24", "PAR 6", "PAR 24",
                                                          "PAR 6", "PAR 24", "PAR 6", "PAR 24"}));
        for (int i = 0; i < samples.count(); ++i)
            QCOMPARE(sampleAt(samples, i).raw, sampleAt(samples, i).number == Par::Distance ? 1234 : 34);
    }

    // A number to be asked again once the line is quiet is not asked when
    // the sampler was stopped meanwhile: the line is its owner's again.
    // Another sampler's stray, asked again later than the first would have
    // been, shows when that time has passed.
    void stopDropsTheRequestAskedAgain()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Sampler first(&device);
        first.setChannels({Par::Distance});
        Sampler second(&device);
        second.setChannels({Par::Uosc});
        QSignalSpy secondSamples(&second, &Sampler::sigSample);
        connect(&first, &Sampler::sigReady, &unit, [&unit] { unit.replyNext(FakeUnit::ok("PAR 6, 999")); });
        bool strayed = false;
        // Queued: after the first sampler has taken the stray. The call goes
        // with the test's own objects: one still queued when they are gone is
        // dropped.
        connect(
            &device, &Device::sigRawDataRead, &first,
            [&](const QString& line) {
                if (strayed || line != QLatin1String("PAR 6, 999"))
                    return;
                strayed = true;
                first.stop();
                unit.replyNext(unit.modelAnswer(QStringLiteral("PINFO 6")));
                second.start();
            },
            Qt::QueuedConnection);
        first.start();
        QTRY_VERIFY(!secondSamples.isEmpty());
        const QStringList requests = unit.requests();
        QCOMPARE(requests.count(QStringLiteral("PINFO 21")), 2);
        QCOMPARE(requests.count(QStringLiteral("PAR 24")), 1);
        second.stop();
    }

    // Channels read in turn are judged apart, each by its own neighbours:
    // a garbled distance is set aside on its own channel, and every sample
    // comes back once, in its channel's order, the last ones when the
    // check finishes.
    void interleavedChannelsAreCheckedApart()
    {
        SampleCheck check;
        QVector<Sample> added;
        QVector<SampleCheck::Decided> decided;
        for (int i = 0; i < 40; ++i) {
            for (const int number : {int(Par::Distance), int(Par::BoardTemperature)}) {
                Sample sample;
                sample.number = number;
                sample.seconds = added.size() * 0.025;
                if (number == Par::BoardTemperature)
                    sample.raw = 34 + i % 2;
                else
                    sample.raw = i == 20 ? 60000 : 30000 + (i * 7) % 5;
                added.append(sample);
                decided += check.add(sample);
            }
        }
        decided += check.finish();
        QCOMPARE(decided.size(), added.size());
        for (const int number : {int(Par::Distance), int(Par::BoardTemperature)}) {
            QVector<double> in;
            QVector<double> out;
            for (const Sample& sample : qAsConst(added)) {
                if (sample.number == number)
                    in.append(sample.seconds);
            }
            for (const SampleCheck::Decided& verdict : qAsConst(decided)) {
                if (verdict.sample.number == number)
                    out.append(verdict.sample.seconds);
            }
            QCOMPARE(out, in);
        }
        for (const SampleCheck::Decided& verdict : qAsConst(decided))
            QCOMPARE(verdict.counts, verdict.sample.raw != 60000);
        QCOMPARE(check.setAside(Par::Distance), qint64(1));
        QCOMPARE(check.setAside(Par::BoardTemperature), qint64(0));
    }

    // A sampler that cannot start says so once its owner is back in the
    // event loop, as every run does, not from within start().
    void cannotStartWithoutALink()
    {
        Device device;
        Sampler sampler(&device);
        sampler.setChannels({Par::Distance});
        QSignalSpy finished(&sampler, &Run::sigFinished);
        sampler.start();
        QVERIFY(finished.isEmpty());
        QVERIFY(!sampler.isRunning());
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(sampler.result(), Device::TransferResult::NotConnected);
        QCOMPARE(sampler.errorString(), QStringLiteral("Not connected."));
    }

    // After stop() the line carries only somebody else's requests, and an
    // answer still under way is no sample.
    void stopEndsRequests()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Sampler sampler(&device);
        sampler.setChannels({Par::Uosc});
        QSignalSpy samples(&sampler, &Sampler::sigSample);
        QSignalSpy finished(&sampler, &Run::sigFinished);
        sampler.start();
        QTRY_VERIFY(!samples.isEmpty());
        QVERIFY(finished.isEmpty());
        sampler.stop();
        // A stop its owner asked for is how a sampling ends well.
        QCOMPARE(finished.count(), 1);
        QVERIFY(sampler.succeeded());
        QVERIFY(sampler.errorString().isEmpty());
        const int taken = samples.count();
        CmdVersion version(&device);
        QSignalSpy read(&version, &CmdVersion::sigVersnRead);
        version.read();
        QTRY_COMPARE(read.count(), 1);
        version.read();
        QTRY_COMPARE(read.count(), 2);
        const QStringList requests = unit.requests();
        QCOMPARE(requests.mid(requests.size() - 2), (QStringList{"VERSN", "VERSN"}));
        QCOMPARE(samples.count(), taken);
        QCOMPARE(finished.count(), 1);
    }

    // A measured distance counts in millimetres only through a curve range
    // that was read twice alike: one garbled answer is outvoted, answers
    // that never agree end the run.
    void measureConvertsWithAConfirmedRange_data()
    {
        QTest::addColumn<QVector<int>>("minimums");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("alike") << QVector<int>{200, 200} << true;
        QTest::newRow("one garbled") << QVector<int>{900, 200, 200} << true;
        // As many readings as the run takes before it gives up, all apart.
        QVector<int> apart;
        for (int i = 0; i < StrayPolicy::maxReadings; ++i)
            apart.append(200 + 100 * i);
        QTest::newRow("never alike") << apart << false;
    }

    void measureConvertsWithAConfirmedRange()
    {
        QFETCH(QVector<int>, minimums);
        QFETCH(bool, succeeds);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setUserCurve(200, 1200);
        unit.setValue(Par::Distance, 6553);
        int curveReads = 0;
        unit.setHandler([&](const QString& request) {
            QByteArray answer = unit.modelAnswer(request);
            if (request == QLatin1String("DIPC 0") && curveReads < minimums.size())
                answer.replace(",200,1200,", QByteArray(",") + QByteArray::number(minimums.at(curveReads++)) + ",1200,");
            return answer;
        });
        MeasureRun run(&device, Par::Distance, 0);
        run.setSamples(3);
        QSignalSpy finished(&run, &Run::sigFinished);
        run.start();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(run.succeeded(), succeeds);
        if (!succeeds) {
            QVERIFY2(run.errorString().contains("read differently"), qPrintable(run.errorString()));
            QVERIFY(!unit.requests().contains("PAR 24"));
            return;
        }
        QCOMPARE(run.statistics().count(), qint64(3));
        // 20 mm plus 100 mm per full range, at a tenth of it.
        QCOMPARE(run.statistics().mean(), 20.0 + 100.0 * 6553 / 65535);
        QCOMPARE(run.statistics().standardDeviation(), 0.0);
    }

    // A reading garbled on the line (one digit changed) never reaches the
    // statistics; a line that garbles too many fails the measurement.
    void measureSetsGarbledReadingsAside_data()
    {
        QTest::addColumn<int>("every");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("one in ten") << 10 << true;
        QTest::newRow("one in five") << 5 << false;
    }

    void measureSetsGarbledReadingsAside()
    {
        QFETCH(int, every);
        QFETCH(bool, succeeds);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setValue(Par::BoardTemperature, 34);
        int reads = 0;
        unit.setHandler([&](const QString& request) {
            QByteArray answer = unit.modelAnswer(request);
            if (request == QLatin1String("PAR 6") && ++reads % every == 0)
                answer.replace("PAR 6, 34", "PAR 6, 84");
            return answer;
        });
        MeasureRun run(&device, Par::BoardTemperature, 0);
        run.setSamples(60);
        QSignalSpy finished(&run, &Run::sigFinished);
        run.start();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(run.succeeded(), succeeds);
        if (!succeeds) {
            QVERIFY2(run.errorString().contains("garbled"), qPrintable(run.errorString()));
            return;
        }
        QCOMPARE(run.statistics().count(), qint64(60));
        QCOMPARE(run.statistics().maximum(), 34.0);
        QVERIFY2(run.setAside() >= 5 && run.setAside() <= 7, qPrintable(QString::number(run.setAside())));
    }
};

QTEST_GUILESS_MAIN(TestSampler)
#include "tst_sampler.moc"
