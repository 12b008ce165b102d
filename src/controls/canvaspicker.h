#ifndef CANVASPICKER_H
#define CANVASPICKER_H

#include <QObject>

class QPoint;
class QwtPlot;
class QwtPlotCurve;

// Selects the point of one curve nearest to a mouse press on the plot's
// canvas and marks it with a darker symbol, drawn straight onto the canvas.
class CanvasPicker : public QObject
{
    Q_OBJECT

public:
    // `plot` is also the parent; only points of `curve` can be picked.
    CanvasPicker(QwtPlot* plot, QwtPlotCurve* curve);

    bool eventFilter(QObject* object, QEvent* event) override;
    bool event(QEvent* event) override;

signals:
    void sigPointChanged(int index);

private:
    QwtPlot* plot() const;
    void selectNearest(const QPoint& pos);
    void highlight(bool show);

    QwtPlotCurve* pickable;
    QwtPlotCurve* selectedCurve = nullptr;
    int selectedIndex = -1;
};

#endif
