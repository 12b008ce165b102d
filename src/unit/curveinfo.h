#ifndef CURVEINFO_H
#define CURVEINFO_H

#include <QMetaType>
#include <QString>

// Header of one characteristic curve. When `valid` is false (point-change
// answers) only name, min and max carry their defaults.
struct CurveInfo
{
    int index = 0;
    bool valid = false;
    QString name;
    int current = 0;
    int sensorResistance = 0;
    int cableResistance = 0;
    // Distance range in 0.1 mm.
    int min = 0;
    int max = 3;

    // Millimetres of raw distance 0, and per raw count.
    double distanceOffset() const { return min / 10.0; }
    double distanceScale() const { return (double(max) - min) / 655350.0; }
};

Q_DECLARE_METATYPE(CurveInfo)

#endif
