/*
 * Checks that the DAC panel puts the fake unit into test mode (parameter 28 set to 1) when a panel
 * box takes the focus and out of it (28 set to 0) when the focus leaves the panel. Each data row
 * moves the focus through the two boxes in a different order. The expected requests show that
 * moving from one box to the other toggles nothing and sends the output value only once.
 */
#include "fakeunit.h"
#include "link/device.h"
#include "tabs/dacpanel.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// The DAC panel against a fake unit: the unit is in DAC test mode exactly
// while one of the panel's boxes has the keyboard focus.
class TestDacPanel : public QObject
{
    Q_OBJECT

private slots:
    void testModeFollowsFocus_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("output, then offset") << QByteArray("parameter5Box") << QByteArray("parameter20Box");
        QTest::newRow("offset, then output") << QByteArray("parameter20Box") << QByteArray("parameter5Box");
    }

    void testModeFollowsFocus()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        // Parameters 5, 20 and 28 exist on the fake unit before the link opens, so the panel's
        // refresh can read them.
        FakeUnit unit;
        for (int number : {5, 20})
            unit.setParameter(number, 0, 65535, 0);
        unit.setParameter(28, 0, 1, 0);
        Device device;
        QVERIFY(unit.open(device));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new DacPanel(&device);
        auto* elsewhere = new QPushButton(QStringLiteral("elsewhere"));
        layout->addWidget(panel);
        layout->addWidget(elsewhere);
        // The focus starts outside the panel so that showing the window does not already switch
        // the unit into test mode.
        elsewhere->setFocus();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        panel->refresh();
        // Only once the refresh's requests have drained are the recorded requests cleared, so what
        // follows counts only the requests that the focus changes cause.
        QTRY_COMPARE(device.queueLength(), 0);
        unit.clearRequests();

        panel->findChild<QWidget*>(QLatin1String(first))->setFocus();
        // Once the unit is in test mode the output box's value goes out.
        QTRY_VERIFY(unit.requests().filter(QStringLiteral("PAR 5,")).size() == 1);
        QCOMPARE(unit.requests().first(), QStringLiteral("PAR 28, 1"));
        // The focus passes to the other box and then out of the panel; only leaving the panel
        // should end test mode.
        panel->findChild<QWidget*>(QLatin1String(second))->setFocus();
        elsewhere->setFocus();
        QTRY_VERIFY(unit.requests().contains(QStringLiteral("PAR 28, 0")));
        QStringList modes = unit.requests().filter(QStringLiteral("PAR 28,"));
        // Exactly one switch on and one switch off, in that order: the move between the two boxes
        // sent neither.
        QCOMPARE(modes, (QStringList{"PAR 28, 1", "PAR 28, 0"}));
        QCOMPARE(unit.requests().filter(QStringLiteral("PAR 5,")).size(), 1);
    }
};

QTEST_MAIN(TestDacPanel)
#include "tst_dacpanel.moc"
