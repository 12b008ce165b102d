/*
 * Drives the characteristic plot through its slots and the mouse, shown on screen where pixels
 * matter. Distance and output readings written as short token strings are fed to the plot to check
 * when the operating-point marker moves and how many full redraws that costs; a moved marker is
 * checked by grabbing the screen. Other tests cover the output line drawn from the limits, picking
 * curve points by left click within ten pixels, axis titles per language, and saving as PNG, SVG
 * and CSV. ShownPlot loads a three-point curve from a fake unit for the tests that need real
 * points.
 */
#include "app/translations.h"
#include "controls/plot.h"
#include "curveprint.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"

#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_map.h>

// QVector<QPointF> is used as a test data column type, which needs a registered metatype.
Q_DECLARE_METATYPE(QVector<QPointF>)

namespace {
// Counts the redraws the plot asks for.
class CountingPlot : public Plot
{
public:
    using Plot::Plot;
    void replot() override
    {
        // Every call counts, so the tests see each full redraw the plot asks for.
        ++replots;
        Plot::replot();
    }
    int replots = 0;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Only counts and lets every event through, so the widget still paints normally.
        return false;
    }
};
}

// A plot on screen with a curve from 1.0 to 6.0 mm of three points; the
// first lies on the lower ends of both axes, so its pixel position is exact.
struct ShownPlot
{
    FakeUnit unit;
    Device device;
    Curve curve{&device};
    // Declared after device and curve, so both exist when the plot is constructed from the curve.
    Plot plot{&curve};

    bool load()
    {
        if (!unit.open(device))
            return false;
        // Raw 0 to 65535 span 10 to 60; the middle point reads back as 3.5 mm and 40000/65535 ×
        // 100 = 61.036 %, as savedPictureAndPoints expects.
        unit.setUserCurve(10, 60, {{0, 0}, {32768, 40000}, {65535, 65535}});
        plot.resize(600, 400);
        plot.show();
        // Fails if the window is never exposed or the curve cannot be read.
        return QTest::qWaitForWindowExposed(&plot) && readCurve(curve);
    }
};

// The characteristic plot: operating point, output line and point picking.
class TestPlot : public QObject
{
    Q_OBJECT

private:
    template<typename Item>
    static Item* item(const Plot& plot, const QString& title)
    {
        // Returns the first item with that title; if it is not of the asked type, dynamic_cast
        // gives null.
        for (QwtPlotItem* candidate : plot.itemList()) {
            if (candidate->title().text() == title)
                return dynamic_cast<Item*>(candidate);
        }
        return nullptr;
    }

    // Copies the curve's samples into a vector that QCOMPARE can compare with the expected one.
    static QVector<QPointF> samples(const QwtPlotCurve* curve)
    {
        QVector<QPointF> points;
        for (size_t i = 0; i < curve->dataSize(); ++i)
            points << curve->sample(static_cast<int>(i));
        return points;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    // Readings are written "d<distance>" and "o<output>".
    void operatingPointWaitsForSettledReadings_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QPointF>("expected");

        // Three equal readings of each place the point at (1, 1).
        const QString placed = QStringLiteral("d1 o1 d1 o1 d1 o1 ");
        QTest::newRow("placed") << placed << QPointF(1, 1);
        // The rows pin the rule by example: the point moves to the latest pair only after the
        // stated runs of close distances and outputs; a jump such as o5.05 → o7 or d1.1 → d3
        // starts the wait again.
        QTest::newRow("settled readings move it")
            << placed + "d10 o5 d10.1 o5.05 d10.15 o5.02" << QPointF(10.15, 5.02);
        QTest::newRow("one settled distance is not enough")
            << placed + "d10 o5 d10.1 o5.05 d10.15" << QPointF(1, 1);
        QTest::newRow("an output jump keeps it")
            << placed + "d10 o5 d10.1 o5.05 d10.15 o7" << QPointF(1, 1);
        QTest::newRow("after a move it waits for two more of each")
            << placed + "d1.1 o1.05" << QPointF(1, 1);
        QTest::newRow("two more of each move it again")
            << placed + "d1.1 o1.05 d1.15 o1.02" << QPointF(1.15, 1.02);
        QTest::newRow("a distance jump restarts the count")
            << placed + "d1.1 o1.05 d3 o1.06 d3.1" << QPointF(1, 1);
        QTest::newRow("and two settled distances finish it")
            << placed + "d1.1 o1.05 d3 o1.06 d3.1 d3.15" << QPointF(3.15, 1.06);
    }

