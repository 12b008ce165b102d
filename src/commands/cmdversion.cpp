#include "commands/cmdversion.h"

CmdVersion::CmdVersion(Device* device)
    : Command(QStringLiteral("VERSN"), device)
{
    pattern.setPattern(QStringLiteral("VERSN \"([^\"]*)\""));
}

void CmdVersion::read()
{
    setRequest(QStringLiteral("VERSN\n"));
    send();
}

void CmdVersion::processCaptures(const QStringList& captures)
{
    emit sigVersnRead(captures.value(1));
}
