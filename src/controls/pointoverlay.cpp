#include "controls/pointoverlay.h"

#include <QPainter>
#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

PointOverlay::PointOverlay(QwtPlot* plot, QwtPlotMarker* marker)
    : QwtWidgetOverlay(plot->canvas())
    , plot(plot)
    , marker(marker)
{
    setMaskMode(MaskHint);
    marker->setVisible(false);
}

void PointOverlay::drawOverlay(QPainter* painter) const
{
    painter->setRenderHint(QPainter::Antialiasing,
                           marker->testRenderHint(QwtPlotItem::RenderAntialiased));
    marker->draw(painter, plot->canvasMap(marker->xAxis()), plot->canvasMap(marker->yAxis()),
                 QRectF(rect()));
}

QRegion PointOverlay::maskHint() const
{
    const QwtSymbol* symbol = marker->symbol();
    if (!symbol)
        return QRegion();
    const QPointF centre(plot->canvasMap(marker->xAxis()).transform(marker->xValue()),
                         plot->canvasMap(marker->yAxis()).transform(marker->yValue()));
    // Two pixels of margin on each side for the pen and the antialiasing.
    // Not clipped to the canvas: an empty hint would unmask the whole layer,
    // and every move of a point off the scale would repaint all of it.
    return QRegion(symbol->boundingRect().translated(centre.toPoint()).adjusted(-2, -2, 2, 2));
}
