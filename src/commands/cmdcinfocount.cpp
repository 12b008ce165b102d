/*
 * Sends a bare "CINFO" and emits the first number of the answer as the count of curves.
 */
#include "commands/cmdcinfocount.h"

namespace {

const AnswerPattern& curveCountAnswer()
{
    static const AnswerPattern pattern(QStringLiteral("CINFO ?(\\d+)"));
    return pattern;
}

}

CmdCinfoCount::CmdCinfoCount(Device* device)
    : Command(QStringLiteral("CINFO"), device)
{
    setPattern(curveCountAnswer());
}

void CmdCinfoCount::read()
{
    setRequest(QStringLiteral("CINFO\n"));
    send();
}

void CmdCinfoCount::processCaptures(const QRegularExpressionMatch& answer)
{
    // Capture 1 holds only unsigned digits, so the count emitted is never negative.
    emit sigCinfoCountRead(toInt(answer.capturedView(1)));
}
