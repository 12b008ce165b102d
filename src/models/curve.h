#ifndef CURVE_H
#define CURVE_H

#include "unit/curveinfo.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QVector>

class CmdCurve;
class Device;

// The characteristic curve shown on the calibration page: as read from the
// unit (raw) and in engineering units (x in mm, y in %). Its offset and scale
// also convert the unit's raw distances for millimetre parameters.
class Curve : public QObject
{
    Q_OBJECT

public:
    explicit Curve(Device* device);

    // -1 (no selection) reads curve 0.
    void read(int index);
    void clear();
    void copyToUser();
    void deletePoint(int i);
    // Distance in mm.
    void teach(double distance);

    double current() const;
    double min() const;
    double max() const;

    const QVector<QPointF>& points() const { return scaledPoints; }
    const QVector<QPoint>& rawPoints() const { return raw; }
    const CurveInfo& info() const { return header; }
    double offset() const { return distanceOffset; }
    double scale() const { return distanceScale; }

public slots:
    // Setters of a curve without points, in display units; they write the
    // user curve and leave the model to the unit's answer. A range whose
    // maximum lies below its minimum is never written.
    void sltSetMin(double min);
    void sltSetMax(double max);
    void sltSetRange(double min, double max);
    void sltSetCurrent(double current);
    void sltSetSensorResistance(int value);
    void sltSetCableResistance(int value);

signals:
    void sigDataChanged();

private slots:
    void sltCurveRead(const QVector<QPoint>& data, const CurveInfo& info);

private:
    bool prepareHeaderWrite();

    QVector<QPoint> raw;
    QVector<QPointF> scaledPoints;
    Device* device;
    CmdCurve* command;
    CurveInfo header;
    double distanceOffset = 0.0;
    double distanceScale = 3.0 / 655350.0;
};

#endif
