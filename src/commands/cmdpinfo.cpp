#include "commands/cmdpinfo.h"

#include "link/device.h"
#include "unit/parameterinfo.h"
#include "unit/parameternumbers.h"

namespace {

// How the program shows the parameters it knows; every other one is shown
// as a plain number.
struct Display
{
    int number;
    ParameterInfo::Unit unit;
    // Volts or milliamperes, scaled by the output configuration.
    bool output;
    double factor;
    int decimals;
    double step;
};

const Display displays[] = {
    {Par::DacOutput, ParameterInfo::None, true, 1.0, 2, 1.0},
    {Par::BoardTemperature, ParameterInfo::DegreeCelsius, false, 1.0, 0, 1.0},
    {Par::SensorTemperature, ParameterInfo::DegreeCelsius, false, 1.0, 0, 1.0},
    {Par::NormTemperature, ParameterInfo::DegreeCelsius, false, 1.0, 0, 1.0},
    {Par::SensorResistance, ParameterInfo::Milliohm, false, 1.0, 0, 1.0},
    {Par::LowerLimit, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::UpperLimit, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::LowerThreshold, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::UpperThreshold, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::Distance, ParameterInfo::Millimetre, false, 1.0, 2, 0.1},
    {Par::DacOffset, ParameterInfo::None, false, 1.0, 0, 10.0},
    {Par::Uosc, ParameterInfo::Percent, false, 100.0 / 65535.0, 3, 1.0},
    {Par::Iosc, ParameterInfo::Percent, false, 100.0 / 65535.0, 0, 1.0},
    {Par::OutputAtLower, ParameterInfo::None, true, 1.0, 1, 1.0},
    {Par::OutputAtUpper, ParameterInfo::None, true, 1.0, 1, 1.0},
    {Par::OutputValue, ParameterInfo::None, true, 1.0, 1, 1.0},
};

const AnswerPattern& descriptionAnswer()
{
    static const AnswerPattern pattern(
        QStringLiteral("pinfo (\\d+),\"([^\"]*+)\",\"(R?W?)\",(-?\\d+),(-?\\d+),(-?\\d+)"));
    return pattern;
}

}

CmdPinfo::CmdPinfo(Device* device)
    : Command(QStringLiteral("pinfo"), device)
{
    setPattern(descriptionAnswer());
}

void CmdPinfo::read(int number)
{
    setRequest(QStringLiteral("PINFO %1\n").arg(number));
    send();
}

void CmdPinfo::processCaptures(const QRegularExpressionMatch& answer)
{
    ParameterInfo info;
    info.number = toInt(answer.capturedRef(1));
    info.name = answer.captured(2);
    info.writable = answer.capturedRef(3) == QLatin1String("RW");
    info.minimum = toInt(answer.capturedRef(4));
    info.maximum = toInt(answer.capturedRef(5));
    info.value = toInt(answer.capturedRef(6));
    info.exportable = info.number < Par::EndOfExport;

    for (const Display& display : displays) {
        if (display.number != info.number)
            continue;
        info.unit = display.unit;
        info.factor = display.factor;
        // Output values are shown in the unit and scale of the output
        // configuration in force now.
        if (display.output) {
            info.unit = device->config() == Device::Current20 ? ParameterInfo::Milliampere : ParameterInfo::Volt;
            info.factor = device->outputFactor();
        }
        info.decimals = display.decimals;
        info.step = display.step;
    }
    emit sigPinfoRead(info);
}
