/*
 * Updates the count, the extremes, a running mean and a sum of squared deviations with each
 * reading; the deviation divides that sum by n - 1.
 */
#include "unit/statistics.h"

#include <cmath>

void Statistics::add(double value)
{
    ++n;
    // The first reading sets both extremes, whatever the zeroed defaults held.
    if (n == 1) {
        lowest = value;
        highest = value;
    } else {
        lowest = qMin(lowest, value);
        highest = qMax(highest, value);
    }
    const double delta = value - average;
    average += delta / double(n);
    squares += delta * (value - average);
}

double Statistics::standardDeviation() const
{
    return n > 1 ? std::sqrt(squares / double(n - 1)) : 0.0;
}
