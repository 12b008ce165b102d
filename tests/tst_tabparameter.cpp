/*
 * Drives the parameter page against a fake unit that reports three parameters, and checks what
 * reaches the unit and what the table, editor, filter, clipboard and dialogs show. Each test
 * builds a fresh Fixture, whose members are built in declaration order: the unit, the device, the
 * page bound to the device, then the view found inside the page. Requests are checked as the
 * ordered list the fake unit recorded. probe() marks the point by which every earlier request of
 * the page must have been sent.
 */
#include "commands/cmdpar.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "storedsnapshots.h"
#include "tabs/tabparameter.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QHeaderView>
#include <QMessageBox>
#include <QSpinBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The parameter page against a unit with three parameters.
class TestTabParameter : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        FakeUnit unit;
        Device device;
        TabParameter page{&device};
        // Found by object name; a null pointer here means the page has no child view named so.
        QTableView* view = page.findChild<QTableView*>(QStringLiteral("view"));

        explicit Fixture(bool answerDescriptions = true)
        {
            // The count in this answer sets how many rows the table gets: three, matching the loop
            // below.
            unit.reply(QStringLiteral("PINFO"), FakeUnit::ok(QStringLiteral("pinfo 3")));
            const QStringList names{"Offset", "Serial Number", "Gain"};
            for (int i = 0; i < 3; ++i) {
                // With false, every description request is refused, for tests of a load that stops
                // early.
                if (!answerDescriptions)
                    unit.refuse(QStringLiteral("PINFO %1").arg(i));
                unit.editState([&names, i](UnitState& state) {
                    // Fields as the tests read them: name, writable (all but index 1, so Serial
                    // Number is the one read-only row), minimum 0, maximum 100, and a value equal
                    // to the index.
                    state.parameters[i] = {names.at(i), i != 1, 0, 100, i};
                });
            }
            // Removes snapshots from earlier tests, so reasons() lists only what this test stored.
            StoredSnapshots::clear();
            // Opened last, once the replies and the state are in place, so the first requests
            // already see them.
            QVERIFY(unit.open(device));
        }
        void click(const char* name)
        {
            QTest::mouseClick(page.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        }
        int countOf(const QString& request) const { return unit.requests().count(request); }
        // Reads a parameter of the test's own and waits until the link is
        // idle after it: whatever the page asked for before, or in answer to
        // what it asked before, is on the line by then.
        bool probe(int number)
        {
            (new CmdPar(&device))->read(number);
            // Both conditions are needed: seeing the request alone could still leave later page
            // requests queued, and an empty queue alone could come before the probe is sent. Gives
            // up after five seconds.
            return QTest::qWaitFor([this, number] {
                return unit.requests().contains(QStringLiteral("PAR %1").arg(number)) && device.queueLength() == 0;
            }, 5000);
        }
    };

