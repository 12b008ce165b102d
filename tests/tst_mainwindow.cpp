/*
 * Tests the main window with a scripted FakeUnit, and the PasswordHash helper alone. Window tests
 * open the link either through the window's controls or directly on its Device. They then check
 * what the user sees: the status bar, the title, accessible texts, message boxes, the question
 * asked on close, the tab pages for each access level, and the geometry. Logins go through the
 * login() helper, which types into the password dialog. The password texts come from
 * installTestPasswords() in initTestCase, which every login test relies on. ShowWatcher records
 * message boxes as they appear, together with the window title at that moment.
 */
#include "access/passwordhash.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "commands/cmdany.h"
#include "controls/valuelabel.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "tabs/livevaluespanel.h"
#include "tabs/tab.h"
#include "tabs/tabcalibration.h"
#include "tabs/tabtemperature.h"
#include "testlogin.h"
#include "unit/parameternumbers.h"

#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QAccessible>
#include <QtTest>

namespace {
// Calls back for every widget shown while it lives.
class ShowWatcher : public QObject
{
public:
    // While the watcher lives, every Show event of any widget in the application reaches the
    // callback. Qt removes the filter when the watcher is destroyed.
    explicit ShowWatcher(std::function<void(QWidget*)> shown)
        : shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown(static_cast<QWidget*>(watched));
        // Returning false lets every event continue to its widget unchanged.
        return false;
    }

private:
    std::function<void(QWidget*)> shown;
};
}

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Sets the passwords that the later login tests type.
        installTestPasswords();
    }

    void passwordDigests_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // A digest of a known text made with a fixed pepper and 50 iterations; each row checks one
        // typed text against it.
        const QString digest = PasswordHash::make(QStringLiteral("Secret"), "pepper", 50);
        QTest::newRow("same") << digest << "Secret" << true;
        QTest::newRow("letter case") << digest << "secret" << false;
        QTest::newRow("empty") << digest << "" << false;
        QTest::newRow("prefix") << digest << "Secre" << false;
        // A stored string that is not a valid digest rejects even the right password.
        QTest::newRow("malformed") << "pbkdf2-sha256$x$$" << "Secret" << false;
        // With no stored digest, nothing is accepted, not even an empty text.
        QTest::newRow("no digest") << QString() << "" << false;
    }

    void passwordDigests()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(PasswordHash::verify(typed, stored), accepted);
    }

    void pbkdf2MatchesKnownVector()
    {
        // RFC 7914, section 11: PBKDF2-HMAC-SHA256 of "passwd" / "salt", c = 1.
        const QByteArray key = PasswordHash::pbkdf2Sha256("passwd", "salt", 1, 64);
        // Compared in hex, so a mismatch prints readable values.
        QCOMPARE(key.toHex(),
                 QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    }

    void statusBarShowsTheLink()
    {
        FakeUnit unit;
        MainWindow window;
        auto* status = window.findChild<QLabel*>(QStringLiteral("linkStatusLabel"));
        QVERIFY(status);
        // The label reads "Not connected" before any port is used.
        QCOMPARE(status->text(), QStringLiteral("Not connected"));
        QVERIFY(unit.open(*window.linkDevice()));
        // QTRY: the counters appear only after the opening exchange has run in the event loop.
        QTRY_VERIFY(status->text().startsWith(unit.portName() + QStringLiteral(": ")));
        QVERIFY2(status->text().contains(QStringLiteral("repeated 0, NAK 0, refused 0, timed out 0")),
                 qPrintable(status->text()));
        window.linkDevice()->close();
        // After closing, the port name and counters stay, with "not connected" in place of the
        // state.
        QCOMPARE(status->text(), QStringLiteral("%1: not connected | repeated 0, NAK 0, refused 0, timed out 0")
                                     .arg(unit.portName()));
    }

    // The first give-up closes the link: the bar still counts it then, until
    // the next connect starts counting anew.
    void timeOutStaysCountedAfterTheLinkCloses()
    {
        FakeUnit unit;
        // Adds the fake port to the port list. The variable stays set for the later tests in this
        // process.
        qputenv("ULVARIS_EXTRA_PORTS", unit.portName().toLocal8Bit());
        MainWindow window;
        auto* status = window.findChild<QLabel*>(QStringLiteral("linkStatusLabel"));
        auto* connectButton = window.findChild<QPushButton*>(QStringLiteral("connectButton"));
        auto* portBox = window.findChild<QComboBox*>(QStringLiteral("portBox"));
        portBox->setCurrentIndex(portBox->findText(unit.portName()));
        // With a 50 ms timeout and a silent unit, the first request gives up quickly and the link
        // closes.
        window.linkDevice()->setTimeoutInterval(50);
        unit.setSilent(true);
        QString text;
        // Closes the next message box and keeps its text, so the test is not held by a modal box.
        closeNextMessageBox(nullptr, &text);
        QTest::mouseClick(connectButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 8000);
        QCOMPARE(text, QStringLiteral("Device communication timed out."));
        QVERIFY(!window.linkDevice()->isOpen());
        const QRegularExpression counted(QStringLiteral("^%1: not connected \\| repeated \\d+, NAK 0, refused 0, "
                                                        "timed out 1$").arg(QRegularExpression::escape(unit.portName())));
        QVERIFY2(counted.match(status->text()).hasMatch(), qPrintable(status->text()));

        unit.setSilent(false);
        QTest::mouseClick(connectButton, Qt::LeftButton);
        // Once the unit answers, connecting succeeds and the counters start again from zero.
        QVERIFY(window.linkDevice()->isOpen());
        QVERIFY2(status->text().endsWith(QStringLiteral("timed out 0")), qPrintable(status->text()));
    }

    // A screen reader reads the readings: the text is the accessible name,
    // what it is about the description, in the user's language.
    void readingsReachAssistiveTechnology_data()
    {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QString>("temperatureName");
        QTest::newRow("English") << QLocale(QLocale::English) << "State of the link" << "Board Temperature";
        QTest::newRow("German") << QLocale(QLocale::German) << "Zustand der Verbindung" << "Platinentemperatur";
    }

    void readingsReachAssistiveTechnology()
    {
        QFETCH(QLocale, language);
        QFETCH(QString, linkName);
        QFETCH(QString, temperatureName);
        // Switches the application's translations for this row's language while the object lives.
        const Translations translations(language);
        FakeUnit unit;
        // Range -100 to 200 with value 35, so the label shows "35 °C".
        unit.setParameter(Par::BoardTemperature, -100, 200, 35);
        MainWindow window;
        window.show();
        QVERIFY(unit.open(*window.linkDevice()));
        QLabel* temperature = nullptr;
        for (auto* label : window.findChildren<ValueLabel*>()) {
            // The label is found by its accessible description, which carries the translated name.
            if (label->accessibleDescription() == temperatureName)
                temperature = label;
        }
        QVERIFY(temperature);
        const auto accessible = [](QWidget* widget, QAccessible::Text text) {
            return QAccessible::queryAccessibleInterface(widget)->text(text);
        };
        QTRY_COMPARE(accessible(temperature, QAccessible::Name), QStringLiteral("35 °C"));
        QCOMPARE(accessible(temperature, QAccessible::Description), temperatureName);

        auto* status = window.findChild<QLabel*>(QStringLiteral("linkStatusLabel"));
        QTRY_VERIFY(status->text().startsWith(unit.portName()));
        QCOMPARE(accessible(status, QAccessible::Name), status->text());
        QCOMPARE(accessible(status, QAccessible::Description), linkName);
        window.linkDevice()->close();
        // The accessible name follows the status text after the close too.
        QCOMPARE(accessible(status, QAccessible::Name), status->text());
    }

    void titleFollowsLink()
    {
        FakeUnit unit;
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Ulvaris Configurator [Disconnected]"));
        // Opened straight on the device, not through the connect button, and the title follows all
        // the same.
        QVERIFY(window.linkDevice()->open(unit.portName()));
        QCOMPARE(window.windowTitle(), QStringLiteral("Ulvaris Configurator [Connected]"));
        window.linkDevice()->close();
        QCOMPARE(window.windowTitle(), QStringLiteral("Ulvaris Configurator [Disconnected]"));
    }

    // The user disconnects while an export waits for the unit: one box says
    // the export was cut off, and the title already says the link is down.
    void disconnectDuringExportIsReportedOnce()
    {
        FakeUnit unit;
        MainWindow window;
        Device* device = window.linkDevice();
        // A long timeout keeps the export waiting instead of ending in a time-out box.
        device->setTimeoutInterval(60000);
        // Only the opening's read is answered; the export's first request waits.
        unit.setSilent(true);
        // One queued reply answers the read made when opening; the export's first request then
        // stays unanswered.
        unit.replyNext(FakeUnit::ok(QStringLiteral("PAR 3, 0")));
        QVERIFY(device->open(unit.portName()));
        QTemporaryDir dir;
        device->exportConfiguration(dir.filePath(QStringLiteral("unit.xml")));
        QVERIFY(device->isTransferRunning());
        // What the title said at the moment each box was shown.
        QStringList boxes;
        // Created after the export started, so it sees only the boxes the disconnect causes.
        ShowWatcher watcher([&](QWidget* widget) {
            if (auto* box = qobject_cast<QMessageBox*>(widget))
                boxes << window.windowTitle() + QStringLiteral(" | ") + box->text();
        });

        // With the link open, the connect button closes it, which cuts off the export.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
        // The export is stopped at once, before any box is shown.
        QVERIFY(!device->isTransferRunning());
        // An export without a link is told of as soon as the event loop
        // runs: a second box of the first would come before its box.
        device->exportConfiguration(dir.filePath(QStringLiteral("unit.xml")));
        // Waits for both boxes. The expected order shows that the second export's box does not
        // come before the first.
        QTRY_VERIFY(boxes.size() >= 2);
        QCOMPARE(boxes, (QStringList{QStringLiteral("Ulvaris Configurator [Disconnected] | The export was cut off: "
                                                    "the link was closed or the unit stopped answering. No file was "
                                                    "written."),
                                     QStringLiteral("Ulvaris Configurator [Disconnected] | No unit is connected. "
                                                    "Nothing was read and no file was written.")}));
    }

    // Closing while a configuration is written asks first.
    void closingDuringAWriteAsks()
    {
        FakeUnit unit;
        MainWindow window;
        window.show();
        Device* device = window.linkDevice();
        device->setTimeoutInterval(60000);
        QVERIFY(unit.open(*device));
        // The scripted unit never answers this write, so the import stays in progress.
        unit.ignore(QStringLiteral("PAR 1, 17"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unit.xml"));
        {
            // The inner scope closes the file so its contents are written before the import reads
            // it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("<ulvaris><parameters><parameter><number>1</number><value>17</value></parameter>"
                      "</parameters><commands><command>TCS 0,0</command></commands></ulvaris>");
        }
        device->importConfiguration(file);
        QVERIFY(device->isWritingConfiguration());

        // close() returns false while a write runs, and the question box opens afterwards.
        QVERIFY(!window.close());
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Cancel keeps the window and the running write.
        question->button(QMessageBox::Cancel)->click();
        QVERIFY(window.isVisible());
        QVERIFY(device->isWritingConfiguration());

        QVERIFY(!window.close());
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Answering with the helper's default lets the window close.
        answerQuestion(question);
        QVERIFY(!window.isVisible());
    }

    // Edits in the temperature table that the unit has not got yet are
    // worth a question too.
    void closingWithUnsavedTemperatureEditsAsks()
    {
        FakeUnit unit;
        MainWindow window;
        window.show();
        QVERIFY(unit.open(*window.linkDevice()));
        // The service login shows the temperature page.
        login(window, testServicePassword);
        auto* page = window.findChild<TabTemperature*>();
        QVERIFY(page);
        window.tabs()->setCurrentWidget(page);
        QAbstractItemModel* table = page->findChild<QTableView*>(QStringLiteral("curveView"))->model();
        QTRY_VERIFY(table->rowCount() > 0);
        QVERIFY(!page->hasUnsavedEdits());
        // An edit made in the model but not sent to the unit is an unsaved edit.
        QVERIFY(table->setData(table->index(0, 1), 42));

        QVERIFY(!window.close());
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(question->text().contains(QLatin1String("temperature table")));
        // Declining keeps the window open.
        answerQuestion(question, false);
        QVERIFY(window.isVisible());

        QVERIFY(!window.close());
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        answerQuestion(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        QVERIFY(!window.isVisible());
    }

    // Values the unit holds but has not stored show in the status bar and
    // on the Save buttons, whoever wrote them (here the terminal's way, a
    // line typed by hand, and a factory reset), and closing asks whether to
    // store them first.
    void unsavedChangesAreShownAndAskedFor_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("closes");
        QTest::newRow("typed, cancelled") << QStringLiteral("PAR 8, 250") << int(QMessageBox::Cancel) << false;
        QTest::newRow("typed, discarded") << QStringLiteral("PAR 8, 250") << int(QMessageBox::Discard) << true;
        QTest::newRow("reset, saved") << QStringLiteral("DEFLT") << int(QMessageBox::Save) << true;
        // The unit refuses the save: the window stays, and asks again.
        QTest::newRow("typed, save refused") << QStringLiteral("PAR 8, 250") << int(QMessageBox::Save) << false;
    }

    void unsavedChangesAreShownAndAskedFor()
    {
        QFETCH(QString, change);
        QFETCH(int, choice);
        QFETCH(bool, closes);
        FakeUnit unit;
        MainWindow window;
        window.show();
        Device* device = window.linkDevice();
        QVERIFY(unit.open(*device));
        // Marks the calibration page inactive before the change is sent.
        window.calibrationPage()->setActive(false);
        // A Save answer that must leave the window open can only happen if the unit refuses the
        // save.
        const bool refused = choice == QMessageBox::Save && !closes;
        if (refused)
            unit.refuse(QStringLiteral("SAVE 1"));
        auto* label = window.findChild<QLabel*>(QStringLiteral("unsavedLabel"));
        auto* save = window.calibrationPage()->findChild<QPushButton*>(QStringLiteral("saveButton"));
        QVERIFY(label && save);
        QVERIFY(!label->isVisibleTo(&window));
        QVERIFY(save->icon().isNull());
        CmdAny typed(device);
        QSignalSpy answered(&typed, &CmdAny::sigResponse);
        // Sends the change as if typed in the terminal, with the line ending the unit expects.
        typed.send(change + QLatin1Char('\n'));
        QVERIFY(answered.wait(5000));
        QVERIFY(label->isVisibleTo(&window));
        QVERIFY(!save->icon().isNull());
        QVERIFY(save->toolTip().startsWith(QLatin1String("Not saved in the unit")));
        // Clears earlier requests, so the later check only sees a SAVE sent because of the close
        // question.
        unit.clearRequests();

        QVERIFY(!window.close());
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(question->button(QMessageBox::Save) && question->button(QMessageBox::Discard));
        // The data row stores the button as an int; it is turned back into a StandardButton to
        // pick it.
        question->button(QMessageBox::StandardButton(choice))->click();
        if (refused) {
            // Waits for the save attempt, then for the link to be idle or closed, before checking
            // that the window stayed.
            QTRY_VERIFY_WITH_TIMEOUT(unit.requests().contains(QStringLiteral("SAVE 1")), 20000);
            QTRY_VERIFY(!device->isOpen() || device->queueLength() == 0);
            QVERIFY(window.isVisible());
            // A refused save leaves the changes counted as unsaved, so closing asks again.
            QVERIFY(device->hasUnsavedChanges());
            QVERIFY(!window.close());
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::Discard)->click();
            QTRY_VERIFY(!window.isVisible());
            return;
        }
        // Saving waits for the unit, so the window may close only after the save; up to 20 s are
        // allowed.
        QTRY_COMPARE_WITH_TIMEOUT(window.isVisible(), !closes, 20000);
        // Only Save stores them, after a snapshot of what the unit held.
        QCOMPARE(unit.requests().contains(QStringLiteral("SAVE 1")), choice == QMessageBox::Save);
        // Discard closes but leaves the unit's changes unsaved. Only Save clears the flag, the
        // label and the button icon.
        QCOMPARE(device->hasUnsavedChanges(), choice != QMessageBox::Save);
        if (choice == QMessageBox::Save) {
            QVERIFY(!label->isVisibleTo(&window));
            QVERIFY(save->icon().isNull());
        }
    }

    void logins_data()
    {
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("pages");
        // The lower level sees two pages, the service level all four, in this order.
        const QStringList two{"Calibration", "Temperature"};
        const QStringList four{"Calibration", "Temperature", "Parameters", "Terminal"};
        QTest::newRow("service") << QStringList{"service-secret"} << 2 << four;
        QTest::newRow("second") << QStringList{"second-secret"} << 1 << two;
        QTest::newRow("wrong") << QStringList{"nope"} << 0 << QStringList();
        // Passwords are case-sensitive.
        QTest::newRow("capitalised second") << QStringList{"Second-secret"} << 0 << QStringList();
        QTest::newRow("second then service") << QStringList{"second-secret", "service-secret"} << 2 << four;
        // Each accepted login sets the level, even to a lower one; a wrong password after a good
        // one keeps the level, as the last row shows.
        QTest::newRow("service then second") << QStringList{"service-secret", "second-secret"} << 1 << two;
        QTest::newRow("service then wrong") << QStringList{"service-secret", "x"} << 2 << four;
    }

    void logins()
    {
        QFETCH(QStringList, passwords);
        QFETCH(int, level);
        QFETCH(QStringList, pages);
        MainWindow window;
        for (const QString& password : passwords)
            login(window, password);
        QCOMPARE(window.linkDevice()->accessLevel(), level);
        // With no access there is no tab widget; the calibration page is the central widget
        // itself.
        QCOMPARE(window.tabs() != nullptr, !pages.isEmpty());
        if (!pages.isEmpty()) {
            QStringList titles;
            for (int i = 0; i < window.tabs()->count(); ++i)
                titles << window.tabs()->tabText(i);
            QCOMPARE(titles, pages);
            QCOMPARE(window.centralWidget(), window.tabs());
            // The calibration page is always the first tab.
            QCOMPARE(window.tabs()->widget(0), window.calibrationPage());
        } else {
            QCOMPARE(window.centralWidget(), window.calibrationPage());
        }
    }

    void changingPageActivatesOnlyTheNewOne()
    {
        MainWindow window;
        login(window, QStringLiteral("service-secret"));
        QTabWidget* tabs = window.tabs();
        auto page = [tabs](int i) { return qobject_cast<Tab*>(tabs->widget(i)); };
        // The first page is current without being announced.
        QVERIFY(!page(0)->isActive());
        tabs->setCurrentIndex(1);
        QVERIFY(!page(0)->isActive());
        QVERIFY(page(1)->isActive());
        tabs->setCurrentIndex(3);
        QVERIFY(!page(1)->isActive());
        QVERIFY(page(3)->isActive());
        tabs->setCurrentIndex(0);
        QVERIFY(page(0)->isActive());
        QVERIFY(!page(3)->isActive());
    }

    void cancelledLoginChangesNothing()
    {
        MainWindow window;
        // F12 opens the password dialog.
        QTest::keyClick(&window, Qt::Key_F12);
        auto* question = window.findChild<QInputDialog*>();
        QVERIFY(question && question->isVisible());
        question->setTextValue(QStringLiteral("service-secret"));
        // Rejecting ignores the text already typed.
        question->reject();
        QCOMPARE(window.linkDevice()->accessLevel(), 0);
        QVERIFY(!window.tabs());
    }

    // A wrong password says so; the next try within the wait is not taken.
    void wrongPasswordSaysSoAndLocks()
    {
        MainWindow window;
        // Collects the texts of visible boxes and closes them, so each call sees only boxes opened
        // since the last one.
        const auto shownBoxes = [&window] {
            QStringList texts;
            for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
                if (box->isVisible()) {
                    texts << box->text();
                    box->close();
                }
            }
            return texts;
        };
        login(window, QStringLiteral("nope"));
        QCOMPARE(shownBoxes(), QStringList{QStringLiteral("Wrong password.")});

        // Within the waiting time F12 opens no dialog and shows the wait message instead.
        QTest::keyClick(&window, Qt::Key_F12);
        for (QInputDialog* dialog : window.findChildren<QInputDialog*>())
            QVERIFY(!dialog->isVisible());
        QCOMPARE(shownBoxes(), QStringList{QStringLiteral("Wrong password. Please wait 1 second(s) before the next try.")});
        QCOMPARE(window.linkDevice()->accessLevel(), 0);
    }

    void loginIgnoresModifiers_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift") << int(Qt::ShiftModifier);
        QTest::newRow("control") << int(Qt::ControlModifier);
    }

    void loginIgnoresModifiers()
    {
        QFETCH(int, modifiers);
        MainWindow window;
        // Typing with Shift or Control held must still give the service level.
        login(window, QStringLiteral("service-secret"), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window.linkDevice()->accessLevel(), 2);
    }

    void factoryDigestsAreDefaults()
    {
        // Without site settings the factory passwords apply; neither of the
        // test's own passwords is accepted then.
        QSettings settings;
        // Keeps the site values so they can be written back after the window is gone.
        const QVariant service = settings.value(SettingsKeys::servicePassword);
        const QVariant second = settings.value(SettingsKeys::calibrationPassword);
        settings.remove(SettingsKeys::servicePassword);
        settings.remove(SettingsKeys::calibrationPassword);
        {
            MainWindow window;
            login(window, QStringLiteral("service-secret"));
            login(window, QStringLiteral("second-secret"));
            QCOMPARE(window.linkDevice()->accessLevel(), 0);
        }
        settings.setValue(SettingsKeys::servicePassword, service);
        settings.setValue(SettingsKeys::calibrationPassword, second);
    }

    void centring_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        // Each expected geometry is the frame centred in the available area, offset by that area's
        // top-left.
        QTest::newRow("full hd") << QSize(801, 601) << QRect(0, 0, 1920, 1080) << QRect(560, 240, 801, 601);
        QTest::newRow("odd screen") << QSize(100, 50) << QRect(0, 0, 1025, 769) << QRect(462, 359, 100, 50);
        // The title bar stays on the screen, where the window can be moved.
        QTest::newRow("larger than screen") << QSize(2001, 1201) << QRect(0, 0, 1920, 1080) << QRect(0, 0, 2001, 1201);
        // 1202 fits across 1366, giving x = (1366 - 1202) / 2 = 82. 812 is taller than 736, so the
        // top stays at the area's top edge, 32.
        QTest::newRow("panel at the top of a small screen")
            << QSize(1202, 812) << QRect(0, 32, 1366, 736) << QRect(82, 32, 1202, 812);
        // x = 1920 + (1280 - 800) / 2 = 2160 and y = (1024 - 600) / 2 = 212.
        QTest::newRow("second screen") << QSize(800, 600) << QRect(1920, 0, 1280, 1024) << QRect(2160, 212, 800, 600);
    }

    void centring()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, geometry);
        QCOMPARE(MainWindow::centredGeometry(frame, available), geometry);
    }

    // The first window on a laptop's screen: whole, title bar included,
    // with Save and Reset in sight also beside the service groups, and the
    // trend leaving the plot room.
    void firstWindowFitsASmallScreen_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QRect>("available");
        // A laptop screen with a 27-pixel panel on top.
        const QRect laptop(0, 27, 1366, 741);
        QTest::newRow("at start") << false << laptop;
        QTest::newRow("service login, trend open") << true << laptop;
        QTest::newRow("service login, trend open, large screen") << true << QRect(0, 27, 1920, 1053);
    }

    void firstWindowFitsASmallScreen()
    {
        QFETCH(bool, service);
        QFETCH(QRect, available);
        FakeUnit unit;
        qputenv("ULVARIS_EXTRA_PORTS", unit.portName().toLocal8Bit());
        MainWindow window;
        window.show();
        // Geometry is checked only after the window is exposed, when its frame size is known.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.fitToScreen(available);
        // The whole frame, title bar included, must lie in the area; on failure the frame size is
        // printed.
        QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1x%2")
                 .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
        auto* plot = window.findChild<QWidget*>(QStringLiteral("plot"));
        QVERIFY(plot);
        if (service) {
            auto* box = window.findChild<QComboBox*>(QStringLiteral("portBox"));
            box->setCurrentIndex(box->findText(unit.portName()));
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
            QVERIFY(window.linkDevice()->isOpen());
            // The service login shows the extra groups on the calibration page.
            login(window, testServicePassword);
            // Every service group is shown once the unit's curve is read.
            QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("userCurveGroup"))->isVisible());
            QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("dacGroup"))->isVisible());
            auto* dock = window.findChild<QWidget*>(QStringLiteral("trendDock"));
            window.findChild<QToolButton*>(QStringLiteral("trendButton"))->click();
            QTRY_VERIFY(dock->isVisible());
            // The dock's first height comes once the event loop runs again:
            // the characteristic keeps at least the room of the trend's chart.
            auto* trendPlot = dock->findChild<QWidget*>(QStringLiteral("trendPlot"));
            QTRY_VERIFY2(plot->height() >= trendPlot->height(),
                         qPrintable(QStringLiteral("%1 %2").arg(plot->height()).arg(trendPlot->height())));
            // The dock takes at most half the window's height.
            QVERIFY2(dock->height() <= window.height() / 2, qPrintable(QString::number(dock->height())));
            QVERIFY(window.geometry().contains(dock->geometry().translated(window.geometry().topLeft())));
        }
        for (const char* name : {"saveButton", "resetButton"}) {
            auto* button = window.calibrationPage()->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY2(button->isVisible(), name);
            // Not cut off by the scrolling column or the window's edge.
            QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
            QVERIFY2(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())), name);
        }
        // The readings are shown whole there, the widest one too.
        const auto* live = window.findChild<LiveValuesPanel*>();
        QVERIFY(live);
        for (ValueLabel* label : live->labels()) {
            QVERIFY(label->isVisible());
            // The width of "-1000.00 mm" in the label's font is the widest reading the test allows
            // for.
            QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("-1000.00 mm"))
                         <= label->contentsRect().width(),
                     qPrintable(QString::number(label->contentsRect().width())));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