    void operatingPointWaitsForSettledReadings()
    {
        QFETCH(QString, readings);
        QFETCH(QPointF, expected);
        Device device;
        Curve curve(&device);
        Plot plot(&curve);
        auto* current = item<QwtPlotMarker>(plot, QStringLiteral("Current"));
        QVERIFY(current);

        // Each token's first letter picks the slot and the rest is the value.
        for (const QString& reading : readings.split(' ', Qt::SkipEmptyParts)) {
            const double value = reading.mid(1).toDouble();
            if (reading.startsWith('d'))
                plot.sltSetDistance(value);
            else
                plot.sltSetOutput(value);
        }

        QCOMPARE(current->value(), expected);
    }

    // Readings are written as above; "l<x>" moves the lower distance limit.
    void redrawsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<int>("redraws");

        const QString placed = QStringLiteral("d1 o1 d1 o1 d1 o1 ");
        // Marker moves and unsettled readings cost no full redraw; each limit change costs one,
        // even when unchanged: the lower limit is already 1.0 from the setup, yet l1 l1 counts 2.
        QTest::newRow("the point stays where it is") << placed + "d1 o1 d1 o1 d1 o1 d1 o1 d1.05" << 0;
        QTest::newRow("unsettled readings") << placed + "d5 o3 d8 o6" << 0;
        // It is redrawn on a layer of its own (see below).
        QTest::newRow("the point moves") << placed + "d1.1 o1.05 d1.15 o1.02" << 0;
        QTest::newRow("a limit moves") << placed + "l0.5" << 1;
        QTest::newRow("a limit set to where it is") << placed + "l1 l1" << 2;
    }

    void redrawsOnlyWhatChanged()
    {
        QFETCH(QString, readings);
        QFETCH(int, redraws);
        Device device;
        Curve curve(&device);
        CountingPlot plot(&curve);
        // The limits are set first; the redraws these and the first placement cause are dropped
        // when the count is reset.
        plot.sltSetIntLowerLimit(1.0);
        plot.sltSetIntUpperLimit(3.0);
        plot.sltSetOutLowerLimit(0.0);
        plot.sltSetOutUpperLimit(10.0);

        const QStringList all = readings.split(' ', Qt::SkipEmptyParts);
        // The first placement of the point is a change of its own.
        for (int i = 0; i < 6; ++i) {
            const double value = all.at(i).mid(1).toDouble();
            if (all.at(i).startsWith('d'))
                plot.sltSetDistance(value);
            else
                plot.sltSetOutput(value);
        }
        plot.replots = 0;
        // Any token that is neither d nor o is taken as a lower distance limit.
        for (const QString& reading : all.mid(6)) {
            const double value = reading.mid(1).toDouble();
            if (reading.startsWith('d'))
                plot.sltSetDistance(value);
            else if (reading.startsWith('o'))
                plot.sltSetOutput(value);
            else
                plot.sltSetIntLowerLimit(value);
        }
        QCOMPARE(plot.replots, redraws);
    }

    // What the screen shows after the point moved: the point at its new place
    // only, although the canvas beneath was not redrawn.
    void movedPointIsRedrawnOnItsLayer()
    {
        Device device;
        Curve curve(&device);
        CountingPlot plot(&curve);
        // Fixed 0–10 scales keep all three test positions on the canvas.
        plot.setAxisScale(QwtPlot::xBottom, 0.0, 10.0);
        plot.setAxisScale(QwtPlot::yLeft, 0.0, 10.0);
        plot.resize(400, 300);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        // Three equal pairs settle the point, as in the rows above.
        const auto settle = [&plot](double distance, double output) {
            for (int i = 0; i < 3; ++i) {
                plot.sltSetDistance(distance);
                plot.sltSetOutput(output);
            }
        };
        // Grabs the window and reads the pixel at which the given coordinates map on the canvas.
        const auto shown = [&plot](double distance, double output) {
            const QImage screen = plot.screen()->grabWindow(plot.winId()).toImage();
            const QPoint onCanvas(qRound(plot.canvasMap(QwtPlot::xBottom).transform(distance)),
                                  qRound(plot.canvasMap(QwtPlot::yLeft).transform(output)));
            return screen.pixelColor(plot.canvas()->mapTo(&plot, onCanvas));
        };
        const QColor point(Qt::magenta);

        settle(2.0, 3.0);
        QTRY_COMPARE(shown(2.0, 3.0), point);
        plot.replots = 0;
        settle(7.0, 8.0);
        QTRY_COMPARE(shown(7.0, 8.0), point);
        // The old place must no longer show the marker colour, so the move leaves no trace.
        QVERIFY(shown(2.0, 3.0) != point);
        QCOMPARE(plot.replots, 0);

        // Hidden markers must disappear, and a point moved while hidden must not show on a full
        // canvas repaint.
        plot.setMarkersVisible(false);
        QTRY_VERIFY(shown(7.0, 8.0) != point);
        settle(3.0, 4.0);
        // The hidden point stays away when the canvas is painted.
        PaintCounter canvas(plot.canvas());
        plot.replot();
        QTRY_VERIFY(canvas.paints > 0);
        QVERIFY(shown(3.0, 4.0) != point);

        plot.setMarkersVisible(true);
        QTRY_COMPARE(shown(3.0, 4.0), point);
    }

    void outputLineMapsTheRange_data()
    {
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("y1");
        QTest::addColumn<QVector<QPointF>>("expected");

        // The line passes through (x0, y0) and (x1, y1) and is sampled at distances 0 and 100:
        // rising has slope 10/50 = 0.2, so −2 at 0 and 18 at 100; falling gives 10 + 0.2 × 20 = 14
        // and −6. Equal distance limits give no points.
        QTest::newRow("rising") << 10.0 << 60.0 << 0.0 << 10.0
                                << QVector<QPointF>{{0, -2}, {100, 18}};
        QTest::newRow("falling") << 20.0 << 70.0 << 10.0 << 0.0
                                 << QVector<QPointF>{{0, 14}, {100, -6}};
        QTest::newRow("flat") << 1.0 << 5.0 << 4.0 << 4.0
                              << QVector<QPointF>{{0, 4}, {100, 4}};
        QTest::newRow("equal distance limits") << 3.0 << 3.0 << 0.0 << 10.0
                                               << QVector<QPointF>();
        QTest::newRow("all limits equal") << 3.0 << 3.0 << 5.0 << 5.0 << QVector<QPointF>();
    }

    void outputLineMapsTheRange()
    {
        QFETCH(double, x0);
        QFETCH(double, x1);
        QFETCH(double, y0);
        QFETCH(double, y1);
        QFETCH(QVector<QPointF>, expected);
        Device device;
        Curve curve(&device);
        Plot plot(&curve);
        // The line item only exists once limits have been set.
        QVERIFY(!item<QwtPlotCurve>(plot, QStringLiteral("Line")));

        plot.sltSetOutLowerLimit(y0);
        plot.sltSetOutUpperLimit(y1);
        plot.sltSetIntLowerLimit(x0);
        plot.sltSetIntUpperLimit(x1);

        auto* line = item<QwtPlotCurve>(plot, QStringLiteral("Line"));
        QVERIFY(line);
        QCOMPARE(samples(line), expected);
    }

    // The left button picks; the right one opens the context menu and picks
    // nothing.
    void pickingNeedsAPressCloserThanTenPixels_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("picked");
        const int left = Qt::LeftButton;
        // Distance is Euclidean in pixels: (7, −7) is about 9.9 and picks, (6, −8) is exactly 10
        // and does not, so the bound is strictly below ten.
        QTest::newRow("on the point") << QPoint(0, 0) << left << true;
        QTest::newRow("9 px right") << QPoint(9, 0) << left << true;
        QTest::newRow("9 px up") << QPoint(0, -9) << left << true;
        QTest::newRow("diagonal 9.9 px") << QPoint(7, -7) << left << true;
        QTest::newRow("10 px right") << QPoint(10, 0) << left << false;
        QTest::newRow("diagonal 10 px") << QPoint(6, -8) << left << false;
        QTest::newRow("11 px up") << QPoint(0, -11) << left << false;
        QTest::newRow("right button on the point") << QPoint(0, 0) << int(Qt::RightButton) << false;
    }

    void pickingNeedsAPressCloserThanTenPixels()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, button);
        QFETCH(bool, picked);
        ShownPlot shown;
        QVERIFY(shown.load());
        Plot& plot = shown.plot;
        QSignalSpy selected(&plot, &Plot::sigPointSelected);

        const QPoint first(qRound(plot.canvasMap(QwtPlot::xBottom).transform(1.0)),
                           qRound(plot.canvasMap(QwtPlot::yRight).transform(0.0)));
        // The exact-pixel checks keep the ten-pixel boundary rows free of rounding.
        QCOMPARE(plot.canvasMap(QwtPlot::xBottom).transform(1.0), double(first.x()));
        QCOMPARE(plot.canvasMap(QwtPlot::yRight).transform(0.0), double(first.y()));

        QTest::mouseClick(plot.canvas(), Qt::MouseButton(button), Qt::NoModifier, first + offset);

        QCOMPARE(selected.count(), picked ? 1 : 0);
        if (picked)
            QCOMPARE(selected.at(0).at(0).toInt(), 0);
    }

    void pickingRepeatsAndFollowsTheCharacteristic()
    {
        ShownPlot shown;
        QVERIFY(shown.load());
        Plot& plot = shown.plot;
        Curve& curve = shown.curve;
        QSignalSpy selected(&plot, &Plot::sigPointSelected);
        const auto pixel = [&](const QPointF& point) {
            return QPoint(qRound(plot.canvasMap(QwtPlot::xBottom).transform(point.x())),
                          qRound(plot.canvasMap(QwtPlot::yRight).transform(point.y())));
        };
        const QPoint middle = pixel(curve.points().at(1));

        // Clicking the same point twice emits twice; a repeated pick is not ignored.
        QTest::mouseClick(plot.canvas(), Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseClick(plot.canvas(), Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.at(1).at(0).toInt(), 1);

        // Hiding the characteristic removes its item and clicks pick nothing; once it is shown
        // again, the last point picks with index 2.
        plot.showCharacteristic(false);
        QVERIFY(!item<QwtPlotCurve>(plot, QStringLiteral("Device Characteristic")));
        QTest::mouseClick(plot.canvas(), Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(selected.count(), 2);

        plot.showCharacteristic(true);
        QTest::mouseClick(plot.canvas(), Qt::LeftButton, Qt::NoModifier,
                          pixel(curve.points().at(2)));
        QCOMPARE(selected.count(), 3);
        QCOMPARE(selected.at(2).at(0).toInt(), 2);
    }

    // What a user sends a colleague: the picture as PNG or SVG, and the
    // curve's numbers as CSV that read back.
    void axisTitlesFollowTheLanguage_data()
    {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QString>("distance");
        QTest::newRow("English") << QLocale(QLocale::English) << "Distance [mm]";
        QTest::newRow("German") << QLocale(QLocale::German) << "Abstand [mm]";
    }

    void axisTitlesFollowTheLanguage()
    {
        QFETCH(QLocale, language);
        // The plot is built while this object exists; the right axis title is expected to be the
        // same in both languages.
        const Translations translations(language);
        Device device;
        Curve curve(&device);
        Plot plot(&curve);
        QTEST(plot.axisTitle(QwtPlot::xBottom).text(), "distance");
        QCOMPARE(plot.axisTitle(QwtPlot::yRight).text(), QStringLiteral("Uosc [%]"));
    }

    void savedPictureAndPoints()
    {
        ShownPlot shown;
        QVERIFY(shown.load());
        Plot& plot = shown.plot;
        QTemporaryDir dir;

        const QString png = dir.filePath(QStringLiteral("plot.png"));
        QVERIFY(plot.savePicture(png, Plot::PictureFormat::Png));
        const QImage picture(png);
        // The PNG is saved in device pixels, so its size is the widget size times the pixel ratio.
        QCOMPARE(picture.size(), plot.size() * plot.devicePixelRatioF());

        const QString svg = dir.filePath(QStringLiteral("plot.svg"));
        QVERIFY(plot.savePicture(svg, Plot::PictureFormat::Svg));
        QFile drawing(svg);
        QVERIFY(drawing.open(QIODevice::ReadOnly));
        QVERIFY(drawing.readAll().contains("<svg"));

        const QString csv = dir.filePath(QStringLiteral("points.csv"));
        QVERIFY(plot.savePoints(csv));
        QFile numbers(csv);
        QVERIFY(numbers.open(QIODevice::ReadOnly | QIODevice::Text));
        // One header, then one line per curve point with three decimals; the middle point is 40000
        // of 65535 counts, 61.036 %.
        QCOMPARE(QString::fromUtf8(numbers.readAll()),
                 QStringLiteral("distance_mm,signal_percent\n"
                                "1.000,0.000\n"
                                "3.500,61.036\n"
                                "6.000,100.000\n"));

        // Saving into a folder that does not exist must fail for both kinds of file.
        QVERIFY(!plot.savePoints(dir.filePath(QStringLiteral("missing/points.csv"))));
        QVERIFY(!plot.savePicture(dir.filePath(QStringLiteral("missing/plot.png")), Plot::PictureFormat::Png));
    }
};

// A widget application is needed because the plots are shown and grabbed from the screen.
QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
