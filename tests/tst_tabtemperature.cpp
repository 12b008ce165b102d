/*
 * Drives the temperature page against a fake unit: the norm and cable procedures, the questions
 * before clearing and reloading the curve, and what the page reads while shown or hidden. Each
 * procedure asks for a temperature in an input dialog, then reads and writes numbered parameters.
 * The tests check the exact request order, the values the unit ends with and the message that
 * closes the procedure. The helpers from dialogs.h are set before a button is clicked, to answer
 * the next input dialog or to record and close the next message box, so the procedures run
 * unattended. probe() reads parameter 31 to mark the point by which the page's earlier requests
 * have gone out.
 */
#include "commands/cmdpar.h"
#include "controls/valuelabel.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "storedsnapshots.h"
#include "tabs/tabtemperature.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The pause between two readings of the sensor's resistance on the page.
constexpr int sensorPollMs = 1000;

class TestTabTemperature : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        FakeUnit unit;
        Device device;
        TabTemperature page{&device};

        Fixture()
        {
            // Starts every test with no curve on the unit, so a fresh reading of it gives zero
            // coefficients.
            unit.editState([](UnitState& state) { state.temperatureCurve.clear(); });
            // Describes parameter 10 with a range of 0 to 100000; the page asks for this
            // description when it is shown.
            unit.reply(QStringLiteral("PINFO 10"), FakeUnit::ok(QStringLiteral("pinfo 10,\"Sensor R\",\"R\",0,100000,0")));
            QVERIFY(unit.open(device));
        }
        void click(const char* name)
        {
            QTest::mouseClick(page.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        }
        // Reads parameter 31 for the test and waits for the answer: whatever
        // the page asked for before comes before it on the line.
        bool probe()
        {
            CmdPar command(&device);
            QSignalSpy read(&command, &CmdPar::sigParRead);
            // The command lives on the stack, so the wait must end before the function returns;
            // five seconds at most.
            command.read(31);
            return read.wait(5000);
        }
    };

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void normProcedure()
    {
        Fixture f;
        // Values for 18, 10 and 30; 19 is what the procedure must write.
        f.unit.setValue(18, 25);
        f.unit.setValue(10, 110);
        f.unit.setValue(30, 10);
        answerNextInt(20);
        QString title, text;
        closeNextMessageBox(&title, &text);
        f.click("normButton");
        QTRY_COMPARE(title, QStringLiteral("Success"));
        QCOMPARE(text, QStringLiteral("Successfully set the sensor's norm resistance."));
        // Read the old norm temperature, write the typed 20, read the sensor resistance 110, store
        // it as 19, then read 30 for the cable label.
        QCOMPARE(f.unit.requests(), (QStringList{"PAR 18", "PAR 18, 20", "PAR 10", "PAR 19, 110", "PAR 30"}));
        QCOMPARE(f.unit.state().value(19), 110);
        // The label shows the 10 read last, in milliohms.
        QTRY_COMPARE(f.page.findChild<QLabel*>(QStringLiteral("cableResistanceLabel"))->text(),
                     QStringLiteral("10 m\u2126"));
    }

    void cancelledNormQuestionWritesNothing()
    {
        Fixture f;
        f.unit.setValue(18, 25);
        f.click("normButton");
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        // Rejecting the question ends the procedure: only the first read and the probe reach the
        // unit.
        qobject_cast<QInputDialog*>(QApplication::activeModalWidget())->reject();
        QVERIFY(f.probe());
        QCOMPARE(f.unit.requests(), (QStringList{"PAR 18", "PAR 31"}));
        QCOMPARE(f.unit.state().value(18), 25);
    }

    void cableProcedure_data()
    {
        QTest::addColumn<int>("normTemperature");
        QTest::addColumn<int>("currentTemperature");
        QTest::addColumn<int>("normResistance");
        QTest::addColumn<int>("sensorResistance");
        QTest::addColumn<int>("written");
        // Each row gives the value the procedure must write; a written value of -1 marks a row
        // where it must fail and write nothing.
        QTest::newRow("truncated, not rounded") << 20 << 50 << 100 << 110 << 16;
        QTest::newRow("between -1 and 0") << -100 << 200 << 1 << 3 << 0;
        QTest::newRow("negative") << 20 << 50 << 100 << 120 << -1;
        QTest::newRow("equal temperatures") << 20 << 20 << 100 << 100 << -1;
        // A norm resistance near the top of int, so the computation goes past 32 bits.
        QTest::newRow("beyond 32 bits") << 20 << 21 << 2000000000 << 0 << -1;
    }

    void cableProcedure()
    {
        QFETCH(int, normTemperature);
        QFETCH(int, currentTemperature);
        QFETCH(int, normResistance);
        QFETCH(int, sensorResistance);
        QFETCH(int, written);
        Fixture f;
        f.unit.setValue(7, 33);
        f.unit.setValue(18, normTemperature);
        f.unit.setValue(19, normResistance);
        f.unit.setValue(10, sensorResistance);
        // 999 shows that a failing row leaves parameter 30 untouched.
        f.unit.setValue(30, 999);
        answerNextInt(currentTemperature);
        QString title, text;
        closeNextMessageBox(&title, &text);
        f.click("cableButton");
        // Either message box ends the procedure, so waiting for any title covers both outcomes.
        QTRY_VERIFY(!title.isEmpty());
        // In every row the reads of 7, 19, 18 and 10 come first, before any write.
        QStringList expected{"PAR 7", "PAR 19", "PAR 18", "PAR 10"};
        if (written >= 0) {
            QCOMPARE(title, QStringLiteral("Success"));
            QCOMPARE(text, QStringLiteral("Successfully set the sensor's' cable resistance."));
            expected << QStringLiteral("PAR 30, %1").arg(written);
            QCOMPARE(f.unit.state().value(30), written);
        } else {
            QCOMPARE(title, QStringLiteral("Error"));
            QCOMPARE(text, QStringLiteral("Failed to copmute correct cable resistance.\n"
                                          "Resistance can't be negative."));
            QCOMPARE(f.unit.state().value(30), 999);
        }
        // Only the prefix is compared, so readings after the procedure do not count.
        QCOMPARE(f.unit.requests().mid(0, expected.size()), expected);
    }

    // The question is asked while the answer that prompts it is dispatched;
    // the link must go on meanwhile, for the live values and anything else.
    void linkServesWhileQuestionIsOpen_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QStringList>("afterAnswer");
        // What must follow once the typed 20 is accepted: for norm, the write of 18 and the read
        // of 10; for cable, the reads of 19 and 18.
        QTest::newRow("norm temperature") << QByteArray("normButton") << QStringList{"PAR 18, 20", "PAR 10"};
        QTest::newRow("current temperature") << QByteArray("cableButton") << QStringList{"PAR 19", "PAR 18"};
    }

    void linkServesWhileQuestionIsOpen()
    {
        QFETCH(QByteArray, button);
        QFETCH(QStringList, afterAnswer);
        Fixture f;
        f.unit.setValue(7, 30);
        f.unit.setValue(18, 25);
        f.unit.setValue(31, 4);
        f.click(button.constData());
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        auto* question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());

        CmdPar probe(&f.device);
        QSignalSpy read(&probe, &CmdPar::sigParRead);
        probe.read(31);
        // The probe is answered while the modal question is still open, so the question does not
        // block the link.
        QVERIFY(read.wait(5000));
        QCOMPARE(read.at(0).at(1).toInt(), 4);
        QVERIFY(question->isVisible());

        // Cleared only now, so the list starts with what the answer sets off.
        f.unit.clearRequests();
        question->setIntValue(20);
        question->accept();
        QVERIFY(f.unit.waitForRequests(afterAnswer.size()));
        QCOMPARE(f.unit.requests().mid(0, afterAnswer.size()), afterAnswer);
    }

    // A temperature typed for one unit is never written to whatever unit is
    // connected after the link dropped.
    void questionEndsWhenTheLinkDrops()
    {
        Fixture f;
        f.unit.setValue(18, 25);
        f.click("normButton");
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        QPointer<QInputDialog> question = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());

        // Closing the link must close the question with it.
        f.device.close();
        QVERIFY(!question || !question->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.unit.open(f.device));
        QVERIFY(f.probe());
        // After reopening, only the probe's read reaches the unit: the dropped question writes
        // nothing.
        QCOMPARE(f.unit.requests(), QStringList{"PAR 31"});
        QCOMPARE(f.unit.state().value(18), 25);
    }

    // Clearing takes the unit's calibrated curve: it asks, and keeps the
    // curve as a snapshot before it goes.
    void clearAsksAndKeepsTheCurve()
    {
        StoredSnapshots::clear();
        Fixture f;
        // Three points whose values must come back, in order, in the kept snapshot.
        f.unit.editState([](UnitState& state) { state.temperatureCurve = {{0, 4}, {32768, 6}, {65535, 9}}; });
        f.click("clearButton");
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        question->button(QMessageBox::Cancel)->click();
        QVERIFY(f.probe());
        // After Cancel there is no reading of the curve and no clearing.
        QCOMPARE(f.unit.requests(), QStringList{"PAR 31"});
        f.unit.clearRequests();

        f.click("clearButton");
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        answerQuestion(question);
        QTRY_VERIFY(f.unit.requests().contains(QStringLiteral("TCS 0,0")));
        // The curve is read for the snapshot before the clearing write is sent.
        QVERIFY(f.unit.requests().indexOf(QStringLiteral("TCS")) < f.unit.requests().indexOf(QStringLiteral("TCS 0,0")));
        QCOMPARE(StoredSnapshots::reasons(),
                 QList<SnapshotStore::Reason>{SnapshotStore::Reason::TemperatureCurveClear});
        // Snapshots sit in folders under the store's root; the first such folder holds this test's
        // one entry.
        const QVector<SnapshotStore::Entry> kept = SnapshotStore().list(
            QDir(SnapshotStore().root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0));
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().configuration);
        // The kept command writes the three points back as value pairs.
        QVERIFY(kept.first().configuration->commands.contains(QStringLiteral("TCS 0,4,32768,6,65535,9")));
        // Waits until the unit's curve holds at most one point after the clearing write.
        QTRY_VERIFY(f.unit.state().temperatureCurve.size() <= 1);
    }

    // Edits not yet saved survive a look at another page, and Reload asks
    // before it throws them away.
    void unsavedEditsAreKept()
    {
        Fixture f;
        f.page.setActive(true);
        auto* view = f.page.findChild<QTableView*>(QStringLiteral("curveView"));
        // The curve table has eight rows even though the unit's curve is cleared.
        QTRY_COMPARE(view->model()->rowCount(), 8);
        const QModelIndex coefficient = view->model()->index(0, 1);
        QVERIFY(view->model()->setData(coefficient, 42));
        // Hiding the page must keep the unsaved 42.
        f.page.setActive(false);
        f.unit.clearRequests();

        // The page reads the cable resistance last when it is shown; a
        // reading of the curve, asked then or on the answers before, comes
        // before the test's own request.
        f.unit.setValue(30, 77);
        f.page.setActive(true);
        QTRY_COMPARE(f.page.findChild<QLabel*>(QStringLiteral("cableResistanceLabel"))->text(),
                     QStringLiteral("77 m\u2126"));
        QVERIFY(f.probe());
        // No curve reading when the page is shown again, since one would overwrite the edit; on
        // failure the joined request list is printed.
        QVERIFY2(!f.unit.requests().contains(QStringLiteral("TCS")), qPrintable(f.unit.requests().join('|')));
        QCOMPARE(view->model()->data(coefficient).toInt(), 42);

        f.click("reloadButton");
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        // Cancel keeps the edit and sends no curve reading.
        qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::Cancel)->click();
        QVERIFY(f.probe());
        QVERIFY(!f.unit.requests().contains(QStringLiteral("TCS")));
        QCOMPARE(view->model()->data(coefficient).toInt(), 42);

        f.click("reloadButton");
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        answerQuestion(question);
        // Confirming reads the cleared curve back from the unit, replacing 42 with 0.
        QTRY_COMPARE(view->model()->data(coefficient).toInt(), 0);
        QVERIFY(f.unit.requests().contains(QStringLiteral("TCS")));
    }

    void activationLoadsCurveAndCableResistance()
    {
        Fixture f;
        f.unit.setValue(30, 10);
        f.page.setActive(true);
        QTRY_COMPARE(f.page.findChild<QLabel*>(QStringLiteral("cableResistanceLabel"))->text(),
                     QStringLiteral("10 m\u2126"));
        QVERIFY(f.unit.requests().contains(QStringLiteral("TCS")));
        QVERIFY(f.unit.requests().contains(QStringLiteral("PINFO 10")));

        f.page.setActive(false);
        // A reading under way is still answered.
        QTRY_COMPARE(f.device.queueLength(), 0);
        f.unit.clearRequests();
        // A label of the page's kind and pace, started after the page's last
        // answer: its second reading comes a whole pause after that answer,
        // later than the page's next reading would if it still polled.
        ValueLabel pace(&f.device, nullptr, 31, sensorPollMs);
        pace.setActive(true);
        QVERIFY(f.unit.waitForRequests(3));
        // No reading by the page comes among these three, so the page stopped polling once hidden.
        QCOMPARE(f.unit.requests(), (QStringList{"PINFO 31", "PAR 31", "PAR 31"}));
    }
};

QTEST_MAIN(TestTabTemperature)
#include "tst_tabtemperature.moc"
