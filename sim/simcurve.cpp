/*
 * Converts between millimetres and the curve's raw 0..65535 distance scale, and reads the signal
 * off the sorted point list by linear interpolation. insert and remove keep the list sorted with
 * one point per distance, and pointList writes it out.
 */
#include "simcurve.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

double SimCurve::toMillimetres(int rawDistance) const
{
    // min and max are tenths of a millimetre: with min 0 and max 1000, raw 32768 gives about
    // 500.01 tenths, that is 50.0 mm.
    return (min + double(max - min) * rawDistance / rawSpan) / 10.0;
}

int SimCurve::toRaw(double millimetres) const
{
    // A zero-width range would divide by zero; every distance then maps to raw 0.
    if (max == min)
        return 0;
    const double raw = (millimetres * 10.0 - min) * rawSpan / (max - min);
    return int(std::lround(std::clamp(raw, 0.0, double(rawSpan))));
}

double SimCurve::signalAt(int rawDistance) const
{
    if (points.isEmpty())
        return 0.0;
    if (rawDistance <= points.first().x())
        return points.first().y();
    if (rawDistance >= points.last().x())
        return points.last().y();
    // upper is the first point beyond rawDistance; the end checks above keep it inside the list,
    // so a exists and a.x() <= rawDistance < b.x(), making the divisor positive.
    const auto upper = std::upper_bound(points.cbegin(), points.cend(), rawDistance,
                                        [](int x, const QPoint& p) { return x < p.x(); });
    const QPoint& b = *upper;
    const QPoint& a = *(upper - 1);
    const double t = double(rawDistance - a.x()) / (b.x() - a.x());
    return a.y() + t * (b.y() - a.y());
}

void SimCurve::insert(const QPoint& point)
{
    const auto at = std::lower_bound(points.begin(), points.end(), point.x(),
                                     [](const QPoint& p, int x) { return p.x() < x; });
    if (at != points.end() && at->x() == point.x())
        *at = point;
    else
        points.insert(at, point);
}

bool SimCurve::remove(int rawDistance)
{
    const auto at = std::find_if(points.begin(), points.end(),
                                 [rawDistance](const QPoint& p) { return p.x() == rawDistance; });
    if (at == points.end())
        return false;
    points.erase(at);
    return true;
}

QString SimCurve::pointList() const
{
    QStringList parts;
    parts.reserve(points.size() * 2);
    for (const QPoint& p : points) {
        // Each pair is written signal first, then distance.
        parts << QString::number(p.y()) << QString::number(p.x());
    }
    return parts.join(QLatin1Char(','));
}
