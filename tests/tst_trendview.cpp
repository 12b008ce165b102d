#include "app/mainwindow.h"
#include "commands/cmdpar.h"
#include "controls/plot.h"
#include "controls/statisticstable.h"
#include "controls/trendplot.h"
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
#include "unit/trendbuffer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>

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

// Whether only the sampler asked for these channels since the log was
// cleared: it asks them in turn, and another reader's request would break
// the turn.
bool readInTurn(const QStringList& requests, const QVector<int>& channels)
{
    QStringList asked;
    for (const QString& request : requests) {
        for (int number : channels) {
            if (request == QStringLiteral("PAR %1").arg(number))
                asked << request;
        }
    }
    if (asked.size() < 2 * channels.size())
        return false;
    for (int i = channels.size(); i < asked.size(); ++i) {
        if (asked.at(i) != asked.at(i - channels.size()))
            return false;
    }
    return true;
}

// Where the calibration page's plot puts the operating point, to the
// hundredth as the labels show it, and whether it shows it.
QPointF operatingPoint(MainWindow& window)
{
    const QwtPlotItemList items = window.calibrationPage()->findChild<Plot*>()->itemList();
    for (QwtPlotItem* item : items) {
        if (item->title().text() == QLatin1String("Current")) {
            const QPointF point = static_cast<QwtPlotMarker*>(item)->value();
            return QPointF(qRound(point.x() * 100) / 100.0, qRound(point.y() * 100) / 100.0);
        }
    }
    return QPointF(-1.0, -1.0);
}

