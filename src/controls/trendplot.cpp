#include "controls/trendplot.h"

#include "unit/timescale.h"
#include "unit/trendbuffer.h"

#include <QLocale>
#include <QPen>
#include <qwt_legend.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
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
