/*
 * Exercises the calibration page through Qt Test against scripted fake units, checking what the
 * page sends and what it shows. Each test builds a Fixture: it scripts two fake units alike, lists
 * their ports through an environment variable, clears stored snapshots and only then creates the
 * page on a fresh Device. Tests connect by choosing a port in portBox and clicking connectButton,
 * then call settle() to wait until the first reads are answered. Checks read the unit's request
 * log, widgets found by object name and the reasons of stored snapshots. requestsUntilMarker()
 * sends a read of its own and cuts the log there, so anything the page sent earlier is included.
 */
#include "commands/cmdpar.h"
#include "controls/parspinbox.h"
#include "controls/plot.h"
#include "controls/valuelabel.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "storedsnapshots.h"
#include "tabs/tabcalibration.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QWheelEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Every parameter a writable "P n" from 0 to 65535 holding 0, apart from a
// sensor temperature of 25, a distance of 30000 and curve 1 as the
// configured sensor. Three stored curves "Curve n" from 1 to 31 mm; curve 0,
// the user curve, starts empty unless told otherwise.
void playCalibrationUnit(UnitState& state, bool userCurveHasPoints)
{
    // Every entry of the parameter table is overwritten, whatever the state held before; the
    // table's size comes from the state itself.
    for (int number = 0; number < state.parameters.size(); ++number)
        state.parameters[number] = {QStringLiteral("P%1").arg(number), true, 0, 65535, 0};
    state.parameters[7].value = 25;
    state.parameters[24].value = 30000;
    state.parameters[2].value = 1;
    // Three curves: index 0 is the user curve and 1 and 2 are stored ones, matching the curveBox
    // indices the tests select.
    state.curves.resize(3);
    for (int index = 0; index < state.curves.size(); ++index) {
        QVector<QPoint> points;
        // Stored curves always get the three points; the user curve gets them only when asked,
        // which decides whether teach-in writes the output settings.
        if (index > 0 || userCurveHasPoints)
            points = {QPoint(0, 1000), QPoint(32768, 30000), QPoint(65535, 60000)};
        // The 10 and 310 are the lower and upper ends in tenths of a millimetre:
        // typedUserCurveRange expects "45" typed into Max to go out as 450, and a max of 1000
        // shows as 100.0 mm.
        state.curves[index] = {QStringLiteral("Curve %1").arg(index), 32768, 120, 15, 10, 310, points};
    }
    // No temperature curve is played, so none of the tests depends on one.
    state.temperatureCurve.clear();
}
}

// The calibration page against a fake unit that answers every request the
// page makes.
class TestTabCalibration : public QObject
{
    Q_OBJECT

private:
    // Owns everything one test needs. Members are created in declaration order, so both units and
    // the device exist before the constructor makes the page.
    struct Fixture
    {
        // The unit connectUnit() picks, and the one whose request log most tests read.
        std::unique_ptr<FakeUnit> unit = std::make_unique<FakeUnit>();
        // The same unit on another port, for a connection after a lost one.
        std::unique_ptr<FakeUnit> spare = std::make_unique<FakeUnit>();
        // The page gets only a raw pointer to this device, so the device must outlive it.
        std::unique_ptr<Device> device = std::make_unique<Device>();
        std::unique_ptr<TabCalibration> page;

