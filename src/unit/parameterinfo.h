#ifndef PARAMETERINFO_H
#define PARAMETERINFO_H

#include <QString>

#include <optional>

class Curve;

// The description of one unit parameter as the unit reports it, plus how the
// program shows its raw integer (unit, factor, decimals, step).
class ParameterInfo
{
public:
    enum Unit : int {
        None = 0,
        Percent = 1,
        Volt = 2,
        Milliampere = 3,
        DegreeCelsius = 4,
        Millimetre = 5,
        Milliohm = 6
    };

    // Millimetre values scale with the holder's curve, others with `factor`.
    double displayFactor() const;
    double displayOffset() const;
    QString unitText() const;

    // Shown value to raw integer: nearest integer, halves away from zero.
    // False when there is no defined raw value (a factor of 0) or it does not
    // fit 32 bits.
    bool toRaw(double shown, int* raw) const;
    double toDisplay(int raw) const;

    // Unit, factor, decimals and step as the program shows the parameter of
    // this number; a parameter it does not know stays a plain number. Output
    // values take the unit and scale of the output configuration (the value
    // of parameter 3); without one they stay plain numbers, since a raw value
    // alone is better than one in the wrong unit.
    void setDisplay(std::optional<int> outputConfig);
    // Volts or milliamperes per raw step of an output value, and its unit,
    // in the output configuration `outputConfig`.
    static double outputFactor(int outputConfig);
    static Unit outputUnit(int outputConfig);

    Curve* curve = nullptr;
    Unit unit = None;
    double factor = 1.0;
    double offset = 0.0;
    int value = 0;
    bool exportable = false;
    int number = 0;
    QString name;
    bool writable = false;
    int minimum = 0;
    int maximum = 0;
    int decimals = 0;
    double step = 1.0;
};

#endif
