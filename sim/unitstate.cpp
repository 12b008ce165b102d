/*
 * Builds the state of a unit fresh from the factory. It holds the parameter table, an empty user
 * curve, three sensor curves synthesised from an exponential shape, and a default temperature
 * compensation table. UnitState indexes parameters by position, so the order of the parameter list
 * is their numbering.
 */
#include "unitstate.h"

#include <cmath>

namespace {

// Oscillator signal against distance of an eddy-current sensor: it rises
// steeply near the target and flattens out towards the far end of the range.
SimCurve sensorCurve(const QString& name, int current, int min, int max, int pointCount,
                     double low, double high, double steepness)
{
    SimCurve curve;
    curve.name = name;
    curve.current = current;
    curve.sensorResistance = 12000;
    curve.cableResistance = 350;
    curve.min = min;
    curve.max = max;
    // Dividing by norm scales the shape to run exactly from 0 at t = 0 to 1 at t = 1, whatever the
    // steepness.
    const double norm = 1.0 - std::exp(-steepness);
    for (int i = 0; i < pointCount; ++i) {
        // Points are spread evenly over 0..rawSpan, and pointCount must be at least 2, or this
        // divides by zero. With steepness 2.6 the shape at t = 0.5 is about 0.786, so a curve from
        // 6200 to 60100 stands near 48557 there, well above the midpoint 33150.
        const double t = double(i) / (pointCount - 1);
        const double shape = (1.0 - std::exp(-steepness * t)) / norm;
        curve.points.append(QPoint(int(std::lround(t * SimCurve::rawSpan)),
                                   int(std::lround(low + (high - low) * shape))));
    }
    return curve;
}

} // namespace

UnitState UnitState::factory()
{
    UnitState s;
    // Each entry is name, writable, minimum, maximum and value; a parameter's number is its
    // position in this list.
    s.parameters = {
        {QStringLiteral("Serial Number"), false, 0, 2147483647, 24011731},
        {QStringLiteral("Bus Address"), true, 1, 247, 1},
        {QStringLiteral("Configured Sensor"), true, 0, 3, 1},
        {QStringLiteral("Output Configuration"), true, 0, 2, 0},
        {QStringLiteral("Switch Output Mode"), true, 0, 1, 0},
        {QStringLiteral("DAC Output"), true, 0, 65535, 0},
        {QStringLiteral("Board Temperature"), false, -40, 125, 0},
        {QStringLiteral("Sensor Temperature"), false, -50, 1000, 0},
        {QStringLiteral("Filter Time"), true, 0, 1000, 20},
        {QStringLiteral("Averaging"), true, 1, 64, 4},
        {QStringLiteral("Sensor Resistance"), false, 0, 1000000, 0},
        {QStringLiteral("Switch Output State"), false, 0, 1, 0},
        {QStringLiteral("Operating Hours"), false, 0, 2147483647, 1873},
        {QStringLiteral("Error Flags"), false, 0, 65535, 0},
        {QStringLiteral("Output Lower Distance"), true, 0, 65535, 6554},
        {QStringLiteral("Output Upper Distance"), true, 0, 65535, 58982},
        {QStringLiteral("Switch Lower Threshold"), true, 0, 65535, 19661},
        {QStringLiteral("Switch Upper Threshold"), true, 0, 65535, 45875},
        {QStringLiteral("Norm Temperature"), true, -100, 200, 20},
        {QStringLiteral("Norm Resistance"), true, 0, 1000000, 12000},
        {QStringLiteral("DAC Offset"), true, -2000, 2000, 0},
        {QStringLiteral("Oscillator Voltage"), false, 0, 65535, 0},
        {QStringLiteral("Oscillator Current"), true, 0, 65535, 30000},
        {QStringLiteral("Oscillator Frequency"), false, 0, 1000000, 182500},
        {QStringLiteral("Distance"), false, 0, 65535, 0},
        {QStringLiteral("Output Lower Value"), true, 0, 65535, 0},
        {QStringLiteral("Output Upper Value"), true, 0, 65535, 65535},
        {QStringLiteral("Oscillator Offset"), true, -1000, 1000, 0},
        {QStringLiteral("DAC Test"), true, 0, 1, 0},
        {QStringLiteral("Output Value"), false, 0, 65535, 0},
        {QStringLiteral("Cable Resistance"), true, 0, 100000, 350},
        {QStringLiteral("Switch Hysteresis"), true, 0, 65535, 655},
        {QStringLiteral("Output On Error"), true, 0, 65535, 0},
        {QStringLiteral("Firmware Build"), false, 0, 65535, 418},
        {QStringLiteral("Hardware Revision"), false, 0, 255, 3},
        {QStringLiteral("Production Date"), false, 0, 99999999, 20240117},
        {QStringLiteral("Calibration Date"), false, 0, 99999999, 20240205},
        {QStringLiteral("Supply Voltage"), false, 0, 40000, 24000},
        {QStringLiteral("Reset Count"), false, 0, 65535, 12},
        {QStringLiteral("Parameter Checksum"), false, 0, 65535, 48879},
    };

    // The user curve starts without points. Its sensor and cable resistances match the factory
    // Norm Resistance and Cable Resistance parameters.
    SimCurve user;
    user.name = QStringLiteral("User Curve");
    user.current = 30000;
    user.sensorResistance = 12000;
    user.cableResistance = 350;
    user.min = 0;
    user.max = 500;
    s.curves = {
        user,
        sensorCurve(QStringLiteral("UL-05 Standard"), 30000, 5, 500, 14, 6200, 60100, 2.6),
        sensorCurve(QStringLiteral("UL-10 Long Range"), 42000, 10, 1000, 16, 4800, 58800, 2.2),
        sensorCurve(QStringLiteral("UL-02 Short Range"), 24000, 2, 200, 10, 8100, 61800, 3.1),
    };

    // The signals are spaced at quarters of 0..65535, each paired with its coefficient.
    s.temperatureCurve = {{0, 2}, {16384, 3}, {32768, 5}, {49152, 6}, {65535, 7}};
    return s;
}
