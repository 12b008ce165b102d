#ifndef POINTOVERLAY_H
#define POINTOVERLAY_H

#include <qwt_widget_overlay.h>

class QwtPlot;
class QwtPlotMarker;

// Draws one marker of a plot on a transparent layer above the canvas, so
// that moving it repaints a few pixels from the canvas's backing store
// instead of redrawing the grid and every curve. The marker stays attached
// to the plot for its value and symbol, but hidden from the canvas.
class PointOverlay : public QwtWidgetOverlay
{
public:
    PointOverlay(QwtPlot* plot, QwtPlotMarker* marker);

protected:
    void drawOverlay(QPainter* painter) const override;
    QRegion maskHint() const override;

private:
    QwtPlot* plot;
    QwtPlotMarker* marker;
};

#endif
