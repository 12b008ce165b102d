#include "app/mainwindow.h"
#include "commands/cmdpar.h"
#include "controls/statisticstable.h"
#include "controls/valuelabel.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"
#include "tabs/tabcalibration.h"
#include "tabs/trendview.h"
#include "testlogin.h"
#include "unit/parameternumbers.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Read by nothing that a test here runs.
constexpr int markerParameter = 30;
constexpr int sentinelParameter = 31;

// Reads a parameter of no one's and waits for the answer: whatever was
// queued or under way before went out before it.
bool markerAnswered(Device& device)
{
    // The device owns the command, which may still be queued when a test
    // fails.
    auto* marker = new CmdPar(&device);
    QSignalSpy answered(marker, &CmdPar::sigParRead);
    marker->read(markerParameter);
    return answered.wait(5000);
}

// Polls a parameter of its own with the calibration page's longest pause:
// once it has asked twice after starting, any label that were still polling
// would have asked as well.
bool sentinelAskedTwice(Device& device, FakeUnit& unit)
{
    ValueLabel sentinel(&device, nullptr, sentinelParameter, 1000);
    sentinel.setActive(true);
    const QString request = QStringLiteral("PAR %1").arg(sentinelParameter);
    const bool asked = QTest::qWaitFor([&] { return unit.requests().count(request) >= 2; }, 10000);
    sentinel.setActive(false);
    return asked;
}

// As the user does, with the page's port box and connect button: the page
// starts its labels when the button reports the link, not before.
bool connectUnit(MainWindow& window, FakeUnit& unit)
{
    auto* box = window.findChild<QComboBox*>(QStringLiteral("portBox"));
    box->setCurrentIndex(box->findText(unit.portName()));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
    return window.linkDevice()->isOpen();
}

// Empty after the link dropped, dashes while paused.
bool showsReading(const ValueLabel* label)
{
    return !label->text().isEmpty() && label->text() != QStringLiteral("---");
}

ValueLabel* liveLabel(MainWindow& window, const QString& title)
{
    for (ValueLabel* label : window.calibrationPage()->findChildren<ValueLabel*>()) {
        if (label->accessibleDescription() == title)
            return label;
    }
    return nullptr;
}

}

