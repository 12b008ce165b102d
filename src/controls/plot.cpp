#include "controls/plot.h"

#include "controls/canvaspicker.h"
#include "controls/pointoverlay.h"
#include "models/curve.h"

#include <QPen>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <cmath>

namespace {
// Reference lines lie above the grid but below the curves, so they never
// cover the points that can be picked; the operating point stays on top.
constexpr double limitZ = 15.0;

QwtPlotMarker* limitMarker(const QString& title, QwtPlotMarker::LineStyle style,
                           const QPen& pen, QwtPlot* plot)
{
    auto* marker = new QwtPlotMarker(title);
    marker->setLineStyle(style);
    marker->setLinePen(pen);
    marker->setZ(limitZ);
    marker->attach(plot);
    return marker;
}
}

// Item titles name the items (the limit markers by the parameter that feeds
// them); no legend shows them, so they are not translated.
Plot::Plot(Curve* curve, QWidget* parent)
    : QwtPlot(parent)
    , curve(curve)
{
    auto* canvas = new QwtPlotCanvas();
    canvas->setBorderRadius(10);
    // Live values arrive several times a second: let replot() schedule one
    // repaint per event-loop pass instead of painting on every value.
    canvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, false);
    setCanvas(canvas);
    setCanvasBackground(QBrush(QColor(QStringLiteral("MidnightBlue"))));

    auto* grid = new QwtPlotGrid();
    grid->enableXMin(true);
    grid->setMajorPen(Qt::white, 0, Qt::DotLine);
    grid->setMinorPen(Qt::gray, 0, Qt::DotLine);
    grid->attach(this);

    setAxisTitle(xBottom, tr("Distance [mm]"));
    setAxisMaxMinor(xBottom, 10);
    setAxisScale(xBottom, 0.0, 3.0);
    enableAxis(yRight);
    setAxisTitle(yRight, tr("Uosc [%]"));
    setAxisScale(yRight, 0.0, 100.0);
    setAxisMaxMajor(yRight, 10);

    characteristic = new QwtPlotCurve(QStringLiteral("Device Characteristic"));
    characteristic->setRenderHint(QwtPlotItem::RenderAntialiased);
    characteristic->setPen(Qt::yellow, 0, Qt::SolidLine);
    characteristic->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::gray),
                                            QPen(Qt::green), QSize(8, 8)));
    characteristic->setYAxis(yRight);
    characteristic->attach(this);

    current = new QwtPlotMarker(QStringLiteral("Current"));
    current->setLineStyle(QwtPlotMarker::NoLine);
    current->setRenderHint(QwtPlotItem::RenderAntialiased);
    current->setSymbol(new QwtSymbol(QwtSymbol::Diamond, QBrush(Qt::magenta),
                                     QPen(Qt::magenta), QSize(8, 8)));
    current->setLinePen(Qt::magenta, 0, Qt::SolidLine);
    current->setYAxis(yLeft);
    current->attach(this);
    // The point moves about once a second while the rest stays put.
    currentOverlay = new PointOverlay(this, current);
    currentOverlay->setObjectName(QStringLiteral("operatingPoint"));
    currentOverlay->setVisible(false);

    const QPen outputPen(Qt::green, 0, Qt::DashDotLine);
    const QPen rangePen(Qt::red, 0, Qt::DashDotLine);
    const QPen switchPen(Qt::yellow, 0, Qt::DashLine);
    outLower = limitMarker(QStringLiteral("25"), QwtPlotMarker::HLine, outputPen, this);
    outUpper = limitMarker(QStringLiteral("26"), QwtPlotMarker::HLine, outputPen, this);
    intLower = limitMarker(QStringLiteral("14"), QwtPlotMarker::VLine, rangePen, this);
    intUpper = limitMarker(QStringLiteral("15"), QwtPlotMarker::VLine, rangePen, this);
    switchLower = limitMarker(QStringLiteral("16"), QwtPlotMarker::VLine, switchPen, this);
    switchUpper = limitMarker(QStringLiteral("17"), QwtPlotMarker::VLine, switchPen, this);

    line = new QwtPlotCurve(QStringLiteral("Line"));
    line->setRenderHint(QwtPlotItem::RenderAntialiased);
    line->setPen(Qt::cyan, 0, Qt::SolidLine);
    line->setYAxis(yLeft);

    auto* picker = new CanvasPicker(this, characteristic);
    connect(picker, &CanvasPicker::sigPointChanged, this, &Plot::sigPointSelected);
    connect(curve, &Curve::sigDataChanged, this, &Plot::sltDataChanged);

    redrawTimer = new QTimer(this);
    redrawTimer->setSingleShot(true);
    redrawTimer->setInterval(200);
    connect(redrawTimer, &QTimer::timeout, this, &Plot::sltReplot);
}