        // userCurveHasPoints is passed on to playCalibrationUnit for both units, so the spare
        // answers exactly like the first unit after a reconnect.
        explicit Fixture(bool userCurveHasPoints = false)
        {
            // Set before the page is created so both names can be offered in portBox; connectTo()
            // relies on findText finding them there.
            qputenv("ULVARIS_EXTRA_PORTS", (unit->portName() + QLatin1Char(':') + spare->portName()).toLocal8Bit());
            // Both units get the same state and the same canned replies, so whichever one is
            // connected answers the firmware version and the teach-in request.
            for (FakeUnit* played : {unit.get(), spare.get()}) {
                played->editState([=](UnitState& state) { playCalibrationUnit(state, userCurveHasPoints); });
                played->reply(QStringLiteral("VERSN"), FakeUnit::ok(QStringLiteral("VERSN \"3.2\"")));
                played->reply(QStringLiteral("DIPINS 32768"), FakeUnit::ok(QStringLiteral("DIPINS 0,5000,32768")));
            }
            // Snapshots from earlier tests would otherwise show up in StoredSnapshots::reasons().
            StoredSnapshots::clear();
            page = std::make_unique<TabCalibration>(device.get());
        }
        // The page goes first and then its device, while both fake units still exist to take
        // whatever the closing link sends.
        ~Fixture()
        {
            page.reset();
            device.reset();
        }
        void connectUnit() { connectTo(*unit); }
        // A QVERIFY inside this helper only leaves the helper; the failure is recorded, but the
        // calling test keeps running.
        void connectTo(FakeUnit& chosen)
        {
            auto* box = page->findChild<QComboBox*>(QStringLiteral("portBox"));
            box->setCurrentIndex(box->findText(chosen.portName()));
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
            QVERIFY(device->isOpen());
        }
        // The page on screen with the keyboard focus, connected, settled and
        // with an empty request log: as a technician has it in front of him.
        bool showConnectedInServiceMode()
        {
            // Service mode is set before the page is shown, so the service groups are there when
            // the page connects.
            page->setServiceMode(true);
            page->show();
            // Keyboard tests need the window active; a false return lets the caller fail with
            // QVERIFY.
            if (!QTest::qWaitForWindowActive(page.get()))
                return false;
            connectUnit();
            settle();
            // Cleared after settle(), so later checks see only what the test itself caused.
            unit->clearRequests();
            return device->isOpen();
        }
        // Waits until the connection's reads are answered, the curve's last.
        void settle()
        {
            // The queue must be empty as well, so nothing the connection queued is still waiting
            // to go out when the test goes on.
            QTRY_VERIFY(unit->requests().contains(QStringLiteral("DIPC 0")) && device->queueLength() == 0);
        }
        // The requests up to a read that the test sends now: whatever the
        // page had queued or was about to queue by now went out before it.
        QStringList requestsUntilMarker()
        {
            // The device owns the command, which may still be queued when a
            // test fails.
            auto* marker = new CmdPar(device.get());
            // The spy exists before the read is sent, so an answer cannot arrive unnoticed.
            QSignalSpy answered(marker, &CmdPar::sigParRead);
            marker->read(markerParameter);
            // A one-entry list naming the problem cannot match what a test expects, so the test
            // fails with that text instead of hanging.
            if (!answered.wait())
                return {QStringLiteral("marker not answered")};
            const QString request = QStringLiteral("PAR %1").arg(markerParameter);
            const QStringList all = unit->requests();
            // Everything before the last marker read; the marker and anything the page sent after
            // it are left out.
            return all.mid(0, all.lastIndexOf(request));
        }
        // Polled by nothing on the page.
        static constexpr int markerParameter = 30;
        template <typename T> T* child(const char* name) const
        {
            return page->findChild<T*>(QLatin1String(name));
        }
        // Uses isHidden, not isVisible, so a group's own state can be checked while the page
        // itself is not on screen.
        bool shown(const char* name) const { return !child<QWidget>(name)->isHidden(); }
        // Whether `expected` appears in the requests in this order, others between.
        bool requested(const QStringList& expected) const
        {
            // Matches expected as a subsequence: for the log A, X, B the list A, B passes, while
            // B, A does not.
            int next = 0;
            for (const QString& request : unit->requests()) {
                if (next < expected.size() && request == expected.at(next))
                    ++next;
            }
            return next == expected.size();
        }
    };

private slots:
    // Test mode is switched on before the settings are cleared, so every test starts without
    // stored settings.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    void connectionReadsEverythingInOrder()
    {
        Fixture f;
        f.connectUnit();
        f.settle();
        // The order of these reads is fixed; failing prints the whole log, joined with bars.
        QVERIFY2(f.requested({"PAR 3", "VERSN", "CINFO", "PINFO 14", "PINFO 15", "PINFO 25",
                              "PINFO 26", "PINFO 16", "PINFO 17", "PINFO 20", "PINFO 5",
                              "PINFO 27", "PINFO 22"}),
                 qPrintable(f.unit->requests().join(QLatin1Char('|'))));
        // These labels must be read too, but their place in the order is not checked.
        for (const char* label : {"PINFO 6", "PINFO 7", "PINFO 24", "PINFO 2", "PINFO 21"})
            QVERIFY(f.unit->requests().contains(QLatin1String(label)));
        // One connection reads the firmware version once.
        QCOMPARE(f.unit->requests().count(QStringLiteral("VERSN")), 1);
        // The firmware version is shown only after its answer arrives, hence QTRY; the software
        // version on the next line is compared at once.
        QTRY_COMPARE(f.child<QLabel>("firmwareLabel")->text(), QStringLiteral("3.2"));
        QCOMPARE(f.child<QLabel>("softwareLabel")->text(), QStringLiteral("1.4.2"));
        // Parameter 2 holds 1, so the label takes the name of curve 1 from the played curve list.
        QTRY_COMPARE(f.child<QLabel>("configuredSensorLabel")->text(), QStringLiteral("Curve 1"));
    }

