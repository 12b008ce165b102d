/*
 * Checks how the Curve model converts the unit's DIPC curve record into millimetres and percent,
 * and which requests its setters, teach, deletePoint, copyToUser and clear send. Each test opens a
 * Device on a FakeUnit and loads a curve from queued CINFO and DIPC replies. It then empties the
 * request log, so only the step under test is compared. After the index and quoted name, the DIPC
 * record holds the current in counts, sensor and cable resistance, minimum and maximum in tenths
 * of a millimetre, and a point count followed by point pairs. Tests that expect nothing to be sent
 * read curve 7 afterwards and expect its CINFO request first.
 */
#include "models/curve.h"

#include "curveprint.h"
#include "fakeunit.h"
#include "link/device.h"
#include "openlink.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using CurveAction = std::function<void(Curve&)>;
// Registers the callable type so it can be a QTest data column and come back through QFETCH.
Q_DECLARE_METATYPE(CurveAction)

namespace {
// Percent per raw count. The setter rows put 50 % at 32767.5 counts, so 100 % spans 65535 counts.
// For example, 32768 counts give 50.000762951094835 %.
constexpr double percentPerCount = 0.0015259021896696422;
}

// The characteristic curve model against a scripted unit.
class TestCurve : public QObject
{
    Q_OBJECT

private:
    // Reads a curve whose DIPC answer is `answer` and forgets the requests.
    static bool load(FakeUnit& unit, Curve& curve, const QString& answer)
    {
        // Replies are queued in the order the read sends its requests, CINFO before DIPC, as
        // readWithoutSelectionReadsCurveZero shows.
        unit.replyNext(FakeUnit::ok(QStringLiteral("CINFO 1,\"c\",0")));
        unit.replyNext(FakeUnit::ok(answer));
        // A false result makes the caller's QVERIFY fail before any check on the curve.
        if (!readCurve(curve, 1))
            return false;
        // Dropping the load's own requests leaves only those of the step under test.
        unit.clearRequests();
        return true;
    }

    // The first request on the wire after `action` and a read of curve 7: a
    // request of the action comes first, otherwise "CINFO 7" does.
    static QString firstRequestAfter(FakeUnit& unit, Curve& curve, const CurveAction& action)
    {
        action(curve);
        curve.read(7);
        // An empty string from a timed-out wait fails any comparison with an expected request.
        if (!unit.waitForRequests(1))
            return QString();
        return unit.requests().first();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    void defaults()
    {
        Device device;
        Curve curve(&device);
        QCOMPARE(curve.offset(), 0.0);
        QCOMPARE(curve.scale(), 4.577706569008927e-6);
        QVERIFY(!curve.info().valid);
        QCOMPARE(curve.info().max, 3);
        QVERIFY(curve.points().isEmpty());
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("current");

        // Min 100 and max 600 tenths give an offset of 10 mm and a scale of 50/65535 mm per count.
        // The pair 32768,65535 becomes x = 10 + 65535 × scale = 60 mm and y = 32768 counts ≈
        // 50.0008 %. So the first value of a wire pair is the percent count and the second the
        // distance count.
        QTest::newRow("10 to 60 mm") << "DIPC 2,\"A\",32768,120,15,100,600,1,32768,65535" << 10.0
                                     << 500.0 / 655350.0 << QPointF(60.0, 50.000762951094835) << 10.0 << 60.0
                                     << 50.000762951094835;
        // Both counts at 0 put the point at the offset, 10 mm, and 0 %.
        QTest::newRow("start of the range") << "DIPC 2,\"A\",0,120,15,100,600,1,0,0" << 10.0
                                            << 500.0 / 655350.0 << QPointF(10.0, 0.0) << 10.0 << 60.0 << 0.0;
        // Max equals min (250), so the scale is 0 and the point falls on the offset, 25 mm, while
        // 65535 counts read as 100 %.
        QTest::newRow("empty range plots at the offset")
            << "DIPC 2,\"A\",65535,1,2,250,250,1,65535,65535" << 25.0 << 0.0 << QPointF(25.0, 100.0) << 25.0
            << 25.0 << 100.0;
    }

    void conversions()
    {
        QFETCH(QString, answer);
        QFETCH(double, offset);
        QFETCH(double, scale);
        QFETCH(QPointF, point);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, current);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        QVERIFY(load(unit, curve, answer));

        QCOMPARE(curve.offset(), offset);
        QCOMPARE(curve.scale(), scale);
        QCOMPARE(curve.points().size(), 1);
        QCOMPARE(curve.points().first(), point);
        QCOMPARE(curve.min(), min);
        QCOMPARE(curve.max(), max);
        QCOMPARE(curve.current(), current);
        QVERIFY(curve.info().valid);
        QCOMPARE(curve.info().index, 2);
    }

    void pointChangeKeepsHeader()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        QVERIFY(load(unit, curve, QStringLiteral("DIPC 0,\"User def.\",5,6,7,100,600,1,1,1")));

