/*
 * Simulates the unit's measured values over time: advance moves a millisecond clock, places the
 * target and the two temperatures, then calls update, which derives distance, signal, output, DAC
 * value, switch state and sensor resistance from them and the settings in the UnitState. All
 * randomness comes from one seeded generator and vanishes with noise off.
 */
#include "livemodel.h"

#include "unitstate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.14159265358979323846;
// A full sweep of the target through the range, and the temperature cycles.
constexpr double distancePeriodMs = 600000.0;
constexpr double boardPeriodMs = 600000.0;
constexpr double sensorPeriodMs = 900000.0;
// Sensor resistance rises by this share of its norm value per degree.
constexpr double resistanceCoefficient = 0.004;
}

LiveModel::LiveModel(quint32 seed)
    : random(seed)
{
}

double LiveModel::jitter(double amplitude)
{
    return noise ? (random.generateDouble() * 2.0 - 1.0) * amplitude : 0.0;
}

double LiveModel::gaussian(double deviation)
{
    if (!noise || deviation <= 0.0)
        return 0.0;
    // Box-Muller; 1 - u keeps the logarithm away from 0.
    const double u = 1.0 - random.generateDouble();
    const double v = random.generateDouble();
    return deviation * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * pi * v);
}

void LiveModel::setTarget(double millimetres, double noiseMm, double driftMmPerMinute)
{
    fixedTargetMm = millimetres;
    // The drift counts from this clock value; a negative distance makes advance sweep again.
    targetSince = clock;
    targetNoiseMm = noiseMm;
    targetDriftMmPerMinute = driftMmPerMinute;
}

const SimCurve& LiveModel::activeCurve(const UnitState& state)
{
    const int index = state.value(Par::ConfiguredSensor);
    // Clamped into the stored list: sensor 9 with four curves uses curve 3, and a negative number
    // uses curve 0.
    return state.curves.at(std::clamp(index, 0, int(state.curves.size()) - 1));
}

const SimCurve& LiveModel::sensorCurve(const UnitState& state)
{
    const SimCurve& active = activeCurve(state);
    // The fallback is the curve at index 1.
    return active.points.size() >= 2 ? active : state.curves.at(1);
}

double LiveModel::signalAt(const UnitState& state, double millimetres) const
{
    const SimCurve& sensor = sensorCurve(state);
    double signal = sensor.signalAt(sensor.toRaw(millimetres));
    // The signal scales with the oscillator current the curve was taken at.
    if (sensor.current > 0)
        signal *= double(state.value(Par::Iosc)) / sensor.current;
    return signal + state.value(Par::OscillatorOffset);
}

int LiveModel::outputCeiling(int config)
{
    // Other configurations stop at 65535 × 20 / 22 = 59577.27, rounded to 59577.
    return config == 0 ? 65535 : int(std::lround(65535.0 * 20.0 / 22.0));
}

int LiveModel::outputFor(const UnitState& state, int rawDistance)
{
    const int lowDistance = state.value(Par::LowerLimit);
    const int highDistance = state.value(Par::UpperLimit);
    const int lowOutput = state.value(Par::OutputAtLower);
    const int highOutput = state.value(Par::OutputAtUpper);
    double t = 0.0;
    // Linear between the limits: limits 1000 and 3000 with outputs 0 and 65535 put raw 2000 at t =
    // 0.5, output 32768 after rounding; equal limits give a step at the limit.
    if (highDistance != lowDistance)
        t = std::clamp(double(rawDistance - lowDistance) / (highDistance - lowDistance), 0.0, 1.0);
    else
        t = rawDistance >= highDistance ? 1.0 : 0.0;
    const double output = lowOutput + t * (highOutput - lowOutput);
    return std::clamp(int(std::lround(output)), 0, outputCeiling(state.value(Par::OutputConfig)));
}

void LiveModel::advance(UnitState& state, qint64 milliseconds)
{
    clock += milliseconds;
    const double t = double(clock);

    const SimCurve& active = activeCurve(state);
    const double lowMm = active.min / 10.0;
    const double highMm = active.max / 10.0;
    if (fixedTargetMm >= 0.0) {
        targetMm = fixedTargetMm + targetDriftMmPerMinute * double(clock - targetSince) / 60000.0
            + gaussian(targetNoiseMm);
    } else {
        // The sweep runs from 5 % of the range at time 0 to 95 % half a period (300 s) later.
        const double sweep = 0.5 - 0.45 * std::cos(2.0 * pi * t / distancePeriodMs);
        targetMm = lowMm + (highMm - lowMm) * sweep + jitter((highMm - lowMm) * 0.0005);
    }

    boardTemperature = 34.0 + 3.0 * std::sin(2.0 * pi * t / boardPeriodMs) + jitter(0.4);
    sensorTemperature = 22.0 + 3.0 * std::sin(2.0 * pi * t / sensorPeriodMs + 1.0) + jitter(0.4);

    // Adds the hour boundaries crossed in this step: going from 3599000 to 3601000 ms adds 1, and
    // part hours stay in the clock.
    state.set(Par::OperatingHours, state.value(Par::OperatingHours)
                                       + int((clock / 3600000) - ((clock - milliseconds) / 3600000)));
    state.set(Par::SupplyVoltage, int(std::lround(24000.0 + jitter(40.0))));
    update(state);
    // update has just written a noise-free signal; this one adds jitter, so only a time step shows
    // signal noise.
    state.set(Par::Uosc, int(std::lround(signalAt(state, targetMm) + jitter(30.0))));
}

void LiveModel::update(UnitState& state)
{
    // Distance comes from the active curve and signal from the sensor curve; they differ when the
    // active one has too few points.
    const int distance = activeCurve(state).toRaw(targetMm);
    state.set(Par::Distance, distance);
    state.set(Par::Uosc, int(std::lround(signalAt(state, targetMm))));

    const int output = outputFor(state, distance);
    state.set(Par::OutputValue, output);
    // While the DAC test switch is on, the DAC holds whatever was written to
    // it, so that its offset can be adjusted against a meter.
    if (state.value(Par::DacTest) != 1)
        state.set(Par::DacOutput, output + state.value(Par::DacOffset));

    // The thresholds may come in either order; the switch is on inside the band, both ends
    // included.
    const int low = std::min(state.value(Par::LowerThreshold), state.value(Par::UpperThreshold));
    const int high = std::max(state.value(Par::LowerThreshold), state.value(Par::UpperThreshold));
    state.set(Par::SwitchState, distance >= low && distance <= high ? 1 : 0);

    const int board = int(std::lround(boardTemperature));
    const int sensor = int(std::lround(sensorTemperature));
    state.set(Par::BoardTemperature, board);
    state.set(Par::SensorTemperature, sensor);

    // The resistance comes from the reading the unit reports, so that the
    // temperature calibration computed from that reading is consistent.
    const double k = 1.0 + resistanceCoefficient * (sensor - state.value(Par::NormTemperature));
    // A rounded sensor reading of 25 against norm 20 gives k = 1.02; norm 1000 and cable 250 then
    // give 750 × 1.02 + 250 = 1015.
    const int norm = state.value(Par::NormResistance);
    const int cable = state.value(Par::CableResistance);
    state.set(Par::SensorResistance, int(std::lround((norm - cable) * k + cable)));
}
