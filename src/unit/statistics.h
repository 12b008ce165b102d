#ifndef STATISTICS_H
#define STATISTICS_H

#include <QtGlobal>

// Count, mean, spread and extremes of a series of readings, taken one at a
// time in constant memory, so that a check of hours of readings needs no
// more room than one of a few. The mean and deviation follow Welford's
// method, which stays exact where summing squares would cancel out (a
// reading of 45000 that moves by 1).
class Statistics
{
public:
    void add(double value);
    void clear() { *this = Statistics(); }

    qint64 count() const { return n; }
    // 0 before the first reading.
    double mean() const { return n > 0 ? average : 0.0; }
    // The sample standard deviation; 0 for fewer than two readings.
    double standardDeviation() const;
    double minimum() const { return n > 0 ? lowest : 0.0; }
    double maximum() const { return n > 0 ? highest : 0.0; }
    double peakToPeak() const { return maximum() - minimum(); }

private:
    qint64 n = 0;
    double average = 0.0;
    // Sum of squared distances from the mean.
    double squares = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
};

#endif