    void groupsFollowConnectionServiceModeAndCurve()
    {
        Fixture f;
        // Before any connection the range and curve groups are hidden.
        QVERIFY(!f.shown("outputRangeGroup"));
        QVERIFY(!f.shown("curvesGroup"));
        f.connectUnit();
        f.settle();
        QVERIFY(f.shown("outputRangeGroup"));
        QVERIFY(f.shown("thresholdsGroup"));
        QVERIFY(!f.shown("userCurveGroup"));
        QVERIFY(!f.shown("dacGroup"));

        // Service mode is applied again after each change of access level; the page is checked
        // only after that call.
        f.device->setAccessLevel(1);
        f.page->setServiceMode(true);
        QVERIFY(f.shown("curvesGroup"));
        QVERIFY(f.shown("oscillatorGroup"));
        QVERIFY(f.shown("userCurveGroup"));
        QVERIFY(!f.shown("dacGroup"));

        // Index 2 is a stored curve: the user curve's groups hide and copying it to the user curve
        // is allowed.
        f.child<QComboBox>("curveBox")->setCurrentIndex(2);
        QVERIFY(!f.shown("outputRangeGroup"));
        QVERIFY(!f.shown("thresholdsGroup"));
        QVERIFY(!f.shown("userCurveGroup"));
        QVERIFY(f.child<QPushButton>("copyButton")->isEnabled());
        // Index 0 is the user curve itself, so copying is disabled and its groups return.
        f.child<QComboBox>("curveBox")->setCurrentIndex(0);
        QVERIFY(!f.child<QPushButton>("copyButton")->isEnabled());
        QVERIFY(f.shown("outputRangeGroup"));

        // Only access level 2 shows the DAC group; going back to level 1 hides it while the
        // oscillator group stays.
        f.device->setAccessLevel(2);
        f.page->setServiceMode(true);
        QVERIFY(f.shown("dacGroup"));
        // A later login with the second password takes the DAC away again.
        f.device->setAccessLevel(1);
        f.page->setServiceMode(true);
        QVERIFY(!f.shown("dacGroup"));
        QVERIFY(f.shown("oscillatorGroup"));
        f.device->setAccessLevel(2);
        f.page->setServiceMode(true);
        QVERIFY(f.shown("dacGroup"));

        // A click on connectButton while connected closes the link; every device group hides and
        // export is disabled.
        QTest::mouseClick(f.child<QPushButton>("connectButton"), Qt::LeftButton);
        for (const char* group : {"outputRangeGroup", "thresholdsGroup", "dacGroup",
                                  "oscillatorGroup", "userCurveGroup"})
            QVERIFY2(!f.shown(group), group);
        QVERIFY(!f.child<QWidget>("exportButton")->isEnabled());
    }

    // Connecting enables the page, not what is disabled for a reason of its
    // own: the user curve cannot be copied onto itself.
    void reconnectKeepsOwnDisabledState()
    {
        Fixture f;
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        f.child<QComboBox>("curveBox")->setCurrentIndex(0);
        QVERIFY(!f.child<QPushButton>("copyButton")->isEnabled());

        // The click disconnects, and connectUnit() opens the link again on the same unit.
        QTest::mouseClick(f.child<QPushButton>("connectButton"), Qt::LeftButton);
        QVERIFY(!f.device->isOpen());
        f.connectUnit();

        // The page as a whole is enabled again, yet copying stays off because curveBox still shows
        // the user curve.
        QVERIFY(f.child<QPushButton>("exportButton")->isEnabled());
        QVERIFY(!f.child<QPushButton>("copyButton")->isEnabled());
        f.child<QComboBox>("curveBox")->setCurrentIndex(1);
        QVERIFY(f.child<QPushButton>("copyButton")->isEnabled());
    }

