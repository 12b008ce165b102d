#include "commands/cmdcurve.h"

#include "commands/cmdcinfo.h"
#include "link/logging.h"

#include <QStringView>

namespace {

// The point lists are possessive: their numbers are taken whole, so that a
// line that goes wrong near its end is refused at once instead of after
// trying every way of cutting its numbers, which takes exponentially long
// in its length. A list of numbers with optional commas takes the same
// lines whichever way its digits are cut.
const AnswerPattern& curveAnswer()
{
    static const AnswerPattern pattern(QStringLiteral(
        "DIPC (\\d+),\"([^\"]*+)\",(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)(?:, ?((?:-?\\d++,?)*+))?"));
    return pattern;
}

const AnswerPattern& changeAnswer()
{
    static const AnswerPattern pattern(QStringLiteral("DIP(?:INS|DEL) (\\d+)(?:, ?((?:-?\\d++,?)*+))"));
    return pattern;
}

}

CmdCurve::CmdCurve(Device* device)
    : Command(QStringLiteral("DIPC"), device)
    , cinfo(new CmdCinfo(device))
{
    qRegisterMetaType<CurveInfo>("CurveInfo");
    setPattern(curveAnswer());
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

QRegularExpressionMatch CmdCurve::match(const QString& line) const
{
    const QRegularExpressionMatch curve = curveAnswer().match(line);
    return curve.hasMatch() ? curve : changeAnswer().match(line);
}

void CmdCurve::take(const QString&, const QRegularExpressionMatch& answer)
{
    busy = false;

    CurveInfo info;
    QStringView list;
    if (answer.hasMatch() && curveAnswer().madeBy(answer)) {
        info.index = toInt(answer.capturedView(1));
        info.valid = true;
        info.name = answer.captured(2);
        info.current = toInt(answer.capturedView(3));
        info.sensorResistance = toInt(answer.capturedView(4));
        info.cableResistance = toInt(answer.capturedView(5));
        info.min = toInt(answer.capturedView(6));
        info.max = toInt(answer.capturedView(7));
        qCDebug(lcProtocol) << "cable" << info.cableResistance << "sensor" << info.sensorResistance;
        list = answer.capturedView(9);
    } else if (answer.hasMatch()) {
        list = answer.capturedView(2);
    }
    QList<QStringView> parts;
    if (!list.isEmpty())
        parts = list.split(QLatin1Char(','));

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
