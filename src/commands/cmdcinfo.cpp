/*
 * Sends "CINFO i" and emits the answer's quoted name and last signed number, dropping the echoed
 * index in the first capture.
 */
#include "commands/cmdcinfo.h"

namespace {

const AnswerPattern& curveInfoAnswer()
{
    // The possessive name class takes everything up to the closing quote without backtracking.
    static const AnswerPattern pattern(QStringLiteral("CINFO ?(\\d+), ?\"([^\"]*+)\", ?(-?\\d+)"));
    return pattern;
}

}

CmdCinfo::CmdCinfo(Device* device)
    : Command(QStringLiteral("CINFO"), device)
{
    setPattern(curveInfoAnswer());
}

void CmdCinfo::read(int index)
{
    setRequest(QStringLiteral("CINFO %1\n").arg(index));
    send();
}

void CmdCinfo::processCaptures(const QRegularExpressionMatch& answer)
{
    emit sigCinfoRead(answer.captured(2), toInt(answer.capturedView(3)));
}
