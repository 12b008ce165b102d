/*
 * Reads a user curve from a FakeUnit through Curve, then checks the UserCurvePanel built on it.
 * The maximum, minimum and parameter 22 boxes are enabled only when the curve came back without
 * points. Pressing the set button sends sigFirstPointAboutToBeTaught only in that case, but a
 * DIPINS request reaches the unit either way.
 */
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "tabs/usercurvepanel.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The user curve's panel against a fake unit: the curve's header can be
// edited only while the curve is empty, and only the first point of an
// empty curve lets the page commit its output settings first.
class TestUserCurvePanel : public QObject
{
    Q_OBJECT

private slots:
    void teachAndHeaderFollowThePoints_data()
    {
        QTest::addColumn<QVector<QPoint>>("points");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty curve") << QVector<QPoint>() << true;
        QTest::newRow("curve with points") << QVector<QPoint>{QPoint(0, 1000), QPoint(65535, 60000)} << false;
    }

    void teachAndHeaderFollowThePoints()
    {
        QFETCH(QVector<QPoint>, points);
        QFETCH(bool, empty);
        FakeUnit unit;
        // Header values 10 and 310 come back in the panel as 1.0 and 31.0, so the panel shows them
        // divided by ten.
        unit.setUserCurve(10, 310, points);
        Device device;
        QVERIFY(unit.open(device));
        Curve curve(&device);
        UserCurvePanel panel(&device, &curve);
        // The spy is made before read() so the asynchronous sigDataChanged cannot be missed;
        // wait() then blocks until the curve's answer is in.
        QSignalSpy read(&curve, &Curve::sigDataChanged);
        curve.read(0);
        QVERIFY(read.wait());

        auto* maximum = panel.findChild<QDoubleSpinBox*>(QStringLiteral("maximumBox"));
        auto* minimum = panel.findChild<QDoubleSpinBox*>(QStringLiteral("minimumBox"));
        QCOMPARE(maximum->value(), 31.0);
        QCOMPARE(minimum->value(), 1.0);
        QCOMPARE(maximum->isEnabled(), empty);
        QCOMPARE(minimum->isEnabled(), empty);
        QCOMPARE(panel.findChild<QWidget*>(QStringLiteral("parameter22Box"))->isEnabled(), empty);

        QSignalSpy firstPoint(&panel, &UserCurvePanel::sigFirstPointAboutToBeTaught);
        // The unit's log is cleared here so the DIPINS check sees only what the click sent, not
        // the requests from reading the curve.
        unit.clearRequests();
        panel.findChild<QDoubleSpinBox*>(QStringLiteral("valueBox"))->setValue(16.0);
        QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("setButton")), Qt::LeftButton);
        // The signal is counted right after the click, so it must be emitted while the click is
        // handled; the DIPINS request may come later, hence QTRY.
        QCOMPARE(firstPoint.count(), empty ? 1 : 0);
        QTRY_VERIFY(!unit.requests().filter(QStringLiteral("DIPINS ")).isEmpty());
    }
};

QTEST_MAIN(TestUserCurvePanel)
#include "tst_usercurvepanel.moc"
