#include "commands/cmdany.h"

CmdAny::CmdAny(Device* device)
    : Command(QString(), device)
{
}

void CmdAny::send(const QString& text)
{
    setRequest(text);
    Command::send();
}

bool CmdAny::matches(const QString&) const
{
    return true;
}

void CmdAny::process(const QString& line)
{
    busy = false;
    lastFailed = false;
    emit sigResponse(line);
}

void CmdAny::fail()
{
    Command::fail();
    QString text = request();
    text.chop(1);
    lastFailed = true;
    emit sigResponse(tr("Failed to execute command '%1'").arg(text));
}
