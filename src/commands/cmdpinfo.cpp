#include "commands/cmdpinfo.h"

#include "commands/parameterinfo.h"
#include "device/device.h"

CmdPinfo::CmdPinfo(Device* device)
    : Command(QStringLiteral("pinfo"), device)
{
    pattern.setPattern(QStringLiteral("pinfo (\\d+),\"([^\"]*)\",\"(R?W?)\",(-?\\d+),(-?\\d+),(-?\\d+)"));
}

void CmdPinfo::read(int number)
{
    setRequest(QStringLiteral("PINFO %1\n").arg(number));
    send();
}

void CmdPinfo::processCaptures(const QStringList& captures)
{
    ParameterInfo info;
    info.number = toInt(captures.value(1));
    info.name = captures.value(2);
    info.writable = captures.value(3) == QLatin1String("RW");
    info.minimum = toInt(captures.value(4));
    info.maximum = toInt(captures.value(5));
    info.value = toInt(captures.value(6));
    info.exportable = info.number < 33;

    // How a value is shown depends on the output configuration in force now.
    const ParameterInfo::Unit outputUnit = device->config() == Device::Current20
        ? ParameterInfo::Milliampere
        : ParameterInfo::Volt;
    switch (info.number) {
    case 5:
        info.unit = outputUnit;
        info.factor = device->outputFactor();
        info.decimals = 2;
        break;
    case 6:
    case 7:
    case 18:
        info.unit = ParameterInfo::DegreeCelsius;
        break;
    case 10:
        info.unit = ParameterInfo::Milliohm;
        break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 24:
        info.unit = ParameterInfo::Millimetre;
        info.decimals = 2;
        info.step = 0.1;
        break;
    case 20:
        info.step = 10.0;
        break;
    case 21:
        info.unit = ParameterInfo::Percent;
        info.factor = 100.0 / 65535.0;
        info.decimals = 3;
        break;
    case 22:
        info.unit = ParameterInfo::Percent;
        info.factor = 100.0 / 65535.0;
        break;
    case 25:
    case 26:
    case 29:
        info.unit = outputUnit;
        info.factor = device->outputFactor();
        info.decimals = 1;
        break;
    default:
        break;
    }
    emit sigPinfoRead(info);
}
