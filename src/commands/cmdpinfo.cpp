/*
 * Sends "PINFO n" and parses the answer's six fields into a ParameterInfo record (number, quoted
 * name, access, minimum, maximum and current value). It then sets the record's display scale from
 * the device's configuration and emits the record by reference.
 */
#include "commands/cmdpinfo.h"

#include "link/device.h"
#include "unit/parameterinfo.h"
#include "unit/parameternumbers.h"

namespace {

const AnswerPattern& descriptionAnswer()
{
    // The name is any text without a double quote, taken possessively; the access field is empty,
    // "R", "W" or "RW".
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
    info.number = toInt(answer.capturedView(1));
    info.name = answer.captured(2);
    // Only "RW" counts as writable; "R", "W" or an empty field leaves the parameter read-only.
    info.writable = answer.capturedView(3) == QLatin1String("RW");
    info.minimum = toInt(answer.capturedView(4));
    info.maximum = toInt(answer.capturedView(5));
    info.value = toInt(answer.capturedView(6));
    info.exportable = info.number < Par::EndOfExport;

    // Output values are shown in the unit and scale of the output
    // configuration in force now.
    info.setDisplay(int(device->config()));
    emit sigPinfoRead(info);
}
