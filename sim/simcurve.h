#ifndef SIMCURVE_H
#define SIMCURVE_H

#include <QPoint>
#include <QString>
#include <QVector>

// One characteristic curve as the unit stores it. Points are kept sorted by
// x, the raw distance (0 to 65535 spread over min..max); y is the raw
// oscillator signal (65535 = 100 %).
struct SimCurve
{
    QString name;
    int current = 32768;
    int sensorResistance = 0;
    int cableResistance = 0;
    int min = 0;    // 0.1 mm
    int max = 1000; // 0.1 mm
    QVector<QPoint> points;

    static constexpr int rawSpan = 65535;

    double toMillimetres(int rawDistance) const;
    // Clamped to 0..65535: a distance outside the range reads as its nearer end.
    int toRaw(double millimetres) const;
    // Linear between neighbouring points and flat beyond the ends; 0 without points.
    double signalAt(int rawDistance) const;

    // Replaces the point with the same distance, if any.
    void insert(const QPoint& point);
    bool remove(int rawDistance);

    // "y,x,y,x,..." as the unit sends and takes point lists.
    QString pointList() const;
};

#endif
