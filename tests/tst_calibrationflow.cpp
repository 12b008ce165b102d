#include "access/passwordhash.h"
#include "app/mainwindow.h"
#include "commands/cmdpar.h"
#include "controls/parspinbox.h"
#include "controls/plot.h"
#include "controls/valuelabel.h"
#include "dialogs.h"
#include "link/device.h"
#include "link/settingskeys.h"
#include "runs/snapshotstore.h"
#include "simprocess.h"
#include "storedsnapshots.h"
#include "tabs/comparedialog.h"
#include "tabs/historydialog.h"
#include "tabs/tabcalibration.h"
#include "testlogin.h"
#include "unit/configurationfile.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QLabel>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTabWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>
#include <qwt_plot_curve.h>

#include <memory>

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

    // A simulated unit and the main window, shown, logged in when a password
    // is given, and connected to the unit as a user connects.
    struct Station
    {
        SimProcess sim;
        std::unique_ptr<MainWindow> window;
        TabCalibration* page = nullptr;

        bool start(const QString& password = QString())
        {
            if (!sim.start())
                return false;
            // The port box lists the simulator's port from its first fill.
            qputenv("ULVARIS_EXTRA_PORTS", sim.portName().toLocal8Bit());
            window = std::make_unique<MainWindow>();
            window->show();
            if (!password.isEmpty())
                login(*window, password);
            page = window->calibrationPage();
            connectTo(*page, sim);
            return window->linkDevice()->isOpen();
        }
    };

    // Writes a configuration file and imports it with the page's button, as a
    // user picks it in the file dialog.
    static bool importFile(TabCalibration& page, const QString& path, const QByteArray& content)
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(content) != content.size()
            || !file.commit())
            return false;
        answerNextFileDialog(path);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
        return true;
    }

    // The dialog of this page that is open now, once it is.
    template <typename T> static T* openDialog(TabCalibration& page)
    {
        T* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (T* dialog : page.findChildren<T*>()) {
                if (dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        }, 15000);
        return shown ? found : nullptr;
    }

    static QString closeMessage(TabCalibration& page)
    {
        QMessageBox* box = openDialog<QMessageBox>(page);
        if (!box)
            return QString();
        const QString text = box->text();
        box->accept();
        return text;
    }

    static QStringList parameterWrites(const QStringList& written)
    {
        QStringList writes;
        for (const QString& request : written) {
            if (request.startsWith(QLatin1String("PAR ")) && request.contains(QLatin1Char(',')))
                writes.append(request.trimmed());
        }
        return writes;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        installTestPasswords();
    }

    void connectedPageShowsTheUnit()
    {
        Station station;
        QVERIFY(station.start(testServicePassword));
        MainWindow& window = *station.window;
        TabCalibration* page = station.page;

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
        Station station;
        QVERIFY(station.start(testServicePassword));
        MainWindow& window = *station.window;
        TabCalibration* page = station.page;
        auto* threshold = page->findChild<ParSpinBox*>(QStringLiteral("parameter16Box"));
        // Past the first reads, which scale the box with each curve read:
        // the simulated unit's lower threshold, 15 mm on its sensor's curve.
        const double factoryValue = 15.0;
        QTRY_COMPARE_WITH_TIMEOUT(threshold->value(), factoryValue, 15000);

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
        answerQuestion(question);
        QTRY_COMPARE_WITH_TIMEOUT(threshold->value(), factoryValue, 15000);
    }

    // Import as a technician does it: the file shows what it changes, an
    // unchecked row stays as it is, and the history brings the unit back.
    void importReviewedAndRestoredFromTheHistory()
    {
        StoredSnapshots::clear();
        Station station;
        QVERIFY(station.start());
        MainWindow& window = *station.window;
        TabCalibration* page = station.page;
        QStringList written;
        connect(window.linkDevice(), &Device::sigRawDataWritten, this,
                [&written](const QString& request) { written.append(request); });

        QTemporaryDir dir;
        QVERIFY(importFile(*page, dir.filePath(QStringLiteral("bench.xml")),
                           "<ulvaris><parameters>"
                           "<parameter><number>1</number><value>17</value></parameter>"
                           "<parameter><number>8</number><value>250</value></parameter>"
                           "<parameter><number>9</number><value>16</value></parameter>"
                           "</parameters><commands><command>TCS 0,2,16384,3,32768,5,49152,6,65535,7</command>"
                           "</commands></ulvaris>"));

        CompareDialog* review = openDialog<CompareDialog>(*page);
        QVERIFY(review);
        auto* rows = review->findChild<QTreeWidget*>(QStringLiteral("differences"));
        QCOMPARE(rows->topLevelItemCount(), 3);
        QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("Filter Time"));
        QVERIFY(parameterWrites(written).isEmpty());
        rows->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        review->findChild<QPushButton*>(QStringLiteral("actionButton"))->click();

        QVERIFY(closeMessage(*page).contains(QLatin1String("holds every value")));
        QCOMPARE(parameterWrites(written), (QStringList{QStringLiteral("PAR 1, 17"), QStringLiteral("PAR 9, 16")}));
        QCOMPARE(StoredSnapshots::reasons(), QList<SnapshotStore::Reason>{SnapshotStore::Reason::Import});

        // A damaged file in the store is listed, and breaks nothing.
        const SnapshotStore store;
        const QStringList units = QDir(store.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(units.size(), 1);
        {
            QFile damaged(store.folder(units.first()) + QStringLiteral("/20200101-000000-000_save.xml"));
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write("<ulvaris><param");
        }

        written.clear();
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("historyButton")), Qt::LeftButton);
        HistoryDialog* history = openDialog<HistoryDialog>(*page);
        QVERIFY(history);
        auto* snapshots = history->findChild<QTreeWidget*>(QStringLiteral("snapshots"));
        QTRY_COMPARE_WITH_TIMEOUT(snapshots->topLevelItemCount(), 2, 15000);
        QCOMPARE(snapshots->topLevelItem(0)->text(1), QStringLiteral("Before import"));
        // Bus address and averaging differ from the unit now.
        QCOMPARE(snapshots->topLevelItem(0)->text(2), QStringLiteral("2"));
        QCOMPARE(snapshots->topLevelItem(1)->text(2), QStringLiteral("unreadable"));
        snapshots->setCurrentItem(snapshots->topLevelItem(1));
        QVERIFY(!history->findChild<QPushButton*>(QStringLiteral("restoreButton"))->isEnabled());
        snapshots->setCurrentItem(snapshots->topLevelItem(0));
        history->findChild<QPushButton*>(QStringLiteral("restoreButton"))->click();

        review = openDialog<CompareDialog>(*page);
        QVERIFY(review);
        QCOMPARE(review->findChild<QTreeWidget*>(QStringLiteral("differences"))->topLevelItemCount(), 2);
        review->findChild<QPushButton*>(QStringLiteral("actionButton"))->click();
        QVERIFY(closeMessage(*page).startsWith(QLatin1String("Snapshot restored.")));
        QCOMPARE(parameterWrites(written), (QStringList{QStringLiteral("PAR 1, 1"), QStringLiteral("PAR 9, 4")}));
        QCOMPARE(StoredSnapshots::reasons().first(), SnapshotStore::Reason::Restore);
    }

    // An adapter pulled while the review is open closes the review: its
    // rows describe a unit that may not be the one found there again.
    void reviewClosesWhenTheLinkDrops()
    {
        StoredSnapshots::clear();
        Station station;
        QVERIFY(station.start());
        MainWindow& window = *station.window;
        TabCalibration* page = station.page;

        QTemporaryDir dir;
        QVERIFY(importFile(*page, dir.filePath(QStringLiteral("one.xml")),
                           "<ulvaris><parameters><parameter><number>1</number><value>17</value></parameter>"
                           "</parameters><commands><command>TCS 0,2,16384,3,65535,7</command></commands></ulvaris>"));
        QPointer<CompareDialog> review = openDialog<CompareDialog>(*page);
        QVERIFY(review);

        QVERIFY(station.sim.stop());

        QTRY_VERIFY_WITH_TIMEOUT(!review || !review->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.linkDevice()->isOpen(), 5000);
        // One box says the port went, one that the import wrote nothing.
        QStringList messages{closeMessage(*page)};
        messages.append(closeMessage(*page));
        QVERIFY2(messages.filter(QStringLiteral("Nothing was written")).size() == 1, qPrintable(messages.join('|')));
        QVERIFY(StoredSnapshots::reasons().isEmpty());
    }
};

QTEST_MAIN(TestCalibrationFlow)
#include "tst_calibrationflow.moc"
