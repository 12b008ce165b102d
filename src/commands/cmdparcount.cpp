/*
 * Sends "PINFO" without an argument and passes the number in the "pinfo n" answer on through
 * sigParCountRead.
 */
#include "commands/cmdparcount.h"

namespace {

const AnswerPattern& parCountAnswer()
{
    static const AnswerPattern pattern(QStringLiteral("pinfo (\\d+)"));
    return pattern;
}

}

CmdParCount::CmdParCount(Device* device)
    : Command(QStringLiteral("pinfo"), device)
{
    setPattern(parCountAnswer());
}

void CmdParCount::read()
{
    setRequest(QStringLiteral("PINFO\n"));
    send();
}

void CmdParCount::processCaptures(const QRegularExpressionMatch& answer)
{
    // Capture 1 holds only digits, so the count is never negative.
    emit sigParCountRead(toInt(answer.capturedView(1)));
}
