#include "commands/cmdcurve.h"

#include "commands/cmdcinfo.h"
#include "link/logging.h"

CmdCurve::CmdCurve(Device* device)
    : Command(QStringLiteral("DIPC"), device)
    , changePattern(QStringLiteral("(?:DIPINS|DIPDEL) (\\d+)(?:, ?((?:-?\\d+,?)*))"),
                    Qt::CaseInsensitive)
    , cinfo(new CmdCinfo(device))
{
    qRegisterMetaType<CurveInfo>("CurveInfo");
    pattern.setPattern(QStringLiteral(
        "DIPC (\\d+),\"([^\"]*)\",(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)(?:, ?((?:-?\\d+,?)*))?"));
    connect(cinfo, &CmdCinfo::sigCinfoRead, this, &CmdCurve::sltCinfoRead);
}

void CmdCurve::sltReadCurve(int index)
{
    readIndex = index;
    cinfo->read(index);
}

void CmdCurve::sltCinfoRead(const QString&, int)
{
    setRequest(QStringLiteral("DIPC %1\n").arg(readIndex));
    setExpectedAnswerLength(longestCurveAnswer);
    send();
}

void CmdCurve::sltDeletePoint(int index)
{
    setRequest(QStringLiteral("DIPDEL %1\n").arg(index));
    setExpectedAnswerLength(longestCurveAnswer);
    send();
}

void CmdCurve::sltTeach(int value)
{
    setRequest(QStringLiteral("DIPINS %1\n").arg(value));
    setExpectedAnswerLength(longestCurveAnswer);
    send();
}

void CmdCurve::write(const QVector<QPoint>& points, const CurveInfo& info)
{
    // The name stays out of the arg() chain, which would expand markers such
    // as "%2" inside it.
    QString text = QStringLiteral("DIPC 0,\"") + info.name
        + QStringLiteral("\",%1,%2,%3,%4,%5,%6")
              .arg(info.current)
              .arg(info.sensorResistance)
              .arg(info.cableResistance)
              .arg(info.min)
              .arg(info.max)
              .arg(points.size());
    for (const QPoint& point : points)
        text += QStringLiteral(",%1,%2").arg(point.y()).arg(point.x());
    setRequest(text + QLatin1Char('\n'));
    setExpectedAnswerLength(-1);
    send();
}

bool CmdCurve::matches(const QString& line) const
{
    return pattern.exactMatch(line) || changePattern.exactMatch(line);
}

void CmdCurve::process(const QString& line)
{
    busy = false;

    CurveInfo info;
    QStringList parts;
    if (pattern.exactMatch(line)) {
        const QStringList captures = pattern.capturedTexts();
        info.index = toInt(captures.value(1));
        info.valid = true;
        info.name = captures.value(2);
        info.current = toInt(captures.value(3));
        info.sensorResistance = toInt(captures.value(4));
        info.cableResistance = toInt(captures.value(5));
        info.min = toInt(captures.value(6));
        info.max = toInt(captures.value(7));
        qCDebug(lcProtocol) << "cable" << info.cableResistance << "sensor" << info.sensorResistance;
        if (!captures.value(9).isEmpty())
            parts = captures.value(9).split(QLatin1Char(','));
    } else if (changePattern.exactMatch(line)) {
        const QString list = changePattern.cap(2);
        if (!list.isEmpty())
            parts = list.split(QLatin1Char(','));
    }

    // Pairs are signal first, distance second; a dangling number is dropped.
    QVector<QPoint> points;
    points.reserve(parts.size() / 2);
    for (int i = 0; i + 1 < parts.size(); i += 2)
        points.append(QPoint(toInt(parts.at(i + 1)), toInt(parts.at(i))));

    // Unlike other commands, every answer is delivered; a newer request made
    // meanwhile goes out afterwards.
    if (pending) {
        pending = false;
        send();
    }
    emit sigCurveRead(points, info);
}
