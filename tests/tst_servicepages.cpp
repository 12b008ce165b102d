/*
 * Starts the unit simulator, logs in to the main window with the service password and then opens
 * the link to the simulator's port. The service login must give four tabs. On tab 2 the table view
 * must reach 40 rows, and on tab 3 a VERSN typed into the history line edit must show in the text
 * output both as typed and as answered.
 */
#include "access/passwordhash.h"
#include "app/mainwindow.h"
#include "controls/historylineedit.h"
#include "dialogs.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "simprocess.h"
#include "testlogin.h"

#include <QAbstractItemModel>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QPlainTextEdit>
#include <QtTest>

// The service login against the unit simulator: the parameter table fills
// with the unit's parameters and the terminal shows a typed request's answer.
class TestServicePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        installTestPasswords();
    }

    void serviceLoginAgainstSimulator()
    {
        SimProcess sim;
        QVERIFY(sim.start());
        MainWindow window;
        login(window, testServicePassword);
        QTabWidget* tabs = window.tabs();
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 4);
        // The link opens only after the tabs are counted, so the pages fill through requests sent
        // once the port is open.
        QVERIFY(window.linkDevice()->open(sim.portName()));

        tabs->setCurrentIndex(2);
        auto* view = tabs->widget(2)->findChild<QTableView*>();
        QVERIFY(view);
        // Up to ten seconds, since every row's description comes over the simulated line.
        QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(), 40, 10000);
        // Row r describes parameter r; the simulator names parameter 24.
        QVERIFY(!view->model()->data(view->model()->index(24, 0)).toString().isEmpty());
        QCOMPARE(view->model()->headerData(24, Qt::Vertical).toInt(), 24);

        tabs->setCurrentIndex(3);
        auto* input = tabs->widget(3)->findChild<HistoryLineEdit*>();
        auto* output = tabs->widget(3)->findChild<QPlainTextEdit*>();
        QTest::keyClicks(input, QStringLiteral("VERSN"));
        QTest::keyClick(input, Qt::Key_Return);
        // The line with the quoted text is the answer; the bare "< VERSN" line is the request as
        // typed.
        QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains(QStringLiteral("> VERSN \"")), 5000);
        QVERIFY(output->toPlainText().contains(QStringLiteral("< VERSN\n")));
    }
};

QTEST_MAIN(TestServicePages)
#include "tst_servicepages.moc"
