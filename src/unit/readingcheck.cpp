#include "unit/readingcheck.h"

#include <algorithm>
#include <cmath>

namespace {

// Enough steps for a steady median, few enough to follow a change of noise.
constexpr int stepWindow = 31;
// A garbled reading makes two large steps; with this many, they cannot
// be the lower median.
constexpr int stepsToJudge = 8;
// The median step between two readings with Gaussian noise of deviation s
// is about 0.954 s.
constexpr double medianStepPerDeviation = 0.954;
constexpr double deviationsNear = 10.0;

}

QVector<ReadingCheck::Verdict> ReadingCheck::add(int raw)
{
    if (last) {
        const qint64 step = std::abs(qint64(raw) - *last);
        if (steps.size() < stepWindow)
            steps.append(step);
        else
            steps[nextStep] = step;
        nextStep = (nextStep + 1) % stepWindow;
    }
    last = raw;
    waiting.append(raw);
    QVector<Verdict> verdicts;
    if (steps.size() < stepsToJudge)
        return verdicts;
    while (waiting.size() >= 2) {
        const int reading = waiting.takeFirst();
        verdicts.append(decide(reading, waiting.first()));
    }
    return verdicts;
}

QVector<ReadingCheck::Verdict> ReadingCheck::finish()
{
    QVector<Verdict> verdicts;
    while (!waiting.isEmpty()) {
        const int reading = waiting.takeFirst();
        verdicts.append(decide(reading, waiting.isEmpty() ? std::nullopt : std::optional<int>(waiting.first())));
    }
    return verdicts;
}

ReadingCheck::Verdict ReadingCheck::decide(int raw, const std::optional<int>& next)
{
    const double limit = nearness();
    const auto near = [raw, limit](const std::optional<int>& other) {
        return other && std::abs(double(raw) - double(*other)) <= limit;
    };
    const bool counts = near(lastCounted) || near(next);
    if (counts)
        lastCounted = raw;
    return Verdict{raw, counts};
}

double ReadingCheck::nearness() const
{
    if (steps.isEmpty())
        return minimumNearness;
    QVector<qint64> sorted = steps;
    // The lower median: of an even count, the smaller middle step.
    const auto middle = sorted.begin() + (sorted.size() - 1) / 2;
    std::nth_element(sorted.begin(), middle, sorted.end());
    return std::max<double>(minimumNearness, deviationsNear * double(*middle) / medianStepPerDeviation);
}
