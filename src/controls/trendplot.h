#ifndef TRENDPLOT_H
#define TRENDPLOT_H

#include "controls/plotpicture.h"

#include <qwt_plot.h>

#include <QMap>
#include <QPointF>
#include <QVector>

class QwtPlotCurve;
class QwtPlotZoomer;
class QwtScaleDraw;

// A strip chart: one curve per channel against the seconds before the
// latest reading, on the left axis or, for a second unit, the right one.
// It draws what it is given; the caller decides when and how many points.
// The user may take the scales over: a rectangle dragged with the left
// button zooms into it, the wheel zooms in and out, the middle button drags
// the picture; the pointer's time and value are read out beside it.
// While the user holds the scales, the caller's own stay unset until
// resetView().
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

    using PictureFormat = PlotPicture::Format;
    // The chart as shown, as a PNG picture or an SVG drawing, whatever the
    // name's suffix; false when the file could not be written.
    bool savePicture(const QString& fileName, PictureFormat format);

    // For the readout at the pointer: the unit and places of an axis's values.
    void setAxisUnit(bool rightAxis, const QString& unit, int decimals);
    // Whether the user zoomed or moved the picture since resetView().
    bool isZoomed() const { return userScaled; }
    // The scales are the caller's again.
    void resetView();

signals:
    // The user began to zoom or move the picture: what it shows should hold
    // still meanwhile.
    void sigZoomStarted();
    // The user zoomed or moved the picture; the scales show what to draw.
    void sigViewChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userScaledView();

    QMap<int, QwtPlotCurve*> curves;
    QwtPlotZoomer* zoomer;
    bool userScaled = false;
    // The plot owns it.
    QwtScaleDraw* timeDraw;
};

#endif
