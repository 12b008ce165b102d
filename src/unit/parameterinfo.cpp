/*
 * Converts a parameter's raw integer to the value and unit the program shows, and back. setDisplay
 * finds the parameter's number in a fixed table and copies its unit, factor, decimals and step;
 * output values take volts or milliamperes from the output configuration instead. toRaw and
 * toDisplay both go through displayFactor and displayOffset, so they stay inverses up to rounding.
 */
#include "unit/parameterinfo.h"

#include "models/curve.h"
#include "unit/parameternumbers.h"

#include <cmath>
#include <limits>

namespace {

// How the program shows the parameters it knows.
struct Display
{
    int number;
    ParameterInfo::Unit unit;
    // Volts or milliamperes, scaled by the output configuration.
    bool output;
    double factor;
    int decimals;
    double step;
};

// A number missing from this table leaves setDisplay's fields unchanged. Uosc and Iosc show raw
// 65535 as 100 percent.
const Display displays[] = {
    {Par::DacOutput, ParameterInfo::None, true, 1.0, 2, 1.0},
    {Par::BoardTemperature, ParameterInfo::DegreeCelsius, false, 1.0, 0, 1.0},
    {Par::SensorTemperature, ParameterInfo::DegreeCelsius, false, 1.0, 0, 1.0},
    {Par::NormTemperature, ParameterInfo::DegreeCelsius, false, 1.0, 0, 1.0},
    {Par::SensorResistance, ParameterInfo::Milliohm, false, 1.0, 0, 1.0},
    {Par::LowerLimit, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::UpperLimit, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::LowerThreshold, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::UpperThreshold, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::Distance, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::DacOffset, ParameterInfo::None, false, 1.0, 0, 10.0},
    {Par::Uosc, ParameterInfo::Percent, false, 100.0 / 65535.0, 3, 1.0},
    {Par::Iosc, ParameterInfo::Percent, false, 100.0 / 65535.0, 0, 1.0},
    {Par::OutputAtLower, ParameterInfo::None, true, 1.0, 1, 1.0},
    {Par::OutputAtUpper, ParameterInfo::None, true, 1.0, 1, 1.0},
    {Par::OutputValue, ParameterInfo::None, true, 1.0, 1, 1.0},
};

}

void ParameterInfo::setDisplay(std::optional<int> outputConfig)
{
    for (const Display& display : displays) {
        if (display.number != number)
            continue;
        unit = display.unit;
        factor = display.factor;
        // Without an output configuration, an output value keeps the table's plain unit and factor
        // 1.
        if (display.output && outputConfig) {
            unit = outputUnit(*outputConfig);
            factor = outputFactor(*outputConfig);
        }
        decimals = display.decimals;
        step = display.step;
    }
}

// 0 is 0 to 10 V; 1 (0 to 20 mA) and 2 (0 to 20 V) reach 22 at full scale.
double ParameterInfo::outputFactor(int outputConfig)
{
    // Example: in configuration 1, raw 65535 shows as 22 mA; in configuration 0 it shows as 10 V.
    return outputConfig == 0 ? 10.0 / 65535.0 : 22.0 / 65535.0;
}

ParameterInfo::Unit ParameterInfo::outputUnit(int outputConfig)
{
    return outputConfig == 1 ? Milliampere : Volt;
}

double ParameterInfo::displayFactor() const
{
    // Only Millimetre parameters that have a curve use its scale; every other parameter uses the
    // table's factor.
    if (curve && unit == Millimetre)
        return curve->scale();
    return factor;
}

double ParameterInfo::displayOffset() const
{
    if (curve && unit == Millimetre)
        return curve->offset();
    return 0.0;
}

QString ParameterInfo::unitText() const
{
    switch (unit) {
    case Percent:
        return QStringLiteral("%");
    case Volt:
        return QStringLiteral("V");
    case Milliampere:
        return QStringLiteral("mA");
    case DegreeCelsius:
        return QStringLiteral("°C");
    case Millimetre:
        return QStringLiteral("mm");
    case Milliohm:
        return QStringLiteral("m\u2126");
    case None:
        break;
    }
    return QString();
}

bool ParameterInfo::toRaw(double shown, int* raw) const
{
    const double factor = displayFactor();
    // A zero or non-finite factor has no inverse, so no raw value exists.
    if (factor == 0.0 || !std::isfinite(factor))
        return false;
    // Example: Percent with factor 100/65535, shown 50 gives 32767.5, rounded to 32768.
    const double value = std::round((shown - displayOffset()) / factor);
    // The range is checked before the cast, because converting an out-of-range double to int is
    // undefined.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return false;
    *raw = static_cast<int>(value);
    return true;
}

double ParameterInfo::toDisplay(int raw) const
{
    return displayOffset() + displayFactor() * raw;
}
