/*
 * Tests the connection panel on its own. It covers opening and closing a link to a FakeUnit, the
 * signals and status notes the panel emits, and the port it remembers in QSettings. It also covers
 * how the panel reacts when a port times out, vanishes or comes back. Several tests point a
 * symbolic link in a temporary directory first at one unit's terminal and later at another's, so
 * the same port name can disappear and return. Modal boxes are either caught with whenModalShown
 * or found as visible QMessageBox children of the panel and answered with answerQuestion.
 */
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "tabs/connectionpanel.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// How a lost port comes back.
enum Replug {
    // The list is opened after the loss and shows the port as gone before it returns.
    SeenGone,
    // The port returns after the loss is signalled but before the list is looked at again.
    Quick,
    // A new unit takes the same path before the test waits for the loss signal.
    Unnoticed
};
}

// The connection panel on its own against a unit on a pseudo-terminal,
// offered to the port list through ULVARIS_EXTRA_PORTS.
class TestConnectionPanel : public QObject
{
    Q_OBJECT

private:
    // Built like the calibration test's Page, but with the bare panel as the widget under test.
    struct Panel
    {
        std::unique_ptr<FakeUnit> unit = std::make_unique<FakeUnit>();
        std::unique_ptr<Device> device = std::make_unique<Device>();
        std::unique_ptr<ConnectionPanel> panel;
        QComboBox* portBox = nullptr;
        QPushButton* connectButton = nullptr;

        explicit Panel(const QString& extraPorts = QString())
        {
            // Must be set before construction so the new panel's list offers the port. Callers
            // join several ports with ':' to offer more than one.
            qputenv("ULVARIS_EXTRA_PORTS",
                     (extraPorts.isNull() ? unit->portName() : extraPorts).toLocal8Bit());
            panel = std::make_unique<ConnectionPanel>(device.get());
            portBox = panel->findChild<QComboBox*>(QStringLiteral("portBox"));
            connectButton = panel->findChild<QPushButton*>(QStringLiteral("connectButton"));
        }
        ~Panel()
        {
            // The panel goes before the device it was given, and both go before the unit.
            panel.reset();
            device.reset();
        }
        void selectUnit() { portBox->setCurrentIndex(portBox->findText(unit->portName())); }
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

    // The page hears of each connect and disconnect once; a link that the
    // device closes by itself leaves the button as it is.
    void connectAndDisconnectAreSignalled()
    {
        Panel panel;
        // The spies exist before the first click, so every emission is counted.
        QSignalSpy connected(panel.panel.get(), &ConnectionPanel::sigConnected);
        QSignalSpy disconnected(panel.panel.get(), &ConnectionPanel::sigDisconnected);
        panel.selectUnit();
        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(panel.device->isOpen());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(disconnected.count(), 0);
        QCOMPARE(panel.connectButton->text(), QStringLiteral("Disconnect"));
        QVERIFY(!panel.portBox->isEnabled());
        QCOMPARE(QSettings().value(SettingsKeys::port).toString(), panel.unit->portName());

        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(!panel.device->isOpen());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(panel.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(panel.portBox->isEnabled());

        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(panel.device->isOpen());
        // Here the device, not the button, closes the link. The port box becomes usable again, but
        // sigDisconnected stays at one.
        panel.device->close();
        QVERIFY(panel.portBox->isEnabled());
        QCOMPARE(disconnected.count(), 1);
    }

    void failedOpenStoresPortAndStaysQuiet()
    {
        // A path that is there but is no serial port.
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("ttyGone"));
        // A regular file at the path makes the open fail while the path itself still exists.
        QFile plain(missing);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        Panel panel(missing);
        QSignalSpy noted(panel.panel.get(), &ConnectionPanel::sigStatusMessage);
        panel.portBox->setCurrentIndex(panel.portBox->findText(missing));
        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(!panel.device->isOpen());
        QCOMPARE(panel.connectButton->text(), QStringLiteral("Connect"));
        // The port is stored even though the open failed. As rememberedPortIsSelected shows, a
        // stored port is the one chosen when the panel is next built.
        QCOMPARE(QSettings().value(SettingsKeys::port).toString(), missing);
        QVERIFY(!QApplication::activeModalWidget());
        // No box, but the status bar's note names the port tried.
        QCOMPARE(noted.count(), 1);
        // Only the start of the note is fixed: it must begin with the path that was tried.
        QVERIFY2(noted.at(0).at(0).toString().startsWith(missing), qPrintable(noted.at(0).at(0).toString()));
    }

