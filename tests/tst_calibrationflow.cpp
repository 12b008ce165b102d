#include "app/mainwindow.h"
#include "app/passwordhash.h"
#include "commands/cmdpar.h"
#include "controls/parspinbox.h"
#include "controls/plot.h"
#include "controls/valuelabel.h"
#include "device/device.h"
#include "device/settingskeys.h"
#include "dialogs.h"
#include "simprocess.h"
#include "tabs/tabcalibration.h"
#include "testlogin.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTabWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>
#include <qwt_plot_curve.h>

// The main window against the unit simulator, as a technician uses it.
class TestCalibrationFlow : public QObject
{
    Q_OBJECT

private:
    // Chooses the simulator's port and presses "Connect", as a user does.
    static void connectTo(TabCalibration& page, const SimProcess& sim)
    {
        auto* portBox = page.findChild<QComboBox*>(QStringLiteral("portBox"));
        portBox->setCurrentIndex(portBox->findText(sim.portName()));
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        installTestPasswords();
    }

    void connectedPageShowsTheUnit()
    {
        SimProcess sim;
        QVERIFY(sim.start());
        qputenv("ULVARIS_EXTRA_PORTS", sim.portName().toLocal8Bit());
        MainWindow window;
        login(window, testServicePassword);
        TabCalibration* page = window.calibrationPage();

        connectTo(*page, sim);
        QVERIFY(window.linkDevice()->isOpen());

        QTRY_COMPARE_WITH_TIMEOUT(page->findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text(),
                                  QStringLiteral("2.4"), 5000);
        // Every live value shows a number with its unit.
        const QRegularExpression reading(QStringLiteral("^-?\\d+(\\.\\d+)? \\S*$"));
        for (ValueLabel* label : page->findChildren<ValueLabel*>()) {
            if (label->objectName() == QLatin1String("configuredSensorLabel"))
                continue;
            QTRY_VERIFY2_WITH_TIMEOUT(reading.match(label->text()).hasMatch(),
                                      qPrintable(label->text()), 5000);
        }

        // The curve in use, chosen in the curve box, is what the plot shows.
        CmdPar command(window.linkDevice());
        QSignalSpy configured(&command, &CmdPar::sigParRead);
        command.read(2);
        QVERIFY(configured.wait(3000));
        const int active = configured.at(0).at(1).toInt();
        QVERIFY(active > 0);
        auto* curveBox = page->findChild<QComboBox*>(QStringLiteral("curveBox"));
        QTRY_VERIFY(curveBox->count() > active);
        curveBox->setCurrentIndex(active);
        auto* plot = page->findChild<Plot*>(QStringLiteral("plot"));
        QwtPlotCurve* characteristic = nullptr;
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            if (item->title().text() == QLatin1String("Device Characteristic"))
                characteristic = static_cast<QwtPlotCurve*>(item);
        }
        QVERIFY(characteristic);
        QTRY_VERIFY_WITH_TIMEOUT(characteristic->dataSize() >= 10, 5000);
    }

    // What the unit holds after a write in the parameter table, and after a
    // reset to factory values, is what the calibration page shows.
    void pageFollowsChangesMadeElsewhere()
    {
        SimProcess sim;
        QVERIFY(sim.start());
        qputenv("ULVARIS_EXTRA_PORTS", sim.portName().toLocal8Bit());
        MainWindow window;
        window.show();
        login(window, testServicePassword);
        TabCalibration* page = window.calibrationPage();
        connectTo(*page, sim);
        QVERIFY(window.linkDevice()->isOpen());
        auto* threshold = page->findChild<ParSpinBox*>(QStringLiteral("parameter16Box"));
        // Past the first reads, which scale the box with each curve read.
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text() == "2.4", 5000);
        QTest::qWait(1500);
        const double factoryValue = threshold->value();

        // The parameter table lives on the third page.
        window.tabs()->setCurrentIndex(2);
        auto* view = window.tabs()->widget(2)->findChild<QTableView*>(QStringLiteral("view"));
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() > 16, 10000);
        const QModelIndex cell = view->model()->index(16, 4);
        const int raw = view->model()->data(cell).toInt();
        view->model()->setData(cell, raw / 2);
        QTRY_COMPARE_WITH_TIMEOUT(view->model()->data(cell).toInt(), raw / 2, 5000);

        window.tabs()->setCurrentIndex(0);
        // Coming back reads the whole page again, curves included, which
        // takes a while on a loaded machine with sanitizers.
        QTRY_VERIFY_WITH_TIMEOUT(threshold->value() < factoryValue - 0.5, 15000);

        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("resetButton")), Qt::LeftButton);
        auto* question = page->findChild<QMessageBox*>();
        QVERIFY(question && question->isVisible());
        for (QAbstractButton* button : question->buttons()) {
            if (question->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        }
        QTRY_COMPARE_WITH_TIMEOUT(threshold->value(), factoryValue, 15000);
    }
};

QTEST_MAIN(TestCalibrationFlow)
#include "tst_calibrationflow.moc"