bool pointShown(MainWindow& window)
{
    return window.calibrationPage()->findChild<QWidget*>(QStringLiteral("operatingPoint"))->isVisible();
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
        // The points the chart holds for a channel, breaks included.
        QVector<QPointF> drawn(const QString& title) const
        {
            QVector<QPointF> points;
            for (QwtPlotItem* item : child<TrendPlot>("trendPlot")->itemList(QwtPlotItem::Rtti_PlotCurve)) {
                if (item->title().text() != title)
                    continue;
                const auto* curve = static_cast<QwtPlotCurve*>(item);
                for (size_t i = 0; i < curve->dataSize(); ++i)
                    points.append(curve->sample(int(i)));
            }
            return points;
        }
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

    // The readings of a channel stay through another channel chosen and
    // back and through a lost link: the statistics count them with their
    // unit and places while the unit is described again, and the chart
    // leaves the time that nothing was read unjoined.
    void historyKeptAcrossChannelChangeAndReconnect()
    {
        Fixture f;
        QVERIFY(f.open());
        f.view->setOpen(true);
        QTRY_COMPARE(f.cell(4), QStringLiteral("2.50 mm"));
        auto* distanceBox = f.child<QCheckBox>("channel24");
        auto* uoscBox = f.child<QCheckBox>("channel21");
        QVERIFY(distanceBox && uoscBox);

        // Uosc instead; the distance moves meanwhile, unread.
        uoscBox->setChecked(true);
        distanceBox->setChecked(false);
        f.unit.clearRequests();
        QVERIFY(f.unit.waitForRequests(3));
        f.unit.setValue(Par::Distance, 65535);
        distanceBox->setChecked(true);
        uoscBox->setChecked(false);
        QTRY_COMPARE(f.cell(5), QStringLiteral("3.00 mm"));
        QCOMPARE(f.cell(4), QStringLiteral("2.50 mm"));

        // The link drops; once back, the unit is slow to describe the
        // distance again, and moves once more.
        f.unit.ignore(QStringLiteral("PINFO 24"));
        f.device.close();
        QTRY_VERIFY(!f.child<QPushButton>("recordButton")->isEnabled());
        f.unit.clearRequests();
        QVERIFY(openAnswered(f.device, f.unit.portName()));
        QTRY_VERIFY(f.unit.requests().contains(QStringLiteral("PINFO 24")));
        QCOMPARE(f.cell(4), QStringLiteral("2.50 mm"));
        QCOMPARE(f.cell(5), QStringLiteral("3.00 mm"));
        QCOMPARE(f.cell(2).endsWith(QStringLiteral(" mm")), true);
        const int before = f.cell(1).toInt();
        QVERIFY(before > 0);
        f.unit.setValue(Par::Distance, 0);
        // The repeated request is answered.
        f.unit.answerNormally(QStringLiteral("PINFO 24"));
        QTRY_COMPARE(f.cell(4), QStringLiteral("2.00 mm"));
        QCOMPARE(f.cell(5), QStringLiteral("3.00 mm"));
        QVERIFY(f.cell(1).toInt() > before);

        // Every change of the value fell into a gap: no line joins readings
        // of two values.
        QVector<QPointF> points;
        QTRY_VERIFY((points = f.drawn(QStringLiteral("Distance"))).size() > 3 && points.last().y() == 2.0);
        QCOMPARE(qRound(points.first().y() * 100), 250);
        int breaks = 0;
        for (int i = 1; i < points.size(); ++i) {
            QVERIFY(points.at(i).x() >= points.at(i - 1).x());
            if (TrendBuffer::isBreak(points.at(i))) {
                ++breaks;
                continue;
            }
            if (!TrendBuffer::isBreak(points.at(i - 1)))
                QCOMPARE(points.at(i).y(), points.at(i - 1).y());
        }
        QVERIFY(breaks >= 2);
    }

    // Zooming or moving the picture holds it still where it was, reading
    // going on, and "Resume" brings back the latest window.
    void zoomHoldsUntilLive_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("rectangle") << QStringLiteral("rectangle");
        QTest::newRow("wheel") << QStringLiteral("wheel");
        QTest::newRow("middle button drag") << QStringLiteral("drag");
    }

    void zoomHoldsUntilLive()
    {
        QFETCH(QString, gesture);
        Fixture f;
        QVERIFY(f.open());
        f.view->setOpen(true);
        QTRY_VERIFY(f.cell(1).toInt() > 0);
        auto* plot = f.child<TrendPlot>("trendPlot");
        auto* pauseButton = f.child<QPushButton>("pauseButton");
        QWidget* canvas = plot->canvas();
        const QPoint middle = canvas->rect().center();
        QVERIFY(!plot->isZoomed());
        QCOMPARE(plot->axisInterval(QwtPlot::xBottom).minValue(), -60.0);

        if (gesture == QLatin1String("rectangle")) {
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle - QPoint(40, 20));
            QMouseEvent move(QEvent::MouseMove, middle + QPoint(40, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(40, 20));
        } else if (gesture == QLatin1String("wheel")) {
            QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
        } else {
            QTest::mousePress(canvas, Qt::MiddleButton, Qt::NoModifier, middle);
            QMouseEvent move(QEvent::MouseMove, middle + QPoint(60, 0), Qt::NoButton, Qt::MiddleButton,
                             Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
            QTest::mouseRelease(canvas, Qt::MiddleButton, Qt::NoModifier, middle + QPoint(60, 0));
        }
        QVERIFY(plot->isZoomed());
        QCOMPARE(pauseButton->text(), QStringLiteral("Resume"));
        const QwtInterval zoomed = plot->axisInterval(QwtPlot::xBottom);
        QVERIFY2(zoomed.minValue() > -60.0 || zoomed.maxValue() < 0.0 || zoomed.maxValue() > 0.0,
                 qPrintable(QStringLiteral("%1 %2").arg(zoomed.minValue()).arg(zoomed.maxValue())));
        if (gesture != QLatin1String("drag"))
            QVERIFY(zoomed.width() < 60.0);

        // Reading goes on, the picture holds.
        const QString frozen = f.cell(1);
        f.unit.clearRequests();
        QVERIFY(sentinelAskedTwice(f.device, f.unit));
        QVERIFY(f.unit.requests().count(QStringLiteral("PAR 24")) > 0);
        QCOMPARE(plot->axisInterval(QwtPlot::xBottom), zoomed);
        QCOMPARE(f.cell(1), frozen);

        pauseButton->click();
        QVERIFY(!plot->isZoomed());
        QCOMPARE(pauseButton->text(), QStringLiteral("Pause"));
        QCOMPARE(plot->axisInterval(QwtPlot::xBottom), QwtInterval(-60.0, 0.0));
        QTRY_VERIFY(f.cell(1) != frozen);
    }

    // The chart's menu saves its picture, and the readings it shows, each
    // of them, as the statistics count them, with a decimal point and the
    // unit in the header.
    void chartMenuSavesPictureAndReadings()
    {
        Fixture f;
        QVERIFY(f.open());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        f.view->setOpen(true);
        QTRY_VERIFY(f.cell(1).toInt() > 3);
        f.child<QPushButton>("pauseButton")->click();
        const int counted = f.cell(1).toInt();
        QTemporaryDir folder;

        const QString readingsFile = folder.filePath(QStringLiteral("readings.csv"));
        answerNextFileDialog(readingsFile);
        f.child<QAction>("saveReadingsAction")->trigger();
        QTRY_VERIFY(QFile::exists(readingsFile));
        QFile readings(readingsFile);
        QVERIFY(readings.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = readings.readAll().trimmed().split('\n');
        QLocale::setDefault(QLocale::c());
        QCOMPARE(lines.first(), QByteArray("time [s],distance [mm]"));
        QCOMPARE(lines.size() - 1, counted);
        double previous = -60.0;
        for (const QByteArray& line : lines.mid(1)) {
            const QList<QByteArray> cells = line.split(',');
            QCOMPARE(cells.size(), 2);
            QCOMPARE(cells.at(1), QByteArray("2.50"));
            bool number = false;
            const double seconds = cells.at(0).toDouble(&number);
            QVERIFY2(number && seconds >= previous && seconds <= 0.0, line.constData());
            previous = seconds;
        }
        QCOMPARE(previous, 0.0);

        const QString pictureFile = folder.filePath(QStringLiteral("chart.png"));
        answerNextFileDialog(pictureFile);
        f.child<QAction>("savePictureAction")->trigger();
        QTRY_VERIFY(QFileInfo(pictureFile).size() > 0);
        QImage picture(pictureFile, "PNG");
        QCOMPARE(picture.size(), f.child<TrendPlot>("trendPlot")->size());
    }

    // A recording suggests a name after the unit and the time, and shows its
    // file and its time in the status bar while it runs. A link lost while
    // it runs is one message, the window's, and the status bar no longer
    // says that it records.
    void recordingEndsWithOneMessageAtALinkLoss()
    {
        FakeUnit unit;
        unit.setParameter(Par::SerialNumber, 0, 99999999, 24011731);
        unit.setParameter(Par::Distance, 0, 65535, 32768);
        unit.setUserCurve(20, 30);
        qputenv("ULVARIS_EXTRA_PORTS", unit.portName().toLocal8Bit());
        QSettings().setValue(QStringLiteral("trend/channels"), QStringList{"24"});
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(connectUnit(window, unit));
        login(window, testSecondPassword);
        window.findChild<QToolButton*>(QStringLiteral("trendButton"))->click();
        auto* view = window.findChild<TrendView*>();
        auto* recordButton = window.findChild<QPushButton*>(QStringLiteral("recordButton"));
        QTRY_VERIFY(recordButton->isEnabled());

        QTemporaryDir folder;
        QString suggested;
        whenModalShown([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog)
                return false;
            suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (QWidget* focus = dialog->focusWidget())
                focus->clearFocus();
            dialog->selectFile(folder.filePath(suggested));
            static_cast<QDialog*>(dialog)->accept();
            return !dialog->isVisible();
        });
        recordButton->click();
        QTRY_VERIFY(view->isRecording());
        QVERIFY2(QRegularExpression(QStringLiteral("^trend-24011731-\\d{4}-\\d{2}-\\d{2}-\\d{4}\\.csv$"))
                     .match(suggested)
                     .hasMatch(),
                 qPrintable(suggested));
        QLabel* indicator = view->recordingIndicator();
        QVERIFY(indicator->isVisible());
        QVERIFY2(indicator->text().startsWith(QStringLiteral("Recording to %1: 0:00:").arg(suggested)),
                 qPrintable(indicator->text()));
        QVERIFY(window.statusBar()->currentMessage().isEmpty());

        unit.unplug();
        QTRY_VERIFY(!view->isRecording());
        QTRY_VERIFY(!window.linkDevice()->isOpen());
        QVERIFY(!indicator->isVisible());
        QVERIFY2(window.statusBar()->currentMessage().startsWith(QStringLiteral("The recording to %1 ended: ").arg(suggested)),
                 qPrintable(window.statusBar()->currentMessage()));
        QStringList shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                shown << static_cast<QMessageBox*>(widget)->text();
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("was lost")), qPrintable(shown.first()));
        QVERIFY(QFileInfo(folder.filePath(suggested)).size() > 0);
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

    // Open, the view is the one reader of its channels: the calibration
    // page shows its readings, the plot's operating point follows them and
    // the unit's word on their validity still counts, also when the link
    // comes back meanwhile. The page reads the other channels itself, and
    // all of them again once the view is closed.
    void calibrationPageShowsTheTrendsReadings_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("open and close") << false;
        QTest::newRow("link back while open") << true;
    }

    void calibrationPageShowsTheTrendsReadings()
    {
        QFETCH(bool, reconnect);
        FakeUnit unit;
        // The user curve spans 2.0 to 3.0 mm over the raw range.
        unit.setParameter(Par::Distance, 0, 65535, 32768);
        unit.setUserCurve(20, 30);
        unit.setValue(Par::SensorTemperature, 25);
        qputenv("ULVARIS_EXTRA_PORTS", unit.portName().toLocal8Bit());
        QSettings().setValue(QStringLiteral("trend/channels"), QStringList{"24", "7"});
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Device& device = *window.linkDevice();
        QVERIFY(connectUnit(window, unit));
        login(window, testSecondPassword);
        auto* trendButton = window.findChild<QToolButton*>(QStringLiteral("trendButton"));
        QVERIFY(trendButton);
        ValueLabel* board = liveLabel(window, QStringLiteral("Board Temperature"));
        ValueLabel* sensor = liveLabel(window, QStringLiteral("Sensor Temperature"));
        ValueLabel* distance = liveLabel(window, QStringLiteral("Distance"));
        ValueLabel* output = liveLabel(window, QStringLiteral("DAC Output"));
        QVERIFY(board && sensor && distance && output);
        QTRY_COMPARE(distance->text(), QStringLiteral("2.50 mm"));
        QTRY_COMPARE(operatingPoint(window), QPointF(2.5, 0.0));

        trendButton->click();
        auto* dock = window.findChild<QDockWidget*>(QStringLiteral("trendDock"));
        QVERIFY(dock->isVisible());
        // Reading, its descriptions read.
        QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("recordButton"))->isEnabled());
        if (reconnect) {
            // The request under way at the disconnection stays unanswered:
            // a unit this close by would otherwise answer it on the new
            // link, ahead of the answers to the new requests.
            const int before = unit.requests().size();
            unit.setSilent(true);
            QTRY_VERIFY(unit.requests().size() > before);
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("connectButton")), Qt::LeftButton);
            QVERIFY(!device.isOpen());
            QVERIFY(distance->text().isEmpty());
            QVERIFY(!pointShown(window));
            unit.setSilent(false);
            unit.clearRequests();
            QVERIFY(connectUnit(window, unit));
            // The page's own reads on connecting, the curve's last.
            QTRY_VERIFY(unit.requests().contains(QStringLiteral("DIPC 0")));
            QTRY_COMPARE(window.findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text().isEmpty(), false);
            QTRY_COMPARE(window.findChild<QLabel*>(QStringLiteral("configuredSensorLabel"))->text(),
                         QStringLiteral("UL-05 Standard"));
        }
        QVERIFY(markerAnswered(device));

        // A new distance reaches the page and the plot by the view alone.
        unit.clearRequests();
        unit.setValue(Par::Distance, 65535);
        QTRY_COMPARE(distance->text(), QStringLiteral("3.00 mm"));
        QTRY_COMPARE(operatingPoint(window), QPointF(3.0, 0.0));
        QVERIFY(pointShown(window));
        QCOMPARE(sensor->text(), QStringLiteral("25 \u00B0C"));
        QVERIFY(sentinelAskedTwice(device, unit));
        const QStringList requests = unit.requests();
        QVERIFY2(readInTurn(requests, {Par::Distance, Par::SensorTemperature}),
                 qPrintable(requests.join(QLatin1Char('|'))));
        for (int number : {Par::Distance, Par::SensorTemperature})
            QVERIFY(!requests.contains(QStringLiteral("PINFO %1").arg(number)));
        // The channels it does not read, the page reads for itself.
        QVERIFY(requests.contains(QStringLiteral("PAR 6")));
        QVERIFY(showsReading(board));
        QVERIFY(showsReading(output));

        // A distance garbled on the line, which the chart sets aside, is
        // shown nowhere: the readings after it come, and it is not among them.
        auto* view = window.findChild<TrendView*>();
        QList<int> distances;
        const QMetaObject::Connection shown = connect(
            view, &TrendView::sigReading, this, [&distances](const ParameterInfo& description, int value) {
                if (description.number == Par::Distance)
                    distances.append(value);
            });
        bool garble = true;
        const QMetaObject::Connection garbling
            = connect(&unit, &FakeUnit::requestReceived, this, [&unit, &garble](const QString& request) {
                  if (garble && request == QLatin1String("PAR 24")) {
                      garble = false;
                      unit.replyNext(FakeUnit::ok(QStringLiteral("PAR 24, 40000")));
                  }
              });
        QTRY_VERIFY(!garble);
        const int before = distances.size();
        QTRY_VERIFY(distances.size() >= before + 3);
        disconnect(garbling);
        disconnect(shown);
        QVERIFY(!distances.contains(40000));
        QCOMPARE(distance->text(), QStringLiteral("3.00 mm"));

        // An invalid sensor temperature read by the view invalidates the
        // readings as one read by the page does, and takes the point away.
        unit.setValue(Par::SensorTemperature, 1000);
        QTRY_COMPARE(distance->text(), QStringLiteral("---"));
        QCOMPARE(sensor->text(), QStringLiteral("---"));
        QCOMPARE(output->text(), QStringLiteral("---"));
        QVERIFY(!pointShown(window));
        unit.setValue(Par::Distance, 32768);
        unit.setValue(Par::SensorTemperature, 24);
        QTRY_COMPARE(sensor->text(), QStringLiteral("24 \u00B0C"));
        QTRY_COMPARE(distance->text(), QStringLiteral("2.50 mm"));
        QTRY_COMPARE(operatingPoint(window), QPointF(2.5, 0.0));
        QTRY_VERIFY(pointShown(window));

        // Floated beside the window, the view goes on reading without
        // starting anew (which reads the description first).
        unit.clearRequests();
        dock->setFloating(true);
        QTRY_VERIFY(unit.requests().count(QStringLiteral("PAR 24")) >= 2);
        QVERIFY(dock->isVisible());
        QVERIFY(!unit.requests().contains(QStringLiteral("PINFO 24")));

        // Closed, the view reads nothing, and the page reads for itself.
        trendButton->click();
        QVERIFY(!dock->isVisible());
        QTRY_VERIFY(unit.requests().contains(QStringLiteral("PINFO 24")));
        unit.setValue(Par::Distance, 0);
        QTRY_COMPARE(distance->text(), QStringLiteral("2.00 mm"));
        QTRY_COMPARE(operatingPoint(window), QPointF(2.0, 0.0));
    }
};

QTEST_MAIN(TestTrendView)
#include "tst_trendview.moc"
