#ifndef TRENDPLOT_H
#define TRENDPLOT_H

#include <qwt_plot.h>

#include <QMap>
#include <QPointF>
#include <QVector>

class QwtPlotCurve;
class QwtScaleDraw;

// A strip chart: one curve per channel against the seconds before the
// latest reading, on the left axis or, for a second unit, the right one.
// It draws what it is given; the caller decides when and how many points.
class TrendPlot : public QwtPlot
{
    Q_OBJECT

public:
    explicit TrendPlot(QWidget* parent = nullptr);

    void clearCurves();
    void addCurve(int key, const QString& title, const QColor& colour, bool rightAxis);
    void setPoints(int key, const QVector<QPointF>& points);
    // The x axis runs from -seconds to 0, labelled in seconds, minutes or
    // hours as the length calls for.
    void setWindow(double seconds);
    void setTimeAxis(double from, double to);
    // The y axis spans the readings with a little room above and below,
    // so that a line at an extreme does not hide under the frame.
    void fitAxis(bool rightAxis, double lowest, double highest);
    // How many pixel columns a curve has to cover.
    int columns() const;

private:
    QMap<int, QwtPlotCurve*> curves;
    // The plot owns it.
    QwtScaleDraw* timeDraw;
};

#endif
