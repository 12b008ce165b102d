#include "controls/trendplot.h"

#include "unit/timescale.h"
#include "unit/trendbuffer.h"

#include <QEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPen>

#include <functional>
#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_zoomer.h>
#include <qwt_scale_draw.h>

namespace {

// Labels the seconds before the latest reading in the window's unit, with
// the user's decimal mark.
// A curve that leaves a break (a sample without a value) unjoined: the
// time between two readings of a channel that stopped and began again
// shows as a gap, not as a straight line across it.
class GapCurve : public QwtPlotCurve
{
public:
    using QwtPlotCurve::QwtPlotCurve;

    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    int from, int to) const override
    {
        if (to < 0)
            to = int(dataSize()) - 1;
        int begin = from;
        for (int index = from; index <= to; ++index) {
            if (!TrendBuffer::isBreak(sample(index)))
                continue;
            if (index > begin)
                QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, begin, index - 1);
            begin = index + 1;
        }
        if (to >= begin)
            QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, begin, to);
    }
};

class TimeScaleDraw : public QwtScaleDraw
{
public:
    void setScale(const TimeScale& scale)
    {
        shown = scale;
        invalidateCache();
    }

    QwtText label(double seconds) const override
    {
        const double value = seconds / shown.divisor();
        // No "-0" at the right edge.
        const double rounded = qFuzzyIsNull(value) ? 0.0 : value;
        QLocale numbers;
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        return numbers.toString(rounded, 'f', shown.decimals());
    }

private:
    TimeScale shown;
};

// Tells the plot when the wheel has zoomed.
class WheelMagnifier : public QwtPlotMagnifier
{
public:
    WheelMagnifier(QWidget* canvas, std::function<void()> rescaled)
        : QwtPlotMagnifier(canvas)
        , rescaled(std::move(rescaled))
    {
    }

protected:
    void rescale(double factor) override
    {
        QwtPlotMagnifier::rescale(factor);
        rescaled();
    }

private:
    std::function<void()> rescaled;
};

// Reads out the time and the value under the pointer, in the axes' units.
class ReadoutZoomer : public QwtPlotZoomer
{
public:
    using QwtPlotZoomer::QwtPlotZoomer;

    struct AxisUnit
    {
        QString unit;
        int decimals = 0;
    };
    AxisUnit units[2];

protected:
    QwtText trackerTextF(const QPointF& position) const override
    {
        const QwtPlot* chart = plot();
        const QwtInterval shown = chart->axisInterval(QwtPlot::xBottom);
        const TimeScale scale = TimeScale::forWindow(shown.width());
        QLocale numbers;
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        static const char* const timeUnits[] = {"s", "min", "h"};
        QStringList parts{QStringLiteral("%1 %2").arg(
            numbers.toString(position.x() / scale.divisor(), 'f', scale.decimals() + 1),
            QLatin1String(timeUnits[scale.unit()]))};
        const auto value = [&numbers](double shownValue, const AxisUnit& axis) {
            const QString text = numbers.toString(shownValue, 'f', axis.decimals);
            return axis.unit.isEmpty() ? text : QStringLiteral("%1 %2").arg(text, axis.unit);
        };
        parts << value(position.y(), units[0]);
        if (chart->axisEnabled(QwtPlot::yRight)) {
            const double pixel = chart->transform(QwtPlot::yLeft, position.y());
            parts << value(chart->invTransform(QwtPlot::yRight, pixel), units[1]);
        }
        QwtText text(parts.join(QStringLiteral(", ")));
        text.setColor(Qt::white);
        QColor shade(Qt::black);
        shade.setAlpha(160);
        text.setBackgroundBrush(shade);
        return text;
    }
};

}

