/*
 * Picks a point of one Qwt curve with the left mouse button and marks it by repainting just that
 * symbol, darker, straight onto the canvas. An event filter turns left presses into selectNearest,
 * focus changes into showing or hiding the mark, and each canvas paint into a posted User event
 * that redraws the mark afterwards. The selection is selectedCurve and selectedIndex, which are
 * null and -1 when nothing is picked.
 */
#include "controls/canvaspicker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_directpainter.h>
#include <qwt_symbol.h>

namespace {
// A press must be strictly closer than this to pick a point.
constexpr double pickDistance = 10.0;
}

CanvasPicker::CanvasPicker(QwtPlot* plot, QwtPlotCurve* curve)
    : QObject(plot)
    , pickable(curve)
{
    QWidget* canvas = plot->canvas();
    canvas->installEventFilter(this);
    canvas->setFocusPolicy(Qt::StrongFocus);
    canvas->setCursor(Qt::PointingHandCursor);
    if (auto* plotCanvas = qobject_cast<QwtPlotCanvas*>(canvas))
        plotCanvas->setFocusIndicator(QwtPlotCanvas::ItemFocusIndicator);
    canvas->setFocus(Qt::OtherFocusReason);

    // Starts with the curve's first point selected; highlight does nothing while the curve has no
    // points.
    selectedCurve = pickable;
    selectedIndex = 0;
    highlight(true);
}

bool CanvasPicker::eventFilter(QObject* object, QEvent* event)
{
    if (object != plot()->canvas())
        return QObject::eventFilter(object, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The right button belongs to the plot's context menu.
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            break;
        selectNearest(press->pos());
        // Returning true keeps the canvas from seeing the left press at all.
        return true;
    }
    case QEvent::FocusIn:
        highlight(true);
        break;
    case QEvent::FocusOut:
        highlight(false);
        break;
    case QEvent::Paint:
        // A repaint wipes the highlight; draw it again once the paint is done.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        break;
    default:
        break;
    }
    return QObject::eventFilter(object, event);
}

bool CanvasPicker::event(QEvent* event)
{
    if (event->type() == QEvent::User) {
        highlight(true);
        return true;
    }
    return QObject::event(event);
}

QwtPlot* CanvasPicker::plot() const
{
    return static_cast<QwtPlot*>(parent());
}

void CanvasPicker::selectNearest(const QPoint& pos)
{
    double distance = 0.0;
    // Qwt measures the distance in canvas pixels and gives -1 for a curve without points.
    const int index = pickable->closestPoint(pos, &distance);

    // The old mark is wiped before the selection is cleared, because highlight needs the old index
    // to repaint it; a miss leaves nothing selected.
    highlight(false);
    selectedCurve = nullptr;
    selectedIndex = -1;

    if (index >= 0 && distance < pickDistance) {
        selectedCurve = pickable;
        selectedIndex = index;
        emit sigPointChanged(index);
        highlight(true);
    }
}

void CanvasPicker::highlight(bool show)
{
    // Qwt would clamp an index past the end (points deleted meanwhile) onto
    // the last point, which is not the one selected.
    if (!selectedCurve || selectedIndex < 0
        || selectedIndex >= static_cast<int>(selectedCurve->dataSize()))
        return;
    auto* symbol = const_cast<QwtSymbol*>(selectedCurve->symbol());
    if (!symbol)
        return;

    // The darker brush is set only for this one draw and put back, so full replots paint the point
    // normally; a draw with show false repaints it in the normal brush and so wipes the mark.
    const QBrush normal = symbol->brush();
    if (show) {
        QBrush dark = normal;
        dark.setColor(normal.color().darker(180));
        symbol->setBrush(dark);
    }

    QwtPlotDirectPainter painter;
    painter.drawSeries(selectedCurve, selectedIndex, selectedIndex);

    if (show)
        symbol->setBrush(normal);
}
