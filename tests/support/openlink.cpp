#include "openlink.h"

#include "device/device.h"
#include "models/curve.h"

#include <QSignalSpy>

bool openAnswered(Device& device, const QString& portName, int timeoutMs)
{
    QSignalSpy configured(&device, &Device::sigConfigurationChanged);
    return device.open(portName) && configured.wait(timeoutMs);
}

bool readCurve(Curve& curve, int index, int timeoutMs)
{
    QSignalSpy changed(&curve, &Curve::sigDataChanged);
    curve.read(index);
    return changed.wait(timeoutMs);
}
