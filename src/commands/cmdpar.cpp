/*
 * Sends "PAR n" to read and "PAR n, v" to write one parameter; either answer yields the
 * parameter's number and value through sigParRead.
 */
#include "commands/cmdpar.h"

namespace {

const AnswerPattern& parAnswer()
{
    // The space after "PAR" and after the comma is optional, and the value may be negative.
    static const AnswerPattern pattern(QStringLiteral("PAR ?(\\d+), ?(-?\\d+)"));
    return pattern;
}

}

CmdPar::CmdPar(Device* device)
    : Command(QStringLiteral("PAR"), device)
{
    setPattern(parAnswer());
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

void CmdPar::processCaptures(const QRegularExpressionMatch& answer)
{
    emit sigParRead(toInt(answer.capturedView(1)), toInt(answer.capturedView(2)));
}
