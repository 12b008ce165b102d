/*
 * Formats point lists and curve headers as text for test comparisons and failure messages. Each
 * pointsText overload reduces its input to the shared join() template, and curveText puts a header
 * built from CurveInfo in front. The toString overloads hand the same text to QTest as a heap
 * copy.
 */
#include "curveprint.h"

#include "unit/curveinfo.h"

#include <QStringList>
#include <QTest>

namespace {

template<typename Point>
QString join(const QVector<Point>& points)
{
    // Each point becomes "(x,y)" with the default number formatting of QString::arg, and the
    // points are joined by single spaces; an empty list gives an empty string.
    QStringList parts;
    for (const Point& p : points)
        parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

char* copied(const QString& text)
{
    // QTest deletes the string that toString returns, so it must be a heap copy made by qstrdup
    // rather than a pointer into a temporary.
    return qstrdup(text.toUtf8().constData());
}

} // namespace

QString pointsText(const QVector<QPoint>& points)
{
    return join(points);
}

QString pointsText(const QVector<QPointF>& points)
{
    return join(points);
}

QString pointsText(const QList<QPair<int, int>>& pairs)
{
    QVector<QPoint> points;
    // Pairs become QPoints so that they print exactly like points, for example {(100, 5)} as
    // "(100,5)".
    for (const auto& pair : pairs)
        points << QPoint(pair.first, pair.second);
    return join(points);
}

QString curveText(const QVector<QPoint>& points, const CurveInfo& info)
{
    QString text = info.valid ? QStringLiteral("#%1 %2 %3 %4 %5 %6 %7")
                                    .arg(info.index)
                                    .arg(info.name)
                                    .arg(info.current)
                                    .arg(info.sensorResistance)
                                    .arg(info.cableResistance)
                                    .arg(info.min)
                                    .arg(info.max)
                              : QStringLiteral("- '%1' %2 %3").arg(info.name).arg(info.min).arg(info.max);
    // The colon follows the header even when there are no points, so an empty curve ends in ":"
    // with no trailing space.
    text += QLatin1Char(':');
    if (!points.isEmpty())
        text += QLatin1Char(' ') + pointsText(points);
    return text;
}

char* toString(const QVector<QPoint>& points)
{
    return copied(pointsText(points));
}

char* toString(const QVector<QPointF>& points)
{
    return copied(pointsText(points));
}

char* toString(const QList<QPair<int, int>>& pairs)
{
    return copied(pointsText(pairs));
}
