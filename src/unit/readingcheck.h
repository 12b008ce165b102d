#ifndef READINGCHECK_H
#define READINGCHECK_H

#include <QVector>

#include <optional>

// Tells a garbled live reading from a real one. The line has no checksum:
// one changed digit turns 45875 into 15875, and that reading, averaged in,
// moves a mean by more than any noise would. A reading counts once one of
// its neighbours (the last reading that counted, or the next one) lies near
// it; "near" is ten times the spread the readings show, measured robustly
// from the median of the recent steps between them, so that a garbled
// reading cannot widen it. A real step (the target moved) is confirmed by
// the readings after it. The first readings wait until there are steps
// enough for the median to outvote a garbled one. Each garbled reading
// makes two large steps, so the median holds while fewer than about a
// quarter of the readings are garbled; a line that bad fails a measurement
// anyway (MeasureRun gives up beyond a tenth).
class ReadingCheck
{
public:
    struct Verdict
    {
        int raw = 0;
        bool counts = false;
    };

    // Takes the next reading; decides those before it that can be decided.
    QVector<Verdict> add(int raw);
    // Decides every reading still waiting.
    QVector<Verdict> finish();

    // Steps up to this many raw counts are always near: a quantised value
    // that flickers by a count or two has no spread to measure.
    static constexpr int minimumNearness = 2;

private:
    Verdict decide(int raw, const std::optional<int>& next);
    double nearness() const;

    QVector<int> waiting;
    std::optional<int> last;
    std::optional<int> lastCounted;
    // The latest steps between consecutive readings, oldest overwritten.
    QVector<qint64> steps;
    int nextStep = 0;
};

#endif
