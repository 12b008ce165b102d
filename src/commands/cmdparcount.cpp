#include "commands/cmdparcount.h"

CmdParCount::CmdParCount(Device* device)
    : Command(QStringLiteral("pinfo"), device)
{
    pattern.setPattern(QStringLiteral("pinfo (\\d+)"));
}

void CmdParCount::read()
{
    setRequest(QStringLiteral("PINFO\n"));
    send();
}

void CmdParCount::processCaptures(const QStringList& captures)
{
    emit sigParCountRead(toInt(captures.value(1)));
}
