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

QRegularExpressionMatch CmdAny::match(const QString&) const
{
    // Any line is the answer, and there is nothing to capture: an empty
    // pattern's match of an empty text, made once, since even a match of
    // nothing allocates.
    static const QRegularExpressionMatch anything = QRegularExpression().match(QString());
    return anything;
}

void CmdAny::take(const QString& line, const QRegularExpressionMatch&)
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
