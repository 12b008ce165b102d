#ifndef SCRIPTEDUNIT_H
#define SCRIPTEDUNIT_H

#include "device/device.h"
#include "fakeunit.h"
#include "models/curve.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QVector>

// A fake unit that holds a few parameters and one curve and answers like
// the real one: descriptions, reads, writes (echoing the value now in force)
// and the two steps of a curve read. Requests listed in `unanswered` get no
// answer at all.
class ScriptedUnit : public FakeUnit
{
public:
    struct Parameter
    {
        int minimum = 0;
        int maximum = 0;
        int value = 0;
    };

    ScriptedUnit()
    {
        setHandler([this](const QString& request) { return answer(request); });
    }

    // Opens the device and lets its first read (the output configuration)
    // complete; the request log starts empty afterwards.
    bool openDevice(Device& device, int config = 0)
    {
        parameters[3].value = config;
        QSignalSpy configured(&device, &Device::sigConfigurationChanged);
        if (!device.open(portName()) || !configured.wait(2000))
            return false;
        clearRequests();
        return true;
    }

    // Curve 0 with a distance range in 0.1 mm and raw points (x distance,
    // y signal).
    void setCurve(int min, int max, const QVector<QPoint>& points = {})
    {
        curveAnswer = QStringLiteral("DIPC 0,\"Test\",32768,120,15,%1,%2,%3")
                          .arg(min).arg(max).arg(points.size());
        for (const QPoint& p : points)
            curveAnswer += QStringLiteral(",%1,%2").arg(p.y()).arg(p.x());
    }

    static bool load(Curve& curve)
    {
        QSignalSpy changed(&curve, &Curve::sigDataChanged);
        curve.read(0);
        return changed.wait(2000);
    }

    QHash<int, Parameter> parameters;
    QSet<QString> unanswered;

private:
    QByteArray answer(const QString& request)
    {
        if (unanswered.contains(request))
            return QByteArray();
        static const QRegularExpression pinfo(QStringLiteral("^PINFO (\\d+)$"));
        static const QRegularExpression read(QStringLiteral("^PAR (\\d+)$"));
        static const QRegularExpression write(QStringLiteral("^PAR (\\d+), (-?\\d+)$"));
        QRegularExpressionMatch match;
        if ((match = pinfo.match(request)).hasMatch()) {
            const int number = match.captured(1).toInt();
            if (!parameters.contains(number))
                return QByteArray();
            const Parameter& p = parameters[number];
            return ok(QStringLiteral("PINFO %1,\"P%1\",\"RW\",%2,%3,%4")
                          .arg(number).arg(p.minimum).arg(p.maximum).arg(p.value));
        }
        if ((match = read.match(request)).hasMatch()) {
            const int number = match.captured(1).toInt();
            return ok(QStringLiteral("PAR %1, %2").arg(number).arg(parameters[number].value));
        }
        if ((match = write.match(request)).hasMatch()) {
            const int number = match.captured(1).toInt();
            parameters[number].value = match.captured(2).toInt();
            return ok(QStringLiteral("PAR %1, %2").arg(number).arg(parameters[number].value));
        }
        if (request == QLatin1String("CINFO 0"))
            return ok(QStringLiteral("CINFO 0,\"Test\",2"));
        if (request == QLatin1String("DIPC 0") && !curveAnswer.isEmpty())
            return ok(curveAnswer);
        return QByteArray();
    }

    QString curveAnswer;
};

#endif
