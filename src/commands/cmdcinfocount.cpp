#include "commands/cmdcinfocount.h"

CmdCinfoCount::CmdCinfoCount(Device* device)
    : Command(QStringLiteral("CINFO"), device)
{
    pattern.setPattern(QStringLiteral("CINFO ?(\\d+)"));
}

void CmdCinfoCount::read()
{
    setRequest(QStringLiteral("CINFO\n"));
    send();
}

void CmdCinfoCount::processCaptures(const QStringList& captures)
{
    emit sigCinfoCountRead(toInt(captures.value(1)));
}
