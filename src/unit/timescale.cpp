#include "unit/timescale.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr double secondsPerMinute = 60.0;
constexpr double secondsPerHour = 3600.0;
// More labels crowd a narrow dock.
constexpr double mostSteps = 6.0;

}

TimeScale TimeScale::forWindow(double seconds)
{
    TimeScale scale;
    if (seconds > 2.0 * secondsPerHour)
        scale.shownUnit = Hours;
    else if (seconds > 2.0 * secondsPerMinute)
        scale.shownUnit = Minutes;
    const double length = seconds > 0.0 ? seconds / scale.divisor() : 1.0;

    // The power of ten at or below a sixth of the window, then the first of
    // 1, 2, 5 and 10 times it that fits.
    const int exponent = int(std::floor(std::log10(length / mostSteps)));
    const double power = std::pow(10.0, exponent);
    double step = 10.0 * power;
    for (double factor : {1.0, 2.0, 5.0}) {
        // A little slack: 30 s in steps of 5 s are six steps, not seven.
        if (length / (factor * power) <= mostSteps * (1.0 + 1e-9)) {
            step = factor * power;
            break;
        }
    }
    scale.labelStep = step;
    // The slack keeps a step of 0.1 computed as 0.09999... at one place.
    scale.places = qMax(0, -int(std::floor(std::log10(step) + 1e-9)));
    return scale;
}

double TimeScale::divisor() const
{
    switch (shownUnit) {
    case Minutes:
        return secondsPerMinute;
    case Hours:
        return secondsPerHour;
    case Seconds:
        break;
    }
    return 1.0;
}
