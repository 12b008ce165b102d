#include "commands/cmdcinfo.h"

CmdCinfo::CmdCinfo(Device* device)
    : Command(QStringLiteral("CINFO"), device)
{
    pattern.setPattern(QStringLiteral("CINFO ?(\\d+), ?\"([^\"]*)\", ?(-?\\d+)"));
}

void CmdCinfo::read(int index)
{
    setRequest(QStringLiteral("CINFO %1\n").arg(index));
    send();
}

void CmdCinfo::processCaptures(const QStringList& captures)
{
    emit sigCinfoRead(captures.value(2), toInt(captures.value(3)));
}