        QSignalSpy changed(&curve, &Curve::sigDataChanged);
        QVERIFY(changed.isValid());
        // The answer's points replace the loaded one while the DIPC header stays. Distance counts
        // 0 and 65535 map to 10 and 60 mm, and 16384 counts are about 25.0 %.
        unit.replyNext(FakeUnit::ok(QStringLiteral("DIPINS 0,16384,0,0,65535")));
        curve.teach(20.0);
        // The change is signalled only once the answer has arrived, so the test waits for it.
        QVERIFY(changed.wait(3000));
        QCOMPARE(curve.rawPoints(), (QVector<QPoint>{QPoint(0, 16384), QPoint(65535, 0)}));
        QCOMPARE(curve.points(), (QVector<QPointF>{QPointF(10.0, 16384 * percentPerCount), QPointF(60.0, 0.0)}));
        QCOMPARE(curve.offset(), 10.0);
        QCOMPARE(curve.scale(), 500.0 / 655350.0);
        QVERIFY(curve.info().valid);
        QCOMPARE(curve.info().name, QStringLiteral("User def."));
        QCOMPARE(curve.info().current, 5);
    }

    void readWithoutSelectionReadsCurveZero()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        // The CINFO answer is tied to the text "CINFO 0". Only the requests are compared, so the
        // DIPC read needs no reply.
        unit.reply(QStringLiteral("CINFO 0"), FakeUnit::ok(QStringLiteral("CINFO 0,\"u\",0")));
        // -1 falls back to curve 0 for both requests.
        curve.read(-1);
        QVERIFY(unit.waitForRequests(2));
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("CINFO 0"), QStringLiteral("DIPC 0")}));
    }

    // On a curve without points each setter writes the user curve with one
    // header field changed, and leaves the model to the unit's answer.
    void settersWriteHeader_data()
    {
        QTest::addColumn<CurveAction>("setter");
        QTest::addColumn<QString>("request");

        // Distances are written in tenths of a millimetre, so 5.0 mm becomes 50 in the min field.
        // The rest of the header keeps the loaded values.
        QTest::newRow("min") << CurveAction([](Curve& c) { c.sltSetMin(5.0); })
                             << "DIPC 0,\"User def.\",1000,120,15,50,600,0";
        // -0.25 mm is -2.5 tenths, which rounds away from zero to -3. 12.35 mm is 123.5 tenths,
        // which rounds up to 124.
        QTest::newRow("min, half away from zero") << CurveAction([](Curve& c) { c.sltSetMin(-0.25); })
                                                  << "DIPC 0,\"User def.\",1000,120,15,-3,600,0";
        QTest::newRow("max, half up") << CurveAction([](Curve& c) { c.sltSetMax(12.35); })
                                       << "DIPC 0,\"User def.\",1000,120,15,100,124,0";
        QTest::newRow("current 50 % is 32767.5 counts") << CurveAction([](Curve& c) { c.sltSetCurrent(50.0); })
                                                        << "DIPC 0,\"User def.\",32768,120,15,100,600,0";
        // -50 % is -32767.5 counts, which becomes -32768, mirroring the positive row.
        QTest::newRow("current, half away from zero")
            << CurveAction([](Curve& c) { c.sltSetCurrent(-50.0); })
            << "DIPC 0,\"User def.\",-32768,120,15,100,600,0";
        QTest::newRow("sensor resistance") << CurveAction([](Curve& c) { c.sltSetSensorResistance(130); })
                                           << "DIPC 0,\"User def.\",1000,130,15,100,600,0";
        QTest::newRow("cable resistance") << CurveAction([](Curve& c) { c.sltSetCableResistance(16); })
                                          << "DIPC 0,\"User def.\",1000,120,16,100,600,0";
    }

    void settersWriteHeader()
    {
        QFETCH(CurveAction, setter);
        QFETCH(QString, request);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        QVERIFY(load(unit, curve, QStringLiteral("DIPC 0,\"User def.\",1000,120,15,100,600,0")));

        QSignalSpy changed(&curve, &Curve::sigDataChanged);
        QVERIFY(changed.isValid());
        setter(curve);
        QVERIFY(unit.waitForRequests(1));
        // Exactly one DIPC write goes out, changing a single field.
        QCOMPARE(unit.requests(), QStringList{request});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(curve.offset(), 10.0);
        QCOMPARE(curve.scale(), 500.0 / 655350.0);
    }

    void settersOnFreshCurveMakeHeaderValid()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        // A fresh curve has no valid header, so the write sends an empty name and zeros for
        // current and resistances. 5 and 40 mm go out as 50 and 400.
        curve.sltSetRange(5.0, 40.0);
        QVERIFY(unit.waitForRequests(1));
        QCOMPARE(unit.requests(), QStringList{QStringLiteral("DIPC 0,\"\",0,0,0,50,400,0")});
        QVERIFY(curve.info().valid);
    }

    void settersIgnoredWithPoints()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        // This header lists one point, so each setter below must send nothing.
        QVERIFY(load(unit, curve, QStringLiteral("DIPC 0,\"User def.\",1000,120,15,100,600,1,1,1")));

        const QString first = firstRequestAfter(unit, curve, [](Curve& c) {
            c.sltSetMin(5.0);
            c.sltSetMax(50.0);
            c.sltSetCurrent(10.0);
            c.sltSetSensorResistance(1);
            c.sltSetCableResistance(2);
        });
        // CINFO 7 coming first means none of the five setters wrote anything, and the header keeps
        // the loaded values.
        QCOMPARE(first, QStringLiteral("CINFO 7"));
        QCOMPARE(curve.info().min, 100);
        QCOMPARE(curve.info().max, 600);
        QCOMPARE(curve.info().current, 1000);
        QCOMPARE(curve.info().sensorResistance, 120);
        QCOMPARE(curve.info().cableResistance, 15);
    }

    void copyToUser()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        // Two points, 0,0 and 65535,65535, must travel with the header.
        QVERIFY(load(unit, curve, QStringLiteral("DIPC 3,\"Sensor C\",32768,120,15,100,600,2,0,0,65535,65535")));

        // The copy is written as curve 0 named "User def.", with current, resistances, range and
        // points unchanged. The model itself then reports index 0.
        curve.copyToUser();
        QVERIFY(unit.waitForRequests(1));
        QCOMPARE(unit.requests(),
                 QStringList{QStringLiteral("DIPC 0,\"User def.\",32768,120,15,100,600,2,0,0,65535,65535")});
        QCOMPARE(curve.info().index, 0);
        QCOMPARE(curve.info().name, QStringLiteral("User def."));
    }

    void teach_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("request");

        // Over 10 to 60 mm, 10 mm is count 0 and 60 mm is 65535. 35 mm is 32767.5, which is sent
        // as 32768.
        const QString tenToSixty = QStringLiteral("DIPC 0,\"u\",0,0,0,100,600,0");
        // One raw count per millimetre from 0 mm.
        const QString unitScale = QStringLiteral("DIPC 0,\"u\",0,0,0,0,655350,0");
        QTest::newRow("at the offset") << tenToSixty << 10.0 << "DIPINS 0";
        QTest::newRow("at the top") << tenToSixty << 60.0 << "DIPINS 65535";
        QTest::newRow("half way, 32767.5") << tenToSixty << 35.0 << "DIPINS 32768";
        // At one count per millimetre, 2.5 rounds to 3 and -2.5 to -3, away from zero.
        QTest::newRow("half up") << unitScale << 2.5 << "DIPINS 3";
        QTest::newRow("half away from zero") << unitScale << -2.5 << "DIPINS -3";
        // Min equals max, so no distance can be converted and teach sends nothing, leaving CINFO 7
        // first.
        QTest::newRow("empty range sends nothing") << QStringLiteral("DIPC 0,\"u\",0,0,0,250,250,0") << 25.0
                                                   << "CINFO 7";
    }

    void teach()
    {
        QFETCH(QString, answer);
        QFETCH(double, distance);
        QFETCH(QString, request);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        QVERIFY(load(unit, curve, answer));
        QCOMPARE(firstRequestAfter(unit, curve, [distance](Curve& c) { c.teach(distance); }), request);
    }

    void deletePoint_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("request");
        // A point is named on the wire by its distance count, the second value of each pair: 100,
        // 200 and 300 here.
        QTest::newRow("first") << 0 << "DIPDEL 100";
        QTest::newRow("last") << 2 << "DIPDEL 300";
        // Positions 3 and -1 lie outside the three points, so nothing is sent.
        QTest::newRow("beyond the last") << 3 << "CINFO 7";
        QTest::newRow("negative") << -1 << "CINFO 7";
    }

    void deletePoint()
    {
        QFETCH(int, position);
        QFETCH(QString, request);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        QVERIFY(load(unit, curve, QStringLiteral("DIPC 0,\"u\",0,0,0,100,600,3,9,100,8,200,7,300")));
        QCOMPARE(firstRequestAfter(unit, curve, [position](Curve& c) { c.deletePoint(position); }), request);
    }

    void clearKeepsHeader()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        QVERIFY(load(unit, curve, QStringLiteral("DIPC 4,\"S\",1,2,3,100,600,1,1,1")));

        QSignalSpy changed(&curve, &Curve::sigDataChanged);
        QVERIFY(changed.isValid());
        // The signal is counted at once, without waiting. The points go, while index 4, offset and
        // scale remain.
        curve.clear();
        QCOMPARE(changed.count(), 1);
        QVERIFY(curve.points().isEmpty());
        QVERIFY(curve.rawPoints().isEmpty());
        QCOMPARE(curve.info().index, 4);
        QCOMPARE(curve.offset(), 10.0);
        QCOMPARE(curve.scale(), 500.0 / 655350.0);
    }
};

QTEST_MAIN(TestCurve)
#include "tst_curve.moc"
