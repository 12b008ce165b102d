#ifndef LIVEMODEL_H
#define LIVEMODEL_H

#include <QRandomGenerator>

struct SimCurve;
struct UnitState;

// The physics behind the measured parameters: a target that wanders slowly
// through the sensor's range, temperatures that drift, and everything that
// follows from them (oscillator signal, output, sensor resistance).
class LiveModel
{
public:
    explicit LiveModel(quint32 seed);

    void setNoiseEnabled(bool enabled) { noise = enabled; }
    // A target that stands at `millimetres` instead of wandering through the
    // range, read with Gaussian noise of `noiseMm` (standard deviation) and
    // moving by `driftMmPerMinute`, so that a check against a known distance
    // can be tried.
    void setTarget(double millimetres, double noiseMm, double driftMmPerMinute);

    // Moves time on and recomputes every measured value.
    void advance(UnitState& state, qint64 milliseconds);
    // Recomputes the values that follow from settings, without moving time,
    // so that a changed setting shows at once.
    void update(UnitState& state);

    // The signal the attached sensor gives for a target at this distance.
    double signalAt(const UnitState& state, double millimetres) const;
    // What the output stage drives for a raw distance.
    static int outputFor(const UnitState& state, int rawDistance);
    // Raw value of a full-scale output in the configuration (20 of 22 V or mA).
    static int outputCeiling(int config);

    // The curve that plays the attached sensor: the one in use, unless it has
    // too few points to describe anything, then the first stored curve.
    static const SimCurve& sensorCurve(const UnitState& state);
    static const SimCurve& activeCurve(const UnitState& state);

private:
    double jitter(double amplitude);
    double gaussian(double deviation);

    QRandomGenerator random;
    bool noise = true;
    qint64 clock = 0;
    double targetMm = 0.0;
    // Below 0: the target wanders.
    double fixedTargetMm = -1.0;
    double targetNoiseMm = 0.0;
    double targetDriftMmPerMinute = 0.0;
    // The drift counts from when the target was set.
    qint64 targetSince = 0;
    double boardTemperature = 0.0;
    double sensorTemperature = 0.0;
};

#endif
