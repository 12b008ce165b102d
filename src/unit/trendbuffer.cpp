/*
 * Keeps a fixed-capacity ring of (seconds, value) points. It grows by append until full, then
 * overwrites the oldest at head, so logical index 0 is always the oldest. Window queries turn
 * times into logical indexes by bisection over at(), then walk that range in arrival order with
 * forEachIn. points() either copies the range or reduces it to per-stretch lows, highs and breaks;
 * statistics() feeds every value that is not a break into a Statistics.
 */
#include "unit/trendbuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// Calls `visit` for the readings [first, last) of a ring whose oldest
// reading sits at `head`, in the order they came: at most two runs of
// memory, without a division per reading.
template <typename Visit>
void forEachIn(const QVector<QPointF>& ring, int head, int first, int last, Visit visit)
{
    const int size = ring.size();
    const QPointF* data = ring.constData();
    // Example: size 5, head 3, first 4 gives position 7, wrapped to 2; one subtraction is enough
    // because head and first are each below size.
    int position = head + first;
    if (position >= size)
        position -= size;
    for (int index = first; index < last; ++index) {
        visit(index, data[position]);
        if (++position == size)
            position = 0;
    }
}

}

TrendBuffer::TrendBuffer(int capacity)
    : limit(qMax(1, capacity))
{
    // Pages of the reserve are touched only as readings arrive.
    ring.reserve(limit);
}

void TrendBuffer::append(double seconds, double value)
{
    // Until the ring is full it grows at its end and head stays 0; after that, count stays at
    // limit and each reading replaces the oldest and moves head forward.
    if (count < limit) {
        ring.append(QPointF(seconds, value));
        ++count;
        return;
    }
    ring[head] = QPointF(seconds, value);
    if (++head == limit)
        head = 0;
}

void TrendBuffer::appendBreak(double seconds)
{
    // Skipped when the buffer is empty or the newest entry is already a break, so two breaks never
    // stand in a row.
    if (count == 0 || isBreak(at(count - 1)))
        return;
    // qMax keeps seconds non-decreasing, which bisect relies on, even when `seconds` is earlier
    // than the latest reading.
    append(qMax(seconds, latestSeconds()), std::numeric_limits<double>::quiet_NaN());
}

bool TrendBuffer::isBreak(const QPointF& point)
{
    return std::isnan(point.y());
}

void TrendBuffer::clear()
{
    // Keeps the reserve: the next run fills it again.
    ring.resize(0);
    head = 0;
    count = 0;
}

int TrendBuffer::firstFrom(double from) const
{
    return bisect(from, false);
}

int TrendBuffer::firstAfter(double to) const
{
    return bisect(to, true);
}

int TrendBuffer::bisect(double seconds, bool after) const
{
    int low = 0;
    int high = count;
    // A lower or upper bound on x: with readings at 1, 2, 2, 3, seeking 2 gives 1 without `after`
    // and 3 with it.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const double x = at(middle).x();
        if (x < seconds || (after && x == seconds))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QVector<QPointF> TrendBuffer::points(double from, double to, int maxPoints) const
{
    const int first = firstFrom(from);
    // qMax keeps last at or after first when `to` lies before `from`, so the window is then empty
    // rather than negative.
    const int last = qMax(first, firstAfter(to));
    const int shown = last - first;
    QVector<QPointF> result;
    // Up to maxPoints readings, and never fewer than two, are copied as they are.
    if (shown <= qMax(2, maxPoints)) {
        result.reserve(shown);
        forEachIn(ring, head, first, last, [&result](int, const QPointF& point) { result.append(point); });
        return result;
    }
    const int stretches = qMax(1, maxPoints / 2);
    result.reserve(2 * stretches);
    for (int stretch = 0; stretch < stretches; ++stretch) {
        // Bounds are computed in 64 bits so that shown * stretch cannot overflow; 10 readings in 3
        // stretches split at 0, 3, 6 and 10.
        const int begin = first + int(qint64(shown) * stretch / stretches);
        const int end = first + int(qint64(shown) * (stretch + 1) / stretches);
        // Indexes of the stretch's lowest, highest and a break, -1 for none.
        int lowest = -1;
        int highest = -1;
        int gap = -1;
        QPointF low;
        QPointF high;
        forEachIn(ring, head, begin, end, [&](int index, const QPointF& point) {
            // A break is only noted and never compared, so NaN takes no part in the low or high;
            // the last break in the stretch is the one kept.
            if (isBreak(point)) {
                gap = index;
                return;
            }
            if (lowest < 0 || point.y() < low.y()) {
                low = point;
                lowest = index;
            }
            if (highest < 0 || point.y() > high.y()) {
                high = point;
                highest = index;
            }
        });
        // In the order they came.
        QVector<QPair<int, QPointF>> kept;
        if (lowest >= 0)
            kept.append({lowest, low});
        // A stretch with one value, or a flat one, gives a single point, since the strict
        // comparisons leave highest equal to lowest.
        if (highest >= 0 && highest != lowest)
            kept.append({highest, high});
        if (gap >= 0)
            kept.append({gap, at(gap)});
        // Sorting by index restores arrival order, so the drawn line goes from low to high or high
        // to low as the readings did, and the break lands where it was.
        std::sort(kept.begin(), kept.end(),
                  [](const QPair<int, QPointF>& a, const QPair<int, QPointF>& b) { return a.first < b.first; });
        for (const auto& point : qAsConst(kept))
            result.append(point.second);
    }
    return result;
}

Statistics TrendBuffer::statistics(double from, double to) const
{
    Statistics statistics;
    // Breaks are skipped, so a window that holds only breaks yields a count of 0.
    forEachIn(ring, head, firstFrom(from), firstAfter(to),
              [&statistics](int, const QPointF& point) {
                  if (!isBreak(point))
                      statistics.add(point.y());
              });
    return statistics;
}
