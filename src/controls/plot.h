#ifndef PLOT_H
#define PLOT_H

#include "controls/plotpicture.h"

#include <qwt_plot.h>

#include <QPointF>
#include <QVector>

class Curve;
class PointOverlay;
class QTimer;
class QwtPlotCurve;
class QwtPlotMarker;

// The characteristic (distance against oscillator signal, right axis), the
// output line that maps the distance range onto the output range (left
// axis), the limit and threshold markers and the live operating point.
// Distances arrive in mm, outputs in the unit of the left axis.
class Plot : public QwtPlot
{
    Q_OBJECT

public:
    explicit Plot(Curve* curve, QWidget* parent = nullptr);
    ~Plot() override;

    // Shows or hides the characteristic together with its axis.
    void showCharacteristic(bool on);
    // Shows or hides the six limit markers, the operating point and the line.
    void setMarkersVisible(bool on);
    // The readings behind the operating point are gone (the link closed, or
    // the unit calls them invalid): the point is hidden until new readings
    // have settled, instead of standing where the last ones left it.
    void forgetOperatingPoint();

    using PictureFormat = PlotPicture::Format;
    // The plot as shown, as a PNG picture or an SVG drawing, whatever the
    // name's suffix; false when the file could not be written.
    bool savePicture(const QString& fileName, PictureFormat format);
    // The characteristic's points (distance in mm, signal in %) as CSV;
    // false when the file could not be written.
    bool savePoints(const QString& fileName) const;

    void replot() override;
    void updateLayout() override;

signals:
    void sigPointSelected(int index);

public slots:
    void sltSetDistance(double distance);
    void sltSetOutput(double output);
    void sltSetIntLowerLimit(double limit);
    void sltSetIntUpperLimit(double limit);
    void sltSetOutLowerLimit(double limit);
    void sltSetOutUpperLimit(double limit);
    void sltSetSwitchLower(double lower);
    void sltSetSwitchUpper(double upper);

private slots:
    void sltDataChanged();
    void sltReplot();

private:
    void updateOverlay();
    void redrawPoint();
    bool pointShown() const { return markersShown && pointPlaced; }

    Curve* curve;
    QwtPlotMarker* current = nullptr;
    PointOverlay* currentOverlay = nullptr;
    bool markersShown = true;
    double distanceTolerance = 0.2;
    double outputTolerance = 0.1;
    double distance = 0.0;
    int distanceCount = 0;
    double output = 0.0;
    int outputCount = 0;
    // Whether settled readings placed the point since the start or since it
    // was forgotten; before, it stands for nothing and is not shown.
    bool pointPlaced = false;
    QwtPlotMarker* intLower = nullptr;
    QwtPlotMarker* intUpper = nullptr;
    QwtPlotMarker* outLower = nullptr;
    QwtPlotMarker* outUpper = nullptr;
    QwtPlotMarker* switchUpper = nullptr;
    QwtPlotMarker* switchLower = nullptr;
    QwtPlotCurve* line = nullptr;
    QwtPlotCurve* characteristic = nullptr;
    QTimer* redrawTimer = nullptr;
    // What the overlay update last drew, so that it redraws only on a change.
    QVector<QPointF> lineSamples;
    bool overlayChanged = true;
};

#endif
