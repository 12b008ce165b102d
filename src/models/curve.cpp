/*
 * Holds a curve read from the unit in raw counts and scaled to mm and percent, and sends reads and
 * edits through CmdCurve. The command's sigCurveRead answer arrives in sltCurveRead. That slot
 * replaces raw, takes a valid header's offset and scale, rebuilds scaledPoints and emits
 * sigDataChanged. The header setters change the held header only when the curve has no points, and
 * then write it with the points. The points themselves change only with the unit's answer.
 */
#include "models/curve.h"

#include "commands/cmdcurve.h"
#include "link/logging.h"

#include <cmath>
#include <limits>

namespace {
// 65535 counts are 100 %, so 32768 counts are about 50.0 %.
constexpr double percentPerCount = 100.0 / 65535.0;

int nearest(double value)
{
    return static_cast<int>(std::round(value));
}
}

Curve::Curve(Device* device)
    : device(device)
    , command(new CmdCurve(device))
{
    connect(command, &CmdCurve::sigCurveRead, this, &Curve::sltCurveRead);
}

void Curve::read(int index)
{
    command->sltReadCurve(index < 0 ? 0 : index);
}

void Curve::clear()
{
    raw.clear();
    scaledPoints.clear();
    emit sigDataChanged();
}

void Curve::copyToUser()
{
    // Writes the held points and header back as curve 0.
    header.index = 0;
    header.valid = true;
    header.name = QStringLiteral("User def.");
    command->write(raw, header);
}

void Curve::deletePoint(int i)
{
    if (i >= 0 && i < raw.size())
        command->sltDeletePoint(raw.at(i).x());
}

void Curve::teach(double distance)
{
    // An empty distance range has no raw distance to teach at.
    if (distanceScale == 0.0)
        return;
    // Undoes the scaling in sltCurveRead: with the default scale of 3/655350 and no offset, 1 mm
    // gives raw 218450.
    const double value = std::round((distance - distanceOffset) / distanceScale);
    // A raw value outside int is not sent.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return;
    command->sltTeach(static_cast<int>(value));
}

double Curve::current() const
{
    return header.current * percentPerCount;
}

double Curve::min() const
{
    // min and max are held in tenths: 125 shows as 12.5.
    return header.min / 10.0;
}

double Curve::max() const
{
    return header.max / 10.0;
}

bool Curve::prepareHeaderWrite()
{
    // Only a curve without points takes header changes; a curve with points makes every setter
    // write nothing.
    if (!raw.isEmpty())
        return false;
    header.valid = true;
    return true;
}

void Curve::sltSetMin(double min)
{
    // Keeps the current max, so a min moved above it is caught by the range check.
    sltSetRange(min, max());
}

void Curve::sltSetMax(double max)
{
    sltSetRange(min(), max);
}

void Curve::sltSetRange(double min, double max)
{
    // Example: sltSetRange(1.24, 1.26) stores 12 and 13.
    const int low = nearest(min * 10.0);
    const int high = nearest(max * 10.0);
    // The unit refuses such a header, and the distances would run backwards.
    if (high < low) {
        qCWarning(lcProtocol) << "Not writing a curve range from" << min << "down to" << max;
        return;
    }
    if (!prepareHeaderWrite())
        return;
    header.min = low;
    header.max = high;
    command->write(raw, header);
}

void Curve::sltSetCurrent(double current)
{
    if (!prepareHeaderWrite())
        return;
    header.current = nearest(current / percentPerCount);
    command->write(raw, header);
}

void Curve::sltSetSensorResistance(int value)
{
    if (!prepareHeaderWrite())
        return;
    header.sensorResistance = value;
    command->write(raw, header);
}

void Curve::sltSetCableResistance(int value)
{
    if (!prepareHeaderWrite())
        return;
    header.cableResistance = value;
    command->write(raw, header);
}

void Curve::sltCurveRead(const QVector<QPoint>& data, const CurveInfo& info)
{
    scaledPoints.clear();
    // An invalid header keeps the last offset and scale, and the new points are scaled with those.
    if (info.valid) {
        header = info;
        distanceOffset = header.distanceOffset();
        distanceScale = header.distanceScale();
    }
    raw = data;
    scaledPoints.reserve(raw.size());
    for (const QPoint& point : raw)
        scaledPoints.append(QPointF(point.x() * distanceScale + distanceOffset,
                                    point.y() * percentPerCount));
    emit sigDataChanged();
}
