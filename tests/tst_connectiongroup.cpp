/*
 * Drives the calibration page's connection group with real mouse clicks against a FakeUnit on a
 * pseudo-terminal, and checks which widgets are enabled before, during and after a link. Each test
 * builds a fresh Page. Page sets the extra-ports variable before constructing the page, then finds
 * the port box and connect button by object name. Settings are cleared before every test because
 * connecting stores the chosen port. Boxes raised by a lost link are caught through
 * whenModalShown, so no modal box blocks the run.
 */
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "tabs/tabcalibration.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

// The connection group of the calibration page against a unit on a
// pseudo-terminal, offered to the port list through ULVARIS_EXTRA_PORTS.
class TestConnectionGroup : public QObject
{
    Q_OBJECT

private:
    // Owns the fake unit, the device and the page under test. Default member initialisers run
    // before the constructor body, so the unit's port name can already be read there.
    struct Page
    {
        std::unique_ptr<FakeUnit> unit = std::make_unique<FakeUnit>();
        std::unique_ptr<Device> device = std::make_unique<Device>();
        std::unique_ptr<TabCalibration> page;
        // Both pointers are found by object name and stay null if the page has no such widget,
        // which would crash every test that clicks or reads them.
        QComboBox* portBox = nullptr;
        QPushButton* connectButton = nullptr;

        explicit Page(const QString& extraPorts = QString())
        {
            // A null extraPorts means the unit's own port. It is set before the page is built, so
            // the new port list already offers that port, as startsDisconnected checks.
            qputenv("ULVARIS_EXTRA_PORTS",
                     (extraPorts.isNull() ? unit->portName() : extraPorts).toLocal8Bit());
            page = std::make_unique<TabCalibration>(device.get());
            portBox = page->findChild<QComboBox*>(QStringLiteral("portBox"));
            connectButton = page->findChild<QPushButton*>(QStringLiteral("connectButton"));
        }
        ~Page()
        {
            // The page goes before the device it was given, and both go before the unit whose
            // terminal the device may still hold open.
            page.reset();
            device.reset();
        }
        // findText gives -1 when the unit's port is not listed, which leaves the box with no
        // selection.
        void selectUnit() { portBox->setCurrentIndex(portBox->findText(unit->portName())); }
        // Every enabled widget outside the connection group.
        QStringList enabledOutsideGroup() const
        {
            QStringList names;
            auto* group = page->findChild<QGroupBox*>(QStringLiteral("connectionGroup"));
            for (QWidget* widget : page->findChildren<QWidget*>()) {
                // Popups of combo boxes are windows of their own.
                if (widget->window() != page.get())
                    continue;
                // isEnabled also turns false under a disabled ancestor, so disabling a container
                // is enough to keep its children out of the list. Each entry is the class and
                // object name, so a failing check names what stayed enabled.
                if (widget != group && !group->isAncestorOf(widget) && widget->isEnabled())
                    names << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
            }
            return names;
        }
    };

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // Every test starts without a remembered port, since a successful connect writes
        // SettingsKeys::port.
        QSettings().clear();
    }

    void startsDisconnected()
    {
        Page page;
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(page.portBox->isEnabled());
        QVERIFY(page.connectButton->isEnabled());
        QVERIFY2(page.enabledOutsideGroup().isEmpty(), qPrintable(page.enabledOutsideGroup().join(", ")));
        QVERIFY(page.portBox->findText(page.unit->portName()) >= 0);
    }

    void connectAndDisconnect()
    {
        Page page;
        page.selectUnit();
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        QVERIFY(page.device->isOpen());
        QCOMPARE(page.connectButton->text(), QStringLiteral("Disconnect"));
        QVERIFY(!page.portBox->isEnabled());
        QCOMPARE(QSettings().value(SettingsKeys::port).toString(), page.unit->portName());

        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        QVERIFY(!page.device->isOpen());
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(page.portBox->isEnabled());
        QCOMPARE(page.enabledOutsideGroup(), QStringList());
    }

    // Only the loss is reported, not a time-out as well, and the page is
    // ready to connect again.
    void unpluggedAdapterIsReported()
    {
        Page page;
        page.selectUnit();
        // A one-minute time-out cannot run out within the five-second wait below, so any message
        // must come from the loss itself.
        page.device->setTimeoutInterval(60000);
        page.unit->setSilent(true);
        page.unit->replyNext(FakeUnit::ok(QStringLiteral("PAR 3, 0")));
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        // The page's first reads are under way; this unit answers none.
        QVERIFY(page.unit->waitForRequests(2));
        QStringList messages;
        // The handler records each box's text and accepts it so the modal call returns. Collecting
        // into a list lets a second message show up in the comparison.
        whenModalShown([&](QWidget* box) {
            messages << qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
            return true;
        });

        // The unplug comes while the page's reads are still unanswered, which is what gives the
        // queueLength check its meaning.
        page.unit->unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 5000);
        // The loss closes the link at once, with nothing left waiting to
        // time out, and no second message is open behind the first.
        QVERIFY(!page.device->isOpen());
        QCOMPARE(page.device->queueLength(), 0);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(messages, QStringList{QStringLiteral("The connection to %1 was lost. Check the cable and connect again.")
                                           .arg(page.unit->portName())});
        QVERIFY(!page.device->isOpen());
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(page.portBox->isEnabled());
        QCOMPARE(page.enabledOutsideGroup(), QStringList());
    }

    void linkClosedByDeviceDisablesPage()
    {
        Page page;
        page.selectUnit();
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        // The device closes the link itself, not through the button. The group must still take
        // over: the port box is enabled again and the rest of the page disabled.
        page.device->close();
        QVERIFY(page.portBox->isEnabled());
        QCOMPARE(page.enabledOutsideGroup(), QStringList());
    }
};

QTEST_MAIN(TestConnectionGroup)
#include "tst_connectiongroup.moc"
