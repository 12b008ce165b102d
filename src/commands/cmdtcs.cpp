#include "commands/cmdtcs.h"

CmdTcs::CmdTcs(Device* device)
    : Command(QStringLiteral("TCS"), device)
{
    qRegisterMetaType<TemperatureCurve>("TemperatureCurve");
    pattern.setPattern(QStringLiteral("TCS ((?:-?\\d+, ?-?\\d+,?)+)"));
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

void CmdTcs::processCaptures(const QStringList& captures)
{
    const QStringList parts = captures.value(1).split(QLatin1Char(','));
    TemperatureCurve curve;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        curve.append(qMakePair(toInt(parts.at(i)), toInt(parts.at(i + 1))));
    emit sigCurveRead(curve);
}
