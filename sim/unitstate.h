#ifndef UNITSTATE_H
#define UNITSTATE_H

#include "simcurve.h"
#include "unit/parameternumbers.h"

#include <QPair>
#include <QString>
#include <QVector>

struct SimParameter
{
    QString name;
    bool writable = false;
    int minimum = 0;
    int maximum = 0;
    int value = 0;

    int clamped(int v) const { return v < minimum ? minimum : (v > maximum ? maximum : v); }
};

// Everything the unit remembers: numbered parameters, stored characteristic
// curves (curve 0 is the user's) and the temperature compensation pairs
// (signal, coefficient in % per 1000 K).
struct UnitState
{
    QVector<SimParameter> parameters;
    QVector<SimCurve> curves;
    QVector<QPair<int, int>> temperatureCurve;

    // The state of a unit fresh from the factory.
    static UnitState factory();

    bool hasParameter(int number) const { return number >= 0 && number < parameters.size(); }
    int value(int number) const { return parameters.at(number).value; }
    void set(int number, int value) { parameters[number].value = parameters[number].clamped(value); }
};

#endif
