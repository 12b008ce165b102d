#include "openlink.h"

#include "device/device.h"
#include "models/curve.h"

#include <QSignalSpy>

bool openAnswered(Device& device, const QString& portName, int timeoutMs)
{
    QSignalSpy configured(&device, &Device::sigConfigurationChanged);
    return device.open(portName) && configured.wait(timeoutMs);
}

std::optional<UnitConfiguration> readUnit(Device& device, int timeoutMs)
{
    std::optional<UnitConfiguration> result;
    const QMetaObject::Connection read = QObject::connect(&device, &Device::sigConfigurationRead,
        [&result](const UnitConfiguration& unit) { result = unit; });
    QSignalSpy finished(&device, &Device::sigImportExportFinished);
    device.readConfiguration();
    finished.wait(timeoutMs);
    QObject::disconnect(read);
    return result;
}

bool readCurve(Curve& curve, int index, int timeoutMs)
{
    QSignalSpy changed(&curve, &Curve::sigDataChanged);
    curve.read(index);
    return changed.wait(timeoutMs);
}
