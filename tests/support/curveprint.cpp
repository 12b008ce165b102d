#include "curveprint.h"

#include <QStringList>
#include <QTest>

namespace {

template<typename Point>
QString join(const QVector<Point>& points)
{
    QStringList parts;
    for (const Point& p : points)
        parts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

char* copied(const QString& text)
{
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
    for (const auto& pair : pairs)
        points << QPoint(pair.first, pair.second);
    return join(points);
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