// The trend view against a fake unit: what it reads when, what it shows and
// records, and how it keeps the calibration page off the line.
class TestTrendView : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        FakeUnit unit;
        Device device;
        Curve curve{&device};
        std::unique_ptr<TrendView> view;

        bool open()
        {
            // The user curve spans 2.0 to 3.0 mm over the raw range.
            unit.setParameter(Par::Distance, 0, 65535, 32768);
            if (!unit.open(device))
                return false;
            unit.setUserCurve(20, 30);
            if (!readCurve(curve))
                return false;
            view = std::make_unique<TrendView>(&device, &curve);
            view->show();
            return QTest::qWaitForWindowExposed(view.get());
        }
        ~Fixture() { view.reset(); }
        template <typename T> T* child(const char* name) const { return view->findChild<T*>(QLatin1String(name)); }
        QString cell(int column) const
        {
            QTableWidgetItem* item = child<StatisticsTable>("statisticsTable")->item(0, column);
            return item ? item->text() : QString();
        }
    };

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void init()
    {
        // The distance alone, for a minute.
        installTestPasswords();
    }

    // Closed, the view stops reading, unless a recording runs; the
    // statistics show the unit's distance through the curve.
    void closingStopsReadingUnlessRecording_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("not recording") << false;
        QTest::newRow("recording") << true;
    }

    void closingStopsReadingUnlessRecording()
    {
        QFETCH(bool, recording);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(!f.unit.requests().contains(QStringLiteral("PAR 24")));
        f.view->setOpen(true);
        QTRY_COMPARE(f.cell(4), QStringLiteral("2.50 mm"));
        QCOMPARE(f.cell(2), QStringLiteral("2.500 mm"));
        QCOMPARE(f.cell(3), QStringLiteral("0.000 mm"));
        QCOMPARE(f.cell(6), QStringLiteral("0.00 mm"));
        QVERIFY(f.cell(1).toInt() > 0);

        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("trend.csv"));
        auto* recordButton = f.child<QPushButton>("recordButton");
        if (recording) {
            QVERIFY(recordButton->isEnabled());
            answerNextFileDialog(fileName);
            recordButton->click();
            QTRY_VERIFY(f.view->isRecording());
            QVERIFY(f.view->recordingIndicator()->isVisibleTo(f.view->recordingIndicator()->parentWidget()));
        }

        f.view->setOpen(false);
        QVERIFY(markerAnswered(f.device));
        f.unit.clearRequests();
        QVERIFY(markerAnswered(f.device));
        QCOMPARE(f.unit.requests().contains(QStringLiteral("PAR 24")), recording);
        if (!recording)
            return;

        recordButton->click();
        QVERIFY(!f.view->isRecording());
        // Stopping the recording of a closed view stops the reading too.
        QVERIFY(markerAnswered(f.device));
        f.unit.clearRequests();
        QVERIFY(markerAnswered(f.device));
        QCOMPARE(f.unit.requests(), QStringList{QStringLiteral("PAR %1").arg(markerParameter)});
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("time (UTC),seconds,distance [mm],distance raw"));
        QVERIFY(lines.size() > 2);
        QVERIFY2(lines.at(1).endsWith(",2.50,32768"), lines.at(1).constData());
    }

    // A reading garbled on the line (one digit changed) would pass for
    // noise: it is recorded as it came, but neither drawn nor counted.
    void garbledReadingIsSetAside()
    {
        Fixture f;
        QVERIFY(f.open());
        int reads = 0;
        f.unit.setHandler([&](const QString& request) {
            QByteArray answer = f.unit.modelAnswer(request);
            if (request == QLatin1String("PAR 24") && ++reads == 12)
                answer.replace("PAR 24, 32768", "PAR 24, 92768");
            return answer;
        });
        f.view->setOpen(true);
        QTRY_VERIFY(f.cell(1).toInt() >= 20);
        QCOMPARE(f.cell(8), QStringLiteral("1"));
        QCOMPARE(f.cell(5), QStringLiteral("2.50 mm"));
        QCOMPARE(f.cell(3), QStringLiteral("0.000 mm"));
    }

    // Paused, the picture and the statistics stand still while reading goes
    // on; resumed, they show the latest again.
    void pauseFreezesTheStatistics()
    {
        Fixture f;
        QVERIFY(f.open());
        f.view->setOpen(true);
        QTRY_VERIFY(f.cell(1).toInt() > 0);
        auto* pauseButton = f.child<QPushButton>("pauseButton");
        pauseButton->click();
        QCOMPARE(pauseButton->text(), QStringLiteral("Resume"));
        const QString frozen = f.cell(1);
        f.unit.clearRequests();
        // Ten redraws' time at least.
        QVERIFY(sentinelAskedTwice(f.device, f.unit));
        QVERIFY(f.unit.requests().count(QStringLiteral("PAR 24")) > 0);
        QCOMPARE(f.cell(1), frozen);
        pauseButton->click();
        QCOMPARE(pauseButton->text(), QStringLiteral("Pause"));
        QTRY_VERIFY(f.cell(1) != frozen);
    }

    // Open, the view keeps the calibration page's labels off the line,
    // also when the link comes back meanwhile; closed, they poll again.
    void calibrationPollingPausesWhileOpen_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("open and close") << false;
        QTest::newRow("link back while open") << true;
    }

    void calibrationPollingPausesWhileOpen()
    {
        QFETCH(bool, reconnect);
        FakeUnit unit;
        qputenv("ULVARIS_EXTRA_PORTS", unit.portName().toLocal8Bit());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Device& device = *window.linkDevice();
        QVERIFY(connectUnit(window, unit));
        QVERIFY(!window.findChild<QToolButton*>(QStringLiteral("trendButton")));
        login(window, testSecondPassword);
        auto* trendButton = window.findChild<QToolButton*>(QStringLiteral("trendButton"));
        QVERIFY(trendButton);
        ValueLabel* board = liveLabel(window, QStringLiteral("Board Temperature"));
        QVERIFY(board);
        QTRY_VERIFY(unit.requests().contains(QStringLiteral("PAR 6")));
        QTRY_VERIFY(showsReading(board));
        // Connecting starts the labels twice, and a label started twice
        // asks once more after its next answer, whatever happens meanwhile;
        // with nothing queued, each has had its answer.
        QTRY_COMPARE(device.queueLength(), 0);

        trendButton->click();
        QVERIFY(window.findChild<QDockWidget*>(QStringLiteral("trendDock"))->isVisible());
        QTRY_COMPARE(board->text(), QStringLiteral("---"));
        if (reconnect) {
            // The request under way at the disconnection stays unanswered:
            // a unit this close by would otherwise answer it on the new
            // link, ahead of the answers to the new requests.
            const int before = unit.requests().size();
            unit.setSilent(true);
            QTRY_VERIFY(unit.requests().size() > before);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
            QVERIFY(!device.isOpen());
            unit.setSilent(false);
            unit.clearRequests();
            QVERIFY(connectUnit(window, unit));
            // The page's own reads on connecting, the curve's last.
            QTRY_VERIFY(unit.requests().contains(QStringLiteral("DIPC 0")));
        }
        QVERIFY(markerAnswered(device));
        unit.clearRequests();
        QVERIFY(sentinelAskedTwice(device, unit));
        const QStringList requests = unit.requests();
        // The DAC's box reads parameter 5 for itself, and the distance is
        // the trend's: those are left out.
        for (int number : {Par::BoardTemperature, Par::SensorTemperature, Par::ConfiguredSensor, Par::Uosc}) {
            for (const QString& request : {QStringLiteral("PAR %1"), QStringLiteral("PINFO %1")})
                QVERIFY2(!requests.contains(request.arg(number)), qPrintable(request.arg(number)));
        }
        QVERIFY(requests.contains(QStringLiteral("PAR 24")));
        QVERIFY(!showsReading(board));

        // Floated beside the window, the view goes on reading without
        // starting anew (which reads the description first), and the
        // labels stay paused.
        auto* dock = window.findChild<QDockWidget*>(QStringLiteral("trendDock"));
        unit.clearRequests();
        dock->setFloating(true);
        QVERIFY(markerAnswered(device));
        QVERIFY(markerAnswered(device));
        QVERIFY(dock->isVisible());
        QVERIFY(unit.requests().contains(QStringLiteral("PAR 24")));
        for (const char* request : {"PINFO 24", "PINFO 6", "PAR 6"})
            QVERIFY2(!unit.requests().contains(QLatin1String(request)), request);
        QVERIFY(!showsReading(board));

        trendButton->click();
        QVERIFY(!window.findChild<QDockWidget*>(QStringLiteral("trendDock"))->isVisible());
        QTRY_VERIFY(unit.requests().contains(QStringLiteral("PAR 6")));
        QTRY_VERIFY(showsReading(board));
    }
};

QTEST_MAIN(TestTrendView)
#include "tst_trendview.moc"
