#include "commands/cmdpar.h"

CmdPar::CmdPar(Device* device)
    : Command(QStringLiteral("PAR"), device)
{
    pattern.setPattern(QStringLiteral("PAR ?(\\d+), ?(-?\\d+)"));
}

void CmdPar::read(int number)
{
    setRequest(QStringLiteral("PAR %1\n").arg(number));
    send();
}

void CmdPar::write(int number, int value)
{
    setRequest(QStringLiteral("PAR %1, %2\n").arg(number).arg(value));
    send();
}

void CmdPar::processCaptures(const QStringList& captures)
{
    emit sigParRead(toInt(captures.value(1)), toInt(captures.value(2)));
}