private slots:
    // Points the standard locations at test folders, so the snapshot store never touches the
    // user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void activationFillsTable()
    {
        Fixture f;
        f.page.setActive(true);
        QTRY_COMPARE(f.view->model()->rowCount(), 3);
        // The count comes first, then one description per index in order.
        QCOMPARE(f.unit.requests(), (QStringList{"PINFO", "PINFO 0", "PINFO 1", "PINFO 2"}));
        QCOMPARE(f.view->model()->data(f.view->model()->index(2, 0)).toString(), QStringLiteral("Gain"));
    }

    void secondActivationDuringLoadStartsNothing()
    {
        Fixture f(false);
        f.page.setActive(true);
        // Two requests out means the load is under way and the first description has been refused.
        QVERIFY(f.unit.waitForRequests(2));
        f.page.setActive(false);
        f.page.setActive(true);
        f.click("reloadButton");
        // The refused description ends the load; nothing follows it but the
        // test's own request.
        QVERIFY(f.probe(0));
        // The one description is tried five times in all before the load gives up; neither
        // reactivation nor the reload button adds a request.
        QCOMPARE(f.unit.requests(), QStringList{QStringLiteral("PINFO")}
                                        + QVector<QString>(5, QStringLiteral("PINFO 0")).toList()
                                        + QStringList{QStringLiteral("PAR 0")});
    }

    // As a user edits a cell: an integer editor, the range of the row, and
    // one write for one Return.
    void editingWritesOnce()
    {
        Fixture f;
        f.page.show();
        f.page.setActive(true);
        QTRY_COMPARE(f.view->model()->rowCount(), 3);
        QTRY_VERIFY(f.unit.requests().contains(QStringLiteral("PINFO 2")));
        f.unit.clearRequests();
        // Row 2 is Gain; column 4 holds the value, as the editor's starting value of 2 shows.
        const QModelIndex cell = f.view->model()->index(2, 4);
        f.view->setCurrentIndex(cell);
        f.view->edit(cell);
        auto* editor = qobject_cast<QSpinBox*>(QApplication::focusWidget());
        QVERIFY2(editor, QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        QCOMPARE(editor->value(), 2);
        QCOMPARE(editor->minimum(), 0);
        QCOMPARE(editor->maximum(), 100);
        // Selecting first makes the typed digits replace the 2 rather than join it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("21"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.view->model()->data(cell).toInt(), 21);
        QVERIFY(f.probe(0));
        // Exactly one write for the edit, then the probe's read, and no second write.
        QCOMPARE(f.unit.requests(), (QStringList{"PAR 2, 21", "PAR 0"}));
        // The name column takes what the others leave.
        QCOMPARE(f.view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    }

    // Typing narrows the table to matching numbers and names; the switch
    // hides what cannot be written; copied rows are tab-separated.
    void searchFilterAndCopy()
    {
        Fixture f;
        f.page.setActive(true);
        QTRY_COMPARE(f.view->model()->rowCount(), 3);
        QTRY_VERIFY(f.unit.requests().contains(QStringLiteral("PINFO 2")));
        // Checks that the model's signals and indexes stay consistent while filtering adds and
        // removes rows.
        QAbstractItemModelTester tester(f.view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* search = f.page.findChild<QLineEdit*>(QStringLiteral("searchField"));
        const auto names = [&f] {
            QStringList shown;
            for (int row = 0; row < f.view->model()->rowCount(); ++row)
                shown << f.view->model()->index(row, 0).data().toString();
            return shown;
        };
        QTest::keyClicks(search, QStringLiteral("set"));
        QCOMPARE(names(), QStringList{"Offset"});
        search->clear();
        // Only Gain has the number 2 and no name contains it, so this match is by number.
        QTest::keyClicks(search, QStringLiteral("2"));
        QCOMPARE(names(), QStringList{"Gain"});
        search->clear();
        QCOMPARE(names(), (QStringList{"Offset", "Serial Number", "Gain"}));
        f.page.findChild<QCheckBox*>(QStringLiteral("writableBox"))->setChecked(true);
        // Serial Number is the only read-only row, so the switch removes just it.
        QCOMPARE(names(), (QStringList{"Offset", "Gain"}));

        f.view->selectAll();
        QTest::mouseClick(f.page.findChild<QPushButton*>(QStringLiteral("copyButton")), Qt::LeftButton);
        // Only the visible rows are copied, one per line: number, name, access, minimum, maximum
        // and value.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("0\tOffset\tRW\t0\t100\t0\n2\tGain\tRW\t0\t100\t2\n"));
    }

    void resetAsksFirst()
    {
        Fixture f;
        f.click("resetButton");
        QMessageBox* box = nullptr;
        // The question stays open while the probe runs, so the probe must be the only request that
        // reached the unit.
        QTRY_VERIFY((box = f.page.findChild<QMessageBox*>()) && box->isVisible());
        QVERIFY(f.probe(0));
        QCOMPARE(f.unit.requests(), QStringList{"PAR 0"});
        box->button(QMessageBox::Cancel)->click();
        QVERIFY(f.probe(1));
        // Cancel sends no reset.
        QCOMPARE(f.unit.requests(), (QStringList{"PAR 0", "PAR 1"}));
    }

    void resetReloadsAfterAnswer()
    {
        Fixture f;
        f.click("resetButton");
        confirm(f.page);
        QTRY_VERIFY(f.unit.requests().contains(QStringLiteral("DEFLT")));
        QTRY_COMPARE(f.view->model()->rowCount(), 3);
        // The snapshot's whole reading (its walk, then the second reading of
        // what it keeps), then the reset and the table's reload.
        const QStringList requests = f.unit.requests();
        QCOMPARE(requests.first(), QStringLiteral("VERSN"));
        const int reset = requests.indexOf(QStringLiteral("DEFLT"));
        QVERIFY(requests.indexOf(QStringLiteral("PINFO 33")) < reset);
        QVERIFY(requests.lastIndexOf(QStringLiteral("TCS")) < reset);
        // Every curve reading belongs to the snapshot taken before the reset; none comes after it.
        QCOMPARE(requests.count(QStringLiteral("TCS")), requests.mid(0, reset).count(QStringLiteral("TCS")));
        // The table's reload starts straight after the reset is sent.
        QCOMPARE(requests.at(reset + 1), QStringLiteral("PINFO"));
        QCOMPARE(StoredSnapshots::reasons(), QList<SnapshotStore::Reason>{SnapshotStore::Reason::FactoryReset});
    }

    void saveSaysSoAndChangesNothingOnPage()
    {
        Fixture f;
        QSignalSpy status(&f.page, &Tab::sigStatusMessage);
        f.click("saveButton");
        // The third status message is the final one; waiting for it means the save is done.
        QTRY_COMPARE_WITH_TIMEOUT(status.size(), 3, 5000);
        QCOMPARE(status.at(2).at(0).toString(), QStringLiteral("The settings are stored in the unit."));
        QCOMPARE(f.unit.requests().last(), QStringLiteral("SAVE 1"));
        QCOMPARE(f.unit.requests().count(QStringLiteral("SAVE 1")), 1);
        QCOMPARE(StoredSnapshots::reasons(), QList<SnapshotStore::Reason>{SnapshotStore::Reason::Save});
        // The page was never activated, so saving leaves its table empty.
        QCOMPARE(f.view->model()->rowCount(), 0);
    }

private:
    // Presses the destructive button of the page's open question.
    static void confirm(QWidget& page)
    {
        auto* box = page.findChild<QMessageBox*>();
        QVERIFY(box && box->isVisible());
        answerQuestion(box);
    }
};

QTEST_MAIN(TestTabParameter)
#include "tst_tabparameter.moc"
