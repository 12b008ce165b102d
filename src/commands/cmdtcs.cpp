#include "commands/cmdtcs.h"

#include <QVector>

namespace {

// Possessive: every number is taken whole, so that a line pairs up its
// numbers one way only. A line that pairs up only with a number cut in two
// ("1,23,4" as 1,2 and 3,4) has lost a separator on the way and is no
// answer; a line that goes wrong near its end is refused at once instead of
// after trying every cut, which take exponentially long in its length.
const AnswerPattern& temperatureAnswer()
{
    static const AnswerPattern pattern(QStringLiteral("TCS ((?:-?\\d++, ?-?\\d++,?)++)"));
    return pattern;
}

}

CmdTcs::CmdTcs(Device* device)
    : Command(QStringLiteral("TCS"), device)
{
    qRegisterMetaType<TemperatureCurve>("TemperatureCurve");
    setPattern(temperatureAnswer());
}

void CmdTcs::read()
{
    setRequest(QStringLiteral("TCS\n"));
    send();
}

void CmdTcs::clear()
{
    setRequest(QStringLiteral("TCS 0,0\n"));
    send();
}

void CmdTcs::write(const TemperatureCurve& curve)
{
    QString text = QStringLiteral("TCS ");
    for (int i = 0; i < curve.size(); ++i) {
        const auto& pair = curve.at(i);
        if (i > 0 && pair.first == 0 && pair.second == 0)
            continue;
        text += QStringLiteral("%1,%2,").arg(pair.first).arg(pair.second);
    }
    text.chop(1);
    setRequest(text + QLatin1Char('\n'));
    send();
}

void CmdTcs::processCaptures(const QRegularExpressionMatch& answer)
{
    const QList<QStringView> parts = answer.capturedView(1).split(QLatin1Char(','));
    TemperatureCurve curve;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        curve.append(qMakePair(toInt(parts.at(i)), toInt(parts.at(i + 1))));
    emit sigCurveRead(curve);
}