TrendPlot::TrendPlot(QWidget* parent)
    : QwtPlot(parent)
{
    // Square corners: a rounded canvas clips every redraw to its outline,
    // which took more than half of a redraw's time.
    auto* canvas = new QwtPlotCanvas();
    // The caller redraws on a timer; one repaint per event-loop pass.
    canvas->setPaintAttribute(QwtPlotCanvas::ImmediatePaint, false);
    setCanvas(canvas);
    setCanvasBackground(QBrush(QColor(QStringLiteral("MidnightBlue"))));

    auto* grid = new QwtPlotGrid();
    grid->setMajorPen(Qt::white, 0, Qt::DotLine);
    grid->attach(this);

    timeDraw = new TimeScaleDraw;
    setAxisScaleDraw(xBottom, timeDraw);
    insertLegend(new QwtLegend(), TopLegend);
    enableAxis(yRight, false);
    setWindow(60.0);

    auto* readout = new ReadoutZoomer(canvas);
    readout->setTrackerMode(QwtPicker::AlwaysOn);
    readout->setRubberBandPen(QPen(Qt::white, 0, Qt::DashLine));
    // The right button opens the chart's menu; stepping back out is the
    // caller's "live" view or the right button with a modifier.
    readout->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
    readout->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton, Qt::ShiftModifier);
    zoomer = readout;
    connect(zoomer, &QwtPlotZoomer::zoomed, this, [this] { userScaledView(); });
    // The second axis follows the rectangle too, without a readout of its own.
    auto* rightZoomer = new QwtPlotZoomer(xBottom, yRight, canvas);
    rightZoomer->setTrackerMode(QwtPicker::AlwaysOff);
    rightZoomer->setRubberBand(QwtPicker::NoRubberBand);
    rightZoomer->setMousePattern(QwtEventPattern::MouseSelect2, Qt::RightButton, Qt::ControlModifier);
    rightZoomer->setMousePattern(QwtEventPattern::MouseSelect3, Qt::RightButton, Qt::ShiftModifier);
    rightZoomer->setObjectName(QStringLiteral("rightZoomer"));

    auto* panner = new QwtPlotPanner(canvas);
    panner->setMouseButton(Qt::MiddleButton);
    connect(panner, &QwtPanner::panned, this, [this] { userScaledView(); });
    auto* magnifier = new WheelMagnifier(canvas, [this] { userScaledView(); });
    // Dragging with the right button would clash with the menu.
    magnifier->setMouseButton(Qt::NoButton);
    // Turned away from the user, the wheel zooms in, as in most programs;
    // Qwt's default does the opposite.
    magnifier->setWheelFactor(1.0 / 0.9);

    // Sees the presses before the zoomer and the panner, which were first.
    canvas->installEventFilter(this);
}

bool TrendPlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == canvas()) {
        const bool starts
            = event->type() == QEvent::Wheel
              || (event->type() == QEvent::MouseButtonPress
                  && (static_cast<QMouseEvent*>(event)->button() & (Qt::LeftButton | Qt::MiddleButton)));
        if (starts) {
            // The picture must hold still for the rectangle to mean what it
            // covers; the zoomers start out from the scales as drawn.
            emit sigZoomStarted();
            if (!userScaled) {
                for (QwtPlotZoomer* each : findChildren<QwtPlotZoomer*>())
                    each->setZoomBase(false);
            }
        }
    }
    return QwtPlot::eventFilter(watched, event);
}

void TrendPlot::userScaledView()
{
    userScaled = true;
    const QwtInterval shown = axisInterval(xBottom);
    setTimeAxis(shown.minValue(), shown.maxValue());
    emit sigViewChanged();
}

void TrendPlot::resetView()
{
    userScaled = false;
}

void TrendPlot::setAxisUnit(bool rightAxis, const QString& unit, int decimals)
{
    static_cast<ReadoutZoomer*>(zoomer)->units[rightAxis ? 1 : 0] = {unit, decimals};
}

void TrendPlot::clearCurves()
{
    for (QwtPlotCurve* curve : qAsConst(curves))
        delete curve;
    curves.clear();
    enableAxis(yRight, false);
    setAxisTitle(yLeft, QString());
    setAxisTitle(yRight, QString());
}

void TrendPlot::addCurve(int key, const QString& title, const QColor& colour, bool rightAxis)
{
    delete curves.take(key);
    auto* curve = new GapCurve(title);
    curve->setPen(colour, 0, Qt::SolidLine);
    curve->setYAxis(rightAxis ? yRight : yLeft);
    curve->attach(this);
    curves.insert(key, curve);
    if (rightAxis)
        enableAxis(yRight, true);
}

void TrendPlot::setPoints(int key, const QVector<QPointF>& points)
{
    if (QwtPlotCurve* curve = curves.value(key))
        curve->setSamples(points);
}

void TrendPlot::setWindow(double seconds)
{
    setTimeAxis(-seconds, 0.0);
}

void TrendPlot::setTimeAxis(double from, double to)
{
    const TimeScale scale = TimeScale::forWindow(to - from);
    static_cast<TimeScaleDraw*>(timeDraw)->setScale(scale);
    switch (scale.unit()) {
    case TimeScale::Seconds:
        setAxisTitle(xBottom, tr("Time [s]"));
        break;
    case TimeScale::Minutes:
        setAxisTitle(xBottom, tr("Time [min]"));
        break;
    case TimeScale::Hours:
        setAxisTitle(xBottom, tr("Time [h]"));
        break;
    }
    setAxisScale(xBottom, from, to, scale.stepSeconds());
}

void TrendPlot::fitAxis(bool rightAxis, double lowest, double highest)
{
    const double span = highest - lowest;
    // A reading that holds still gets a unit of room either side.
    const double room = span > 0.0 ? span * 0.05 : 1.0;
    setAxisScale(rightAxis ? yRight : yLeft, lowest - room, highest + room);
}

int TrendPlot::columns() const
{
    return qMax(1, canvas()->width());
}

bool TrendPlot::savePicture(const QString& fileName, PictureFormat format)
{
    return PlotPicture::save(this, fileName, format);
}
