#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "tabs/tabcalibration.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    struct Page
    {
        std::unique_ptr<FakeUnit> unit = std::make_unique<FakeUnit>();
        std::unique_ptr<Device> device = std::make_unique<Device>();
        std::unique_ptr<TabCalibration> page;
        QComboBox* portBox = nullptr;
        QPushButton* connectButton = nullptr;

        explicit Page(const QString& extraPorts = QString())
        {
            qputenv("ULVARIS_EXTRA_PORTS",
                     (extraPorts.isNull() ? unit->portName() : extraPorts).toLocal8Bit());
            page = std::make_unique<TabCalibration>(device.get());
            portBox = page->findChild<QComboBox*>(QStringLiteral("portBox"));
            connectButton = page->findChild<QPushButton*>(QStringLiteral("connectButton"));
        }
        ~Page()
        {
            page.reset();
            device.reset();
        }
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

    void failedOpenStoresPortAndStaysQuiet()
    {
        // A path that is there but is no serial port.
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("ttyGone"));
        QFile plain(missing);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        Page page(missing);
        page.portBox->setCurrentIndex(page.portBox->findText(missing));
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        QVERIFY(!page.device->isOpen());
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
        QCOMPARE(QSettings().value(SettingsKeys::port).toString(), missing);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void connectWithoutPortsFailsQuietly()
    {
        Page page(QStringLiteral(":"));
        page.portBox->setCurrentIndex(-1);
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        QVERIFY(!page.device->isOpen());
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
    }

    void rememberedPortIsSelected()
    {
        FakeUnit other;
        {
            QSettings().setValue(SettingsKeys::port, other.portName());
        }
        FakeUnit unit;
        qputenv("ULVARIS_EXTRA_PORTS", (unit.portName() + ":" + other.portName()).toLocal8Bit());
        Device device;
        TabCalibration page(&device);
        auto* box = page.findChild<QComboBox*>(QStringLiteral("portBox"));
        QCOMPARE(box->currentText(), other.portName());
    }

    void unknownRememberedPortKeepsDefault()
    {
        QSettings().setValue(SettingsKeys::port, QStringLiteral("COM99"));
        Page page;
        QCOMPARE(page.portBox->currentIndex(), 0);
    }

    void timeoutClosesLinkThenReports()
    {
        Page page;
        page.selectUnit();
        page.device->setTimeoutInterval(50);
        // The unit never answers: the parameter 3 read is given up.
        page.unit->setSilent(true);
        bool openWhenShown = true;
        QString title, text;
        whenModalShown([&](QWidget* box) {
            openWhenShown = page.device->isOpen();
            title = box->windowTitle();
            text = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
            return true;
        });
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        QVERIFY(page.device->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 8000);
        QVERIFY(!openWhenShown);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(text, QStringLiteral("Device communication timed out."));
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(page.portBox->isEnabled());
    }

    // Only the loss is reported, not a time-out as well, and the page is
    // ready to connect again.
    void unpluggedAdapterIsReported()
    {
        Page page;
        page.selectUnit();
        page.device->setTimeoutInterval(60000);
        page.unit->setSilent(true);
        page.unit->replyNext(FakeUnit::ok(QStringLiteral("PAR 3, 0")));
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        // The page's first reads are under way; this unit answers none.
        QVERIFY(page.unit->waitForRequests(2));
        QStringList messages;
        whenModalShown([&](QWidget* box) {
            messages << qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
            return true;
        });

        page.unit->unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 5000);
        QTest::qWait(200);
        QCOMPARE(messages, QStringList{QStringLiteral("The connection to %1 was lost. Check the cable and connect again.")
                                           .arg(page.unit->portName())});
        QVERIFY(!page.device->isOpen());
        QCOMPARE(page.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(page.portBox->isEnabled());
        QCOMPARE(page.enabledOutsideGroup(), QStringList());
    }

    // The list follows the ports as they come and go, keeping the choice;
    // a lost port that comes back is offered again, or taken at once when
    // the user has said so.
    void portsComeAndGo_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("asks") << false;
        QTest::newRow("reconnects by itself") << true;
    }

    void portsComeAndGo()
    {
        QFETCH(bool, automatic);
        QSettings().setValue(SettingsKeys::autoReconnect, automatic);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("unit"));
        auto first = std::make_unique<FakeUnit>();
        QVERIFY(QFile::link(first->portName(), link));
        Page page(link);
        page.portBox->setCurrentIndex(page.portBox->findText(link));
        const auto openList = [&page] {
            page.portBox->showPopup();
            page.portBox->hidePopup();
        };

        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        QVERIFY(page.device->isOpen());
        QSignalSpy lost(page.device.get(), &Device::sigConnectionLost);
        // The adapter is pulled out: the port goes from the list.
        first->unplug();
        QVERIFY(QFile::remove(link));
        QVERIFY(lost.wait(5000));
        for (QMessageBox* box : page.page->findChildren<QMessageBox*>())
            box->close();
        openList();
        QCOMPARE(page.portBox->findText(link), -1);

        // ... and plugged in again.
        FakeUnit second;
        QVERIFY(QFile::link(second.portName(), link));
        openList();
        QCOMPARE(page.portBox->currentText(), link);
        if (!automatic) {
            QMessageBox* question = nullptr;
            for (QMessageBox* box : page.page->findChildren<QMessageBox*>()) {
                if (box->isVisible())
                    question = box;
            }
            QVERIFY(question);
            QCOMPARE(question->text(), QStringLiteral("%1 is back. Connect to it again?").arg(link));
            QVERIFY(!page.device->isOpen());
            answerQuestion(question);
        }
        QVERIFY(page.device->isOpen());
        QVERIFY(second.waitForRequests(1));
        QCOMPARE(second.requests().first(), QStringLiteral("PAR 3"));
        QSettings().remove(SettingsKeys::autoReconnect);
    }

    void linkClosedByDeviceDisablesPage()
    {
        Page page;
        page.selectUnit();
        QTest::mouseClick(page.connectButton, Qt::LeftButton);
        page.device->close();
        QVERIFY(page.portBox->isEnabled());
        QCOMPARE(page.enabledOutsideGroup(), QStringList());
    }
};

QTEST_MAIN(TestConnectionGroup)
#include "tst_connectiongroup.moc"
