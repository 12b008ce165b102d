#ifndef TRENDBUFFER_H
#define TRENDBUFFER_H

#include "unit/statistics.h"

#include <QPointF>
#include <QVector>

#include <limits>

// The latest readings of one channel as (seconds, value), at most
// `capacity` of them: a new one beyond that drops the oldest, so that hours
// of reading need no more memory than the longest window shown. Seconds
// never decrease from one reading to the next, so a window is found by
// bisection. A break marks where reading stopped and began again (another
// channel chosen, the view closed, the link lost): it is held as a reading
// without a value (NaN), so that a drawing leaves the time between unjoined
// and the statistics pass over it.
class TrendBuffer
{
public:
    explicit TrendBuffer(int capacity);

    void append(double seconds, double value);
    // Marks that nothing was read from the latest reading until `seconds`.
    // A second break in a row, or one before any reading, adds nothing.
    void appendBreak(double seconds);
    void clear();
    static bool isBreak(const QPointF& point);

    int capacity() const { return limit; }
    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    // 0 is the oldest reading held.
    QPointF at(int index) const { return ring.at((head + index) % limit); }
    // 0 while empty.
    double latestSeconds() const { return count > 0 ? at(count - 1).x() : 0.0; }

    // The first reading at or after `from`, and the first after `to`;
    // size() when there is none.
    int firstFrom(double from) const;
    int firstAfter(double to) const;
    // The readings from `from` to `to`, breaks included. Beyond `maxPoints`
    // of them, each of maxPoints / 2 equal stretches gives its lowest and
    // highest reading in the order they came (and a break where it has
    // one), so that a drawing one pixel column a stretch still shows every
    // excursion.
    QVector<QPointF> points(double from, double to = std::numeric_limits<double>::infinity(),
                            int maxPoints = std::numeric_limits<int>::max()) const;
    // Over every reading from `from` to `to`; breaks are no readings.
    Statistics statistics(double from, double to = std::numeric_limits<double>::infinity()) const;

private:
    // The first reading whose seconds are not below `seconds` (or, with
    // `after`, above it).
    int bisect(double seconds, bool after) const;

    QVector<QPointF> ring;
    int limit;
    // Where the oldest reading is, once the ring is full.
    int head = 0;
    int count = 0;
};

#endif