    void connectWithoutPortsFailsQuietly()
    {
        // With only ':' offered and nothing selected, the click has no port to open and must
        // neither connect nor change the button.
        Panel panel(QStringLiteral(":"));
        panel.portBox->setCurrentIndex(-1);
        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(!panel.device->isOpen());
        QCOMPARE(panel.connectButton->text(), QStringLiteral("Connect"));
    }

    void rememberedPortIsSelected()
    {
        // other is stored first and then listed second, after unit. A box showing other therefore
        // proves the choice comes from the settings, not from list order.
        FakeUnit other;
        {
            QSettings().setValue(SettingsKeys::port, other.portName());
        }
        FakeUnit unit;
        qputenv("ULVARIS_EXTRA_PORTS", (unit.portName() + ":" + other.portName()).toLocal8Bit());
        Device device;
        ConnectionPanel panel(&device);
        auto* box = panel.findChild<QComboBox*>(QStringLiteral("portBox"));
        QCOMPARE(box->currentText(), other.portName());
    }

    void unknownRememberedPortKeepsDefault()
    {
        QSettings().setValue(SettingsKeys::port, QStringLiteral("COM99"));
        Panel panel;
        // COM99 is not in the list, so the box keeps its first entry.
        QCOMPARE(panel.portBox->currentIndex(), 0);
    }

    void timeoutClosesLinkThenReports()
    {
        Panel panel;
        panel.selectUnit();
        // A 50 ms time-out makes the first read fail quickly, and the 8-second wait below leaves
        // room for it.
        panel.device->setTimeoutInterval(50);
        // The unit never answers: the parameter 3 read is given up.
        panel.unit->setSilent(true);
        QSignalSpy disconnected(panel.panel.get(), &ConnectionPanel::sigDisconnected);
        // openWhenShown starts true, so its later check passes only if the handler ran and saw the
        // link closed.
        bool openWhenShown = true;
        int disconnectedWhenShown = 0;
        QString title, text;
        // The handler samples the link and the spy at the moment the box appears. This proves the
        // link was closed and sigDisconnected emitted once before the report, not after.
        whenModalShown([&](QWidget* box) {
            openWhenShown = panel.device->isOpen();
            disconnectedWhenShown = disconnected.count();
            title = box->windowTitle();
            text = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
            return true;
        });
        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(panel.device->isOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 8000);
        QVERIFY(!openWhenShown);
        QCOMPARE(disconnectedWhenShown, 1);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(text, QStringLiteral("Device communication timed out."));
        // After the box is accepted, the panel is ready to connect again.
        QCOMPARE(panel.connectButton->text(), QStringLiteral("Connect"));
        QVERIFY(panel.portBox->isEnabled());
    }

