/*
 * Sends "VERSN" and emits the text between the quotes of the answer; that text may be empty, since
 * the capture allows no characters.
 */
#include "commands/cmdversion.h"

namespace {

const AnswerPattern& versionAnswer()
{
    static const AnswerPattern pattern(QStringLiteral("VERSN \"([^\"]*+)\""));
    return pattern;
}

}

CmdVersion::CmdVersion(Device* device)
    : Command(QStringLiteral("VERSN"), device)
{
    setPattern(versionAnswer());
}

void CmdVersion::read()
{
    setRequest(QStringLiteral("VERSN\n"));
    send();
}

void CmdVersion::processCaptures(const QRegularExpressionMatch& answer)
{
    emit sigVersnRead(answer.captured(1));
}