Plot::~Plot()
{
    // The picker draws on the characteristic whenever the canvas loses the
    // focus; it must be gone before the items are.
    delete findChild<CanvasPicker*>(QString(), Qt::FindDirectChildrenOnly);
    // Detached items are not the plot's to delete.
    if (!line->plot())
        delete line;
    if (!characteristic->plot())
        delete characteristic;
}

bool Plot::savePicture(const QString& fileName, PictureFormat format)
{
    return PlotPicture::save(this, fileName, format);
}

bool Plot::savePoints(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    // A point as decimal separator whatever the user's language, as CSV
    // readers expect.
    out << "distance_mm,signal_percent\n";
    for (const QPointF& point : curve->points())
        out << QString::number(point.x(), 'f', 3) << ',' << QString::number(point.y(), 'f', 3) << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

void Plot::showCharacteristic(bool on)
{
    enableAxis(yRight, on);
    characteristic->setVisible(on);
    if (!on) {
        characteristic->detach();
        return;
    }
    characteristic->attach(this);
    sltDataChanged();
    redrawTimer->start();
}

void Plot::setMarkersVisible(bool on)
{
    const QList<QwtPlotItem*> overlay{intLower, intUpper, outLower, outUpper,
                                      switchUpper, switchLower, line};
    for (QwtPlotItem* item : overlay)
        item->setVisible(on);
    markersShown = on;
    currentOverlay->setVisible(pointShown());
    replot();
}

void Plot::forgetOperatingPoint()
{
    pointPlaced = false;
    distanceCount = 0;
    outputCount = 0;
    currentOverlay->setVisible(false);
}

void Plot::replot()
{
    QwtPlot::replot();
    // The scales may have changed under the point.
    redrawPoint();
}

void Plot::updateLayout()
{
    QwtPlot::updateLayout();
    redrawPoint();
}

void Plot::redrawPoint()
{
    // Updating the layer shows it again, so a hidden one is left alone. (The
    // plot lays itself out while it is being built, before the layer exists.)
    if (currentOverlay && pointShown())
        currentOverlay->updateOverlay();
}

void Plot::sltSetDistance(double value)
{
    distanceCount = std::abs(value - distance) < distanceTolerance ? distanceCount + 1 : 0;
    distance = value;
    updateOverlay();
}

void Plot::sltSetOutput(double value)
{
    outputCount = std::abs(value - output) < outputTolerance ? outputCount + 1 : 0;
    output = value;
    updateOverlay();
}

void Plot::sltSetIntLowerLimit(double limit)
{
    intLower->setXValue(limit);
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltSetIntUpperLimit(double limit)
{
    intUpper->setXValue(limit);
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltSetOutLowerLimit(double limit)
{
    outLower->setYValue(limit);
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltSetOutUpperLimit(double limit)
{
    outUpper->setYValue(limit);
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltSetSwitchLower(double lower)
{
    switchLower->setXValue(lower);
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltSetSwitchUpper(double upper)
{
    switchUpper->setXValue(upper);
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltDataChanged()
{
    setAxisScale(xBottom, curve->min(), curve->max());
    characteristic->setSamples(curve->points());
    overlayChanged = true;
    updateOverlay();
}

void Plot::sltReplot()
{
    replot();
}

void Plot::updateOverlay()
{
    const double x0 = intLower->xValue();
    const double x1 = intUpper->xValue();
    const double y0 = outLower->yValue();
    const double y1 = outUpper->yValue();
    const double m = (y0 - y1) / (x0 - x1);
    const double b = y0 - m * x0;

    // With both distance limits equal the line has no slope: draw nothing
    // rather than infinite or undefined samples.
    QVector<QPointF> samples;
    if (std::isfinite(m) && std::isfinite(b))
        samples = {QPointF(0.0, b), QPointF(100.0, 100.0 * m + b)};
    if (samples != lineSamples || !line->plot()) {
        lineSamples = samples;
        line->setSamples(samples);
        line->attach(this);
        overlayChanged = true;
    }

    bool pointMoved = false;
    if (distanceCount >= 2 && outputCount >= 2) {
        pointMoved = current->value() != QPointF(distance, output) || !pointPlaced;
        current->setYValue(output);
        current->setXValue(distance);
        distanceCount = 0;
        outputCount = 0;
        pointPlaced = true;
    }

    // Live values arrive several times a second; most leave the operating
    // point where it is, and redrawing thousands of characteristic points
    // for them would only cost time. A moved point alone is redrawn on its
    // own layer.
    if (overlayChanged) {
        replot();
    } else if (pointMoved) {
        redrawPoint();
    }
    overlayChanged = false;
}