    // The list follows the ports as they come and go, keeping the choice;
    // a lost port that comes back is offered again, or taken at once when
    // the user has said so, however short it was out: after the list showed
    // it gone, within a moment of the loss, or replaced by another adapter
    // before the loss was noticed. The question replaces the news of the
    // loss. While it is gone the lost port stays chosen, marked, before
    // another unit's port, and Connect tries it in vain.
    void portsComeAndGo_data()
    {
        QTest::addColumn<bool>("automatic");
        // replug is stored as int, so the column needs no meta-type registration for the Replug
        // enum.
        QTest::addColumn<int>("replug");
        QTest::addColumn<bool>("connectWhileGone");
        QTest::newRow("asks") << false << int(SeenGone) << false;
        QTest::newRow("reconnects by itself") << true << int(SeenGone) << false;
        QTest::newRow("asks after a failed Connect while gone") << false << int(SeenGone) << true;
        QTest::newRow("reconnects by itself after a failed Connect while gone") << true << int(SeenGone) << true;
        QTest::newRow("asks after a quick re-plug") << false << int(Quick) << false;
        QTest::newRow("reconnects by itself after a quick re-plug") << true << int(Quick) << false;
        QTest::newRow("asks after a re-plug before the loss was noticed") << false << int(Unnoticed) << false;
    }

    void portsComeAndGo()
    {
        QFETCH(bool, automatic);
        QFETCH(int, replug);
        QFETCH(bool, connectWhileGone);
        QSettings().setValue(SettingsKeys::autoReconnect, automatic);
        QTemporaryDir dir;
        // The symbolic link stands for the adapter's port name. Removing it makes the port vanish,
        // and pointing it at a new unit's terminal brings the same name back.
        const QString link = dir.filePath(QStringLiteral("unit"));
        auto first = std::make_unique<FakeUnit>();
        QVERIFY(QFile::link(first->portName(), link));
        FakeUnit other;
        // other's port is listed before link, which fixes the order the index check of the gone
        // entry relies on.
        Panel panel(other.portName() + QLatin1Char(':') + link);
        panel.portBox->setCurrentIndex(panel.portBox->findText(link));
        // Showing and hiding the popup makes the box look at the ports again. The list checks
        // after each call depend on it.
        const auto openList = [&panel] {
            panel.portBox->showPopup();
            panel.portBox->hidePopup();
        };
        // Only visible boxes count, so boxes that were closed but are still children of the panel
        // are ignored.
        const auto shownBoxes = [&panel] {
            QList<QMessageBox*> shown;
            for (QMessageBox* box : panel.panel->findChildren<QMessageBox*>()) {
                if (box->isVisible())
                    shown.append(box);
            }
            return shown;
        };

        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(panel.device->isOpen());
        // The spy is made after the connect, so it sees only the loss.
        QSignalSpy lost(panel.device.get(), &Device::sigConnectionLost);
        // The adapter is pulled out: the port goes from the list ...
        std::unique_ptr<FakeUnit> second;
        // For Unnoticed, the second unit exists before the unplug, so its terminal can take the
        // path before the loss is noticed.
        if (replug == Unnoticed)
            second = std::make_unique<FakeUnit>();
        first->unplug();
        QVERIFY(QFile::remove(link));
        if (replug == Unnoticed)
            QVERIFY(QFile::link(second->portName(), link));
        // The device gets up to five seconds to notice the loss.
        QVERIFY(lost.wait(5000));
        if (replug == SeenGone) {
            // In the SeenGone rows the news of the loss is closed here, so later box counts see
            // only what the return brings.
            for (QMessageBox* box : shownBoxes())
                box->close();
            openList();
            QCOMPARE(panel.portBox->findText(link), -1);
            // While gone, the entry shows the path with " (gone)" appended and stays selected, one
            // place after other's entry. For example, with other at index 0 the marked entry is at
            // index 1.
            QCOMPARE(panel.portBox->currentText(), QStringLiteral("%1 (gone)").arg(link));
            QCOMPARE(panel.portBox->currentIndex(), panel.portBox->findText(other.portName()) + 1);
        }
        if (connectWhileGone) {
            QTest::mouseClick(panel.connectButton, Qt::LeftButton);
            // Connect to a gone port fails, yet still stores the path, keeps the marked entry and
            // raises no box.
            QVERIFY(!panel.device->isOpen());
            QCOMPARE(QSettings().value(SettingsKeys::port).toString(), link);
            QCOMPARE(panel.portBox->currentText(), QStringLiteral("%1 (gone)").arg(link));
            QVERIFY(shownBoxes().isEmpty());
        }

        // ... and plugged in again.
        if (!second) {
            second = std::make_unique<FakeUnit>();
            QVERIFY(QFile::link(second->portName(), link));
        }
        if (replug == SeenGone) {
            openList();
            QCOMPARE(panel.portBox->currentText(), link);
        } else {
            // In the Quick and Unnoticed rows, exactly one box is showing here: the loss message,
            // or the question that replaced it.
            QCOMPARE(shownBoxes().size(), 1);
        }
        if (!automatic) {
            // Waits until the question is the only visible box, since it replaces the loss message
            // rather than stacking on it.
            QTRY_VERIFY(shownBoxes().size() == 1 && shownBoxes().first()->icon() == QMessageBox::Question);
            QMessageBox* question = shownBoxes().first();
            QCOMPARE(question->text(), QStringLiteral("%1 is back. Connect to it again?").arg(link));
            QVERIFY(!panel.device->isOpen());
            answerQuestion(question);
        }
        // Both paths end connected with no box left. In the automatic Quick row, the one box
        // counted above must therefore have closed by itself.
        QTRY_VERIFY(panel.device->isOpen());
        QVERIFY(shownBoxes().isEmpty());
        QCOMPARE(panel.portBox->currentText(), link);
        QVERIFY(second->waitForRequests(1));
        // The new link talks to the second unit, starting with the PAR 3 read, and sends nothing
        // to other's port.
        QCOMPARE(second->requests().first(), QStringLiteral("PAR 3"));
        QVERIFY(other.requests().isEmpty());
        QSettings().remove(SettingsKeys::autoReconnect);
    }