    // The configured sensor bears the curve list's name for it, and the
    // page is whole again, when the page is shown again (after another
    // page, which reads the curve list anew) and after a new connection,
    // also after a lost one; whenever it is looked at meanwhile, it shows
    // no name that is not the unit's.
    void pageIsWholeAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("texts");
        // texts is the set of texts the sensor label may show while the page recovers: only the
        // name when shown again, and also an empty label when the link was closed first.
        QTest::newRow("shown again") << "shown again" << QStringList{"Curve 1"};
        QTest::newRow("reconnected") << "reconnected" << QStringList{"", "Curve 1"};
        QTest::newRow("link lost, connected again") << "lost" << QStringList{"", "Curve 1"};
    }

    void pageIsWholeAgain()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, texts);
        Fixture f;
        f.connectUnit();
        f.settle();
        auto* sensor = f.child<QLabel>("configuredSensorLabel");
        QTRY_COMPARE(sensor->text(), QStringLiteral("Curve 1"));
        // The unit whose log is watched below; after a lost link the page is connected to the
        // spare instead.
        FakeUnit* unit = f.unit.get();
        if (how == QLatin1String("shown again")) {
            // Deactivating and activating again stands for leaving the page for another and coming
            // back.
            f.page->setActive(false);
            f.unit->clearRequests();
            f.page->setActive(true);
        } else {
            if (how == QLatin1String("lost")) {
                // Set up before the unplug, so the next message box is closed as soon as it
                // appears and nothing modal is left open.
                closeNextMessageBox();
                f.unit->unplug();
                QTRY_VERIFY(!f.device->isOpen());
                // The lost unit stays unplugged, so the spare port is used for the new connection.
                unit = f.spare.get();
            } else {
                QTest::mouseClick(f.child<QPushButton>("connectButton"), Qt::LeftButton);
                QVERIFY(!f.device->isOpen());
            }
            // While disconnected, every value label except the software version must be empty.
            for (auto* label : f.page->findChildren<QLabel*>()) {
                if (label != f.child<QLabel>("softwareLabel") && qobject_cast<ValueLabel*>(label))
                    QVERIFY2(label->text().isEmpty(), qPrintable(label->text()));
            }
            QVERIFY(f.child<QLabel>("firmwareLabel")->text().isEmpty());
            f.connectTo(*unit);
        }
        // Until the names are read anew and the switches after them.
        QSet<QString> shown;
        // Collects every text the sensor label shows, and returns true only once a PAR 2 follows a
        // CINFO 2 in the log and the queue is empty; it gives up after 10 seconds.
        QVERIFY(QTest::qWaitFor([&] {
            shown << sensor->text();
            int names = -1;
            const QStringList requests = unit->requests();
            for (int i = 0; i < requests.size(); ++i) {
                if (requests.at(i) == QLatin1String("CINFO 2"))
                    names = i;
                else if (names >= 0 && requests.at(i) == QLatin1String("PAR 2"))
                    return f.device->queueLength() == 0;
            }
            return false;
        }, 10000));
        QCOMPARE(sensor->text(), QStringLiteral("Curve 1"));
        QStringList seen = shown.values();
        seen.sort();
        texts.sort();
        // Both lists are sorted because a set has no order.
        QCOMPARE(seen, texts);
        QCOMPARE(f.child<QLabel>("firmwareLabel")->text(), QStringLiteral("3.2"));
        // Every other value label must hold a reading, not an empty text or the dashes of an
        // invalid one.
        for (ValueLabel* label : f.page->findChildren<ValueLabel*>()) {
            if (label != sensor)
                QTRY_VERIFY2(!label->text().isEmpty() && label->text() != QLatin1String("---"),
                             qPrintable(label->accessibleDescription()));
        }
        // Read anew: 1 mm + 0 counts of the 30 mm range.
        QVERIFY(f.requested({"PINFO 14", "PINFO 15"}));
        // Parameter 14 holds 0, so the box shows the 1 mm start of the range.
        QCOMPARE(f.child<ParSpinBox>("parameter14Box")->value(), 1.0);
        QCOMPARE(f.child<ParSpinBox>("parameter14Box")->text(), QStringLiteral("1.00 mm"));
    }

    void invalidSensorTemperatureHidesReadings_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<bool>("valid");
        // 999 is the last temperature still taken as valid and 1000 the first refused.
        QTest::newRow("999") << 999 << true;
        QTest::newRow("1000") << 1000 << false;
    }

    void invalidSensorTemperatureHidesReadings()
    {
        QFETCH(int, temperature);
        QFETCH(bool, valid);
        Fixture f;
        // The value is set before connecting, so the first read already returns it.
        f.unit->setValue(7, temperature);
        f.connectUnit();
        f.settle();
        const QList<ValueLabel*> labels = f.page->findChildren<ValueLabel*>();
        auto dashes = [&labels] {
            int count = 0;
            for (ValueLabel* label : labels)
                count += label->text() == QLatin1String("---");
            return count;
        };
        // A second PAR 7 means the temperature was polled once more after the first read, so the
        // labels reflect it.
        QTRY_VERIFY(f.unit->requests().count(QStringLiteral("PAR 7")) >= 2);
        // With an invalid temperature exactly three value labels show dashes.
        QCOMPARE(dashes(), valid ? 0 : 3);
    }

    void teachCommitsOutputSettingsOnlyOnEmptyUserCurve_data()
    {
        QTest::addColumn<bool>("hasPoints");
        QTest::newRow("empty user curve") << false;
        QTest::newRow("user curve with points") << true;
    }

    void teachCommitsOutputSettingsOnlyOnEmptyUserCurve()
    {
        QFETCH(bool, hasPoints);
        Fixture f(hasPoints);
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        f.unit->clearRequests();

        auto* value = f.child<QDoubleSpinBox>("valueBox");
        // 16 is taught with the set button; the teach request is the last thing waited for.
        value->setValue(16.0);
        QTest::mouseClick(f.child<QPushButton>("setButton"), Qt::LeftButton);
        QTRY_VERIFY(f.unit->requests().contains(QStringLiteral("DIPINS 32768")));
        // Writes and curve requests; the live values keep polling meanwhile.
        QStringList kinds;
        for (const QString& request : f.unit->requests()) {
            // Writes carry a comma and curve requests start with DIP; the part before the first
            // comma names them, so "PAR 14, 500" counts as "PAR 14".
            if (request.contains(QLatin1Char(',')) || request.startsWith(QLatin1String("DIP")))
                kinds << request.section(QLatin1Char(','), 0, 0);
        }
        // With points only the teach goes out; on an empty curve the four output settings 14 to 17
        // are written first, in that order.
        if (hasPoints)
            QCOMPARE(kinds, QStringList{"DIPINS 32768"});
        else
            QCOMPARE(kinds, (QStringList{"PAR 14", "PAR 15", "PAR 16", "PAR 17", "DIPINS 32768"}));
    }

    void returnInValueBoxTeaches()
    {
        Fixture f(true);
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        f.unit->clearRequests();
        f.child<QDoubleSpinBox>("valueBox")->setValue(16.0);
        // Return in the value box teaches exactly like the set button.
        QTest::keyClick(f.child<QDoubleSpinBox>("valueBox"), Qt::Key_Return);
        QTRY_VERIFY(f.unit->requests().contains(QStringLiteral("DIPINS 32768")));
        // The user curve has points here, so no write may go out with the teach.
        for (const QString& request : f.unit->requests())
            QVERIFY2(!request.contains(QLatin1Char(',')), qPrintable(request));
    }

    // Typed values count when they are complete; the range goes out with
    // both ends and never upside down. The empty user curve spans 1 to 31 mm.
    void typedUserCurveRange_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leaveByTab");
        QTest::addColumn<QString>("header");
        // The expected write of the user curve's header with min and max in tenths: "45" into Max
        // gives 10 and 450; "0.5" into Max drops below Min's 10, so both become 5; "40" into Min
        // rises above Max's 310, so both become 400.
        const QString header = QStringLiteral("DIPC 0,\"Curve 0\",32768,120,15,%1,%2,0");
        QTest::newRow("45 into Max, Return") << QByteArray("maximumBox") << "45" << false << header.arg(10).arg(450);
        QTest::newRow("20 into Max, then leaving it") << QByteArray("maximumBox") << "20" << true << header.arg(10).arg(200);
        QTest::newRow("Max below Min takes Min along") << QByteArray("maximumBox") << "0.5" << false
                                                        << header.arg(5).arg(5);
        QTest::newRow("Min above Max takes Max along") << QByteArray("minimumBox") << "40" << false
                                                        << header.arg(400).arg(400);
    }

    void typedUserCurveRange()
    {
        QFETCH(QByteArray, box);
        QFETCH(QString, typed);
        QFETCH(bool, leaveByTab);
        QFETCH(QString, header);
        Fixture f;
        // The unit answers this exact header, so the write is acknowledged.
        f.unit->reply(header, FakeUnit::ok(header));
        // Typing needs the window active and the page connected with an empty log.
        QVERIFY(f.showConnectedInServiceMode());

        auto* edited = f.child<QDoubleSpinBox>(box.constData());
        QVERIFY(edited->isVisible());
        edited->setFocus();
        edited->selectAll();
        // 150 ms between keys gives the page time to send anything while typing, which the
        // following check would then see.
        QTest::keyClicks(edited, typed, Qt::NoModifier, 150);
        // Nothing goes out while the user types.
        const QStringList whileTyping = f.requestsUntilMarker();
        QVERIFY2(whileTyping.filter(QStringLiteral("DIPC 0,")).isEmpty(), qPrintable(whileTyping.join(QLatin1Char('|'))));
        // The typed value is committed either by moving the focus away or by Return.
        if (leaveByTab)
            f.child<QWidget>("valueBox")->setFocus();
        else
            QTest::keyClick(edited, Qt::Key_Return);
        QTRY_VERIFY(f.unit->requests().contains(header));
        QStringList headers;
        // Exactly one header write may go out for the whole edit.
        for (const QString& request : f.requestsUntilMarker()) {
            if (request.startsWith(QLatin1String("DIPC 0,")))
                headers << request;
        }
        QCOMPARE(headers, QStringList{header});
    }

    // A user curve that reaches beyond 50 mm (copied from a stored curve)
    // shows its own range, and the teach-in value reaches all of it.
    void userCurveBoxesCoverTheCurve()
    {
        Fixture f;
        // A maximum of 1000 tenths, 100 mm, is beyond the 50 mm the test name speaks of.
        f.unit->editState([](UnitState& state) { state.curves[0].max = 1000; });
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        // The boxes show the curve's own range: 1000 tenths as 100 mm and 10 tenths as 1 mm.
        QCOMPARE(f.child<QDoubleSpinBox>("maximumBox")->value(), 100.0);
        QCOMPARE(f.child<QDoubleSpinBox>("minimumBox")->value(), 1.0);
        auto* value = f.child<QDoubleSpinBox>("valueBox");
        value->selectAll();
        // 80 lies above 50 mm yet within this curve, so the value box must accept it.
        QTest::keyClicks(value, QStringLiteral("80"));
        value->interpretText();
        QCOMPARE(value->value(), 80.0);
    }

    // Scrolling the column past a box leaves it alone; a box with the focus
    // still takes the wheel.
    void wheelTurnsOnlyTheFocusedBox()
    {
        Fixture f;
        QVERIFY(f.showConnectedInServiceMode());
        auto* box = f.child<ParSpinBox>("parameter16Box");
        const double before = box->value();
        // Sends one wheel notch, 120 units up, straight to the box without moving the mouse.
        const auto turn = [box] {
            const QPoint centre = box->rect().center();
            QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        };
        // With the focus elsewhere the wheel must neither change nor write parameter 16.
        f.child<QWidget>("valueBox")->setFocus();
        turn();
        for (const QString& request : f.requestsUntilMarker())
            QVERIFY2(!request.startsWith(QLatin1String("PAR 16,")), qPrintable(request));
        QCOMPARE(box->value(), before);

        // Once focused, the same notch changes the value.
        box->setFocus();
        QVERIFY(box->hasFocus());
        turn();
        QVERIFY2(box->value() != before, qPrintable(QString::number(box->value())));
    }

    // A value fetched with Read is shown as not yet written until Return
    // writes it.
    void readValueIsMarkedUntilWritten()
    {
        Fixture f;
        f.connectUnit();
        f.settle();
        auto* box = f.child<ParSpinBox>("parameter17Box");
        QVERIFY(!box->isUnwritten());
        f.unit->clearRequests();
        QPushButton* read = nullptr;
        // The Read button is the one whose accessible name ends with the box's accessible name.
        for (QPushButton* button : f.page->findChildren<QPushButton*>()) {
            if (button->accessibleName().endsWith(box->accessibleName()))
                read = button;
        }
        QVERIFY(read);
        QCOMPARE(box->accessibleName(), QStringLiteral("Upper switching threshold"));
        read->click();
        // After Read the value shows italic, with a tooltip about Return, and is not written.
        QTRY_VERIFY(box->isUnwritten());
        QVERIFY(box->font().italic());
        QVERIFY(box->toolTip().contains(QStringLiteral("Return")));
        QVERIFY(!f.unit->requests().join(QLatin1Char('|')).contains(QStringLiteral("PAR 17,")));

        // Return writes the value exactly once and clears the mark.
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!box->isUnwritten());
        QCOMPARE(f.unit->requests().filter(QStringLiteral("PAR 17,")).size(), 1);
        QVERIFY(!box->font().italic());
    }

    // An import changes the unit behind the page's back: the page reads
    // again what it shows.
    void importedValuesAreShown()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unit.xml"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Sets parameter 16 to 40000 and carries one command, TCS 0,0, for the import to send.
            out.write("<ulvaris><parameters>"
                      "<parameter><number>16</number><value>40000</value></parameter>"
                      "</parameters><commands><command>TCS 0,0</command></commands></ulvaris>");
        }
        Fixture f;
        f.connectUnit();
        f.settle();
        auto* box = f.child<ParSpinBox>("parameter16Box");
        // Parameter 16 holds 0 before the import, which shows as 1 mm.
        QCOMPARE(box->value(), 1.0);
        f.unit->clearRequests();
        f.device->importConfiguration(file);
        // 1 mm + 40000 counts of a 30 mm range.
        QTRY_COMPARE(box->value(), 19.31);
        // The curve is read after the boxes, and may still be on its way.
        QTRY_VERIFY2(f.requested({"PAR 16, 40000", "TCS 0,0", "PINFO 16", "DIPC 0"}),
                     qPrintable(f.unit->requests().join(QLatin1Char('|'))));
    }

    // A click on a point of the user curve asks, then deletes it; the
    // stored curves keep theirs.
    void clickedPointIsDeletedOnlyOnUserCurve_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("expected");
        // Point 2 of the played curve is QPoint(65535, 60000), so deleting it sends its first
        // coordinate: DIPDEL 65535.
        QTest::newRow("user curve") << 0 << true << QStringList{"DIPDEL 65535"};
        QTest::newRow("user curve, cancelled") << 0 << false << QStringList();
        QTest::newRow("stored curve") << 1 << true << QStringList();
    }

    void clickedPointIsDeletedOnlyOnUserCurve()
    {
        QFETCH(int, row);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, expected);
        Fixture f(true);
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        // The user curve is shown and read already.
        if (row != 0) {
            QSignalSpy curveRead(f.page->findChild<Curve*>(), &Curve::sigDataChanged);
            f.child<QComboBox>("curveBox")->setCurrentIndex(row);
            QVERIFY(curveRead.wait());
        }
        f.unit->clearRequests();
        emit f.child<Plot>("plot")->sigPointSelected(2);
        // Only the user curve asks; reaching the else branch is allowed only for the stored
        // curve's row.
        if (auto* question = f.page->findChild<QMessageBox*>()) {
            QVERIFY(question->text().contains(QLatin1String(" mm from the user curve")));
            answerQuestion(question, confirmed);
        } else {
            QCOMPARE(row, 1);
        }
        QStringList curveRequests;
        // Only curve requests are compared, since the live values keep polling.
        for (const QString& request : f.requestsUntilMarker())
            if (request.startsWith(QLatin1String("DIP")))
                curveRequests << request;
        QCOMPARE(curveRequests, expected);
    }

    // A question about the unit goes with the link, and its action with it.
    void questionsGoWithTheLink_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("delete point") << false;
        QTest::newRow("factory reset") << true;
    }

    void questionsGoWithTheLink()
    {
        QFETCH(bool, reset);
        Fixture f(true);
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        if (reset)
            QTest::mouseClick(f.child<QPushButton>("resetButton"), Qt::LeftButton);
        else
            emit f.child<Plot>("plot")->sigPointSelected(2);
        // QPointer becomes null when the box is destroyed, which the last check waits for.
        QPointer<QMessageBox> question = f.page->findChild<QMessageBox*>();
        QVERIFY(question && question->isVisible());
        // Closing the link hides the open question at once and destroys it later; its action is
        // never carried out.
        QTest::mouseClick(f.child<QPushButton>("connectButton"), Qt::LeftButton);
        QVERIFY(!f.device->isOpen());
        QVERIFY(!question->isVisible());
        QTRY_VERIFY(!question);
    }

    void copyToUserWritesShownCurveAsCurveZero()
    {
        Fixture f;
        f.page->setServiceMode(true);
        f.connectUnit();
        f.settle();
        // The spy exists before switching, so the read of curve 2 cannot be missed.
        QSignalSpy curveRead(f.page->findChild<Curve*>(), &Curve::sigDataChanged);
        f.child<QComboBox>("curveBox")->setCurrentIndex(2);
        QVERIFY(curveRead.wait());
        f.unit->clearRequests();
        // Curve 2's header under the name "User def.", then the count of points and each point as
        // its second coordinate before its first: QPoint(32768, 30000) goes out as 30000,32768.
        const QString copy = QStringLiteral("DIPC 0,\"User def.\",32768,120,15,10,310,3,1000,0,30000,32768,60000,65535");
        QTest::mouseClick(f.child<QPushButton>("copyButton"), Qt::LeftButton);
        // The user curve it replaces is kept first.
        QTRY_VERIFY(f.unit->requests().contains(copy));
        // The snapshot reads come before the copy, the old user curve among them.
        QVERIFY(f.requested({"VERSN", "DIPC 0", "TCS", "PINFO 33", copy}));
        QCOMPARE(f.unit->requests().count(copy), 1);
        // Exactly one snapshot is stored, for the copy.
        QCOMPARE(StoredSnapshots::reasons(), QList<SnapshotStore::Reason>{SnapshotStore::Reason::CopyToUser});
        // After copying, the page shows the user curve.
        QCOMPARE(f.child<QComboBox>("curveBox")->currentIndex(), 0);
    }

    // Without a snapshot nothing changes in the unit, and the user is told.
    void unreadableUnitIsNotChanged()
    {
        Fixture f;
        // The unit refuses TCS, so no snapshot can be taken.
        f.unit->refuse(QStringLiteral("TCS"));
        f.connectUnit();
        f.settle();
        // A short timeout so the refused snapshot fails quickly once the connection's reads are
        // done.
        f.device->setTimeoutInterval(100);
        f.unit->clearRequests();
        QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
        QTRY_VERIFY(f.page->findChild<QMessageBox*>());
        const QMessageBox* box = f.page->findChild<QMessageBox*>();
        QVERIFY(box->text().contains(QLatin1String("nothing was changed")));
        const QStringList requests = f.requestsUntilMarker();
        // The snapshot was attempted, but SAVE 1 never went out, and the link stays open.
        QVERIFY(requests.contains(QStringLiteral("TCS")));
        QVERIFY(!requests.contains(QStringLiteral("SAVE 1")));
        QVERIFY(StoredSnapshots::reasons().isEmpty());
        QVERIFY(f.device->isOpen());
    }

    void saveAndResetFromPage()
    {
        Fixture f;
        f.connectUnit();
        f.settle();
        f.unit->clearRequests();
        QSignalSpy status(f.page.get(), &Tab::sigStatusMessage);
        QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
        // Three status messages within five seconds: keeping the snapshot, the snapshot kept, and
        // the settings stored.
        QTRY_COMPARE_WITH_TIMEOUT(status.size(), 3, 5000);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Keeping a snapshot of the unit's settings..."));
        QVERIFY(status.at(1).at(0).toString().startsWith(QStringLiteral("A snapshot of the unit's settings is kept")));
        QCOMPARE(status.at(2).at(0).toString(), QStringLiteral("The settings are stored in the unit."));
        QVERIFY(f.requested({"VERSN", "PINFO 33", "SAVE 1"}));
        QTest::mouseClick(f.child<QPushButton>("resetButton"), Qt::LeftButton);
        // Nothing before the user agrees.
        QVERIFY(!f.requestsUntilMarker().contains(QStringLiteral("DEFLT")));
        auto* question = f.page->findChild<QMessageBox*>();
        QVERIFY(question && question->isVisible());
        answerQuestion(question);
        // After agreeing, a snapshot comes before DEFLT, and the page then reads the unit again.
        QTRY_VERIFY(f.requested({"SAVE 1", "VERSN", "PINFO 33", "DEFLT", "VERSN", "CINFO", "PINFO 14"}));
        // reasons() lists the reset's snapshot ahead of the earlier save's.
        QCOMPARE(StoredSnapshots::reasons(),
                 (QList<SnapshotStore::Reason>{SnapshotStore::Reason::FactoryReset, SnapshotStore::Reason::Save}));
    }

    // What the page saves: a name without a suffix gets the chosen filter's,
    // and the file holds what the filter names.
    void savedFileFollowsTheFilter_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("export") << "export" << "Configuration files (*.xml)" << "exp.xml" << QByteArray("<?xml");
        // A PNG file starts with the byte 0x89 followed by "PNG".
        QTest::newRow("plot as PNG") << "plot" << "PNG pictures (*.png)" << "exp.png" << QByteArray("\x89PNG");
        QTest::newRow("plot as SVG") << "plot" << "SVG drawings (*.svg)" << "exp.svg" << QByteArray("<?xml");
        QTest::newRow("curve points") << "points" << "CSV files (*.csv)" << "exp.csv"
                                      << QByteArray("distance_mm,signal_percent\n");
    }

    void savedFileFollowsTheFilter()
    {
        QFETCH(QString, what);
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        Fixture f(true);
        f.connectUnit();
        f.settle();
        bool answered = false;
        // The handler returns true once it has dealt with a file dialog; anything else is passed
        // over.
        whenModalShown([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog)
                return false;
            dialog->selectNameFilter(filter);
            // Clearing the focus stops a focused widget from holding on to text that could
            // override the chosen file.
            if (QWidget* focus = dialog->focusWidget())
                focus->clearFocus();
            // The name has no suffix, so the saved file must take the suffix of the chosen filter.
            dialog->selectFile(dir.filePath(QStringLiteral("exp")));
            static_cast<QDialog*>(dialog)->accept();
            // True only if accepting actually closed the dialog.
            answered = !dialog->isVisible();
            return answered;
        });
        const QString path = dir.filePath(saved);
        if (what == QLatin1String("export")) {
            QString title;
            closeNextMessageBox(&title);
            QTest::mouseClick(f.child<QPushButton>("exportButton"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 10000);
        } else {
            // Action 0 of the plot saves the picture, action 1 the curve's points.
            f.child<Plot>("plot")->actions().at(what == QLatin1String("points") ? 1 : 0)->trigger();
            QTRY_VERIFY(answered);
        }
        // The directory holds exactly one file, named with the filter's suffix.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY2(content.startsWith(start), content.left(40).constData());
        // An SVG file must also contain an svg element, since its opening tag alone does not tell
        // it from the XML export.
        if (filter.startsWith(QLatin1String("SVG")))
            QVERIFY(content.contains("<svg"));
    }

    // The user curve has no points yet: there is nothing to save, and the
    // user hears so instead of a file dialog.
    void emptyCurveHasNoPointsToSave()
    {
        Fixture f;
        f.connectUnit();
        f.settle();
        QVERIFY(f.page->findChild<Curve*>()->points().isEmpty());
        // The first window that asks anything.
        QString first;
        QString text;
        whenModalShown([&](QWidget* widget) {
            // Records the class of the first modal window; any dialog is rejected so nothing stays
            // open.
            first = QLatin1String(widget->metaObject()->className());
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                text = box->text();
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
            return true;
        });
        // Action 1 saves the points, which the empty user curve does not have.
        f.child<Plot>("plot")->actions().at(1)->trigger();
        QTRY_VERIFY(!first.isEmpty());
        QCOMPARE(first, QStringLiteral("QMessageBox"));
        QCOMPARE(text, QStringLiteral("The curve has no points to save."));
    }

    void exportStartedFromPage()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unit.xml"));
        Fixture f;
        f.connectUnit();
        f.settle();
        f.unit->clearRequests();
        // The device signals that the export is running; meanwhile both buttons stay disabled.
        QSignalSpy running(f.device.get(), &Device::sigImportExportRunning);
        // The file dialog is answered with the temporary path, and the closing message box is
        // captured by its title.
        answerNextFileDialog(file);
        QString title;
        closeNextMessageBox(&title);
        QTest::mouseClick(f.child<QPushButton>("exportButton"), Qt::LeftButton);
        QVERIFY(running.wait());
        QVERIFY(!f.child<QWidget>("exportButton")->isEnabled());
        QVERIFY(!f.child<QWidget>("importButton")->isEnabled());
        // The export ends with a message box titled "Export"; the button is enabled again
        // afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 10000);
        QCOMPARE(title, QStringLiteral("Export"));
        QVERIFY(f.child<QWidget>("exportButton")->isEnabled());
        QVERIFY(QFile::exists(file));
        // The export reads the user curve, takes the TCS snapshot and then the parameters.
        QVERIFY(f.requested({"DIPC 0", "TCS", "PINFO 0"}));
    }
};

QTEST_MAIN(TestTabCalibration)
#include "tst_tabcalibration.moc"
