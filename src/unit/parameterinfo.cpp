#include "unit/parameterinfo.h"

#include "models/curve.h"

#include <cmath>
#include <limits>

double ParameterInfo::displayFactor() const
{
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
    if (factor == 0.0 || !std::isfinite(factor))
        return false;
    const double value = std::round((shown - displayOffset()) / factor);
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