    // A port that is back but does not open (yet) is tried for a while, and
    // then offered: a reconnection that fails is never silent.
    void failedReconnectionAsks()
    {
        // Automatic reconnection is on, so the panel tries the returning port by itself before it
        // asks.
        QSettings().setValue(SettingsKeys::autoReconnect, true);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("unit"));
        auto first = std::make_unique<FakeUnit>();
        QVERIFY(QFile::link(first->portName(), link));
        Panel panel(link);
        panel.portBox->setCurrentIndex(panel.portBox->findText(link));
        QTest::mouseClick(panel.connectButton, Qt::LeftButton);
        QVERIFY(panel.device->isOpen());
        QSignalSpy lost(panel.device.get(), &Device::sigConnectionLost);
        first->unplug();
        QVERIFY(QFile::remove(link));
        QVERIFY(lost.wait(5000));

        // Back on the path, but no serial port.
        QFile notAPort(dir.filePath(QStringLiteral("not-a-port")));
        QVERIFY(notAPort.open(QIODevice::WriteOnly));
        notAPort.close();
        QVERIFY(QFile::link(notAPort.fileName(), link));
        QMessageBox* question = nullptr;
        // The lambda runs and is assigned on each retry, so question holds the first visible
        // Question box once one appears. Up to 15 s allows for the attempts made before the panel
        // asks.
        QTRY_VERIFY_WITH_TIMEOUT((question = [&panel]() -> QMessageBox* {
            for (QMessageBox* box : panel.panel->findChildren<QMessageBox*>()) {
                if (box->isVisible() && box->icon() == QMessageBox::Question)
                    return box;
            }
            return nullptr;
        }()), 15000);
        QVERIFY(!panel.device->isOpen());

        // Only now does a real unit take the path, so the connect that follows the answer opens
        // successfully.
        auto second = std::make_unique<FakeUnit>();
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(second->portName(), link));
        answerQuestion(question);
        QTRY_VERIFY(panel.device->isOpen());
        QSettings().remove(SettingsKeys::autoReconnect);
    }
};

QTEST_MAIN(TestConnectionPanel)
#include "tst_connectionpanel.moc"
