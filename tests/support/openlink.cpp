/*
 * Test helpers that start an asynchronous step on a device or curve and block on its completion
 * signal with a timeout, turning the outcome into a bool or an optional.
 */
#include "openlink.h"

#include "link/device.h"
#include "models/curve.h"
#include "runs/readrun.h"

#include <QSignalSpy>

#include <memory>

bool openAnswered(Device& device, const QString& portName, int timeoutMs)
{
    QSignalSpy configured(&device, &Device::sigConfigurationChanged);
    return device.open(portName) && configured.wait(timeoutMs);
}

std::optional<UnitConfiguration> readUnit(Device& device, int timeoutMs)
{
    std::unique_ptr<ReadRun> run(device.readConfiguration());
    QSignalSpy finished(run.get(), &Run::sigFinished);
    // A run that already finished inside readConfiguration() emitted its signal before the spy
    // existed, so waiting for it would only time out.
    if (!run->isFinished() && !finished.wait(timeoutMs))
        return std::nullopt;
    if (!run->succeeded())
        return std::nullopt;
    return run->unit();
}

bool readCurve(Curve& curve, int index, int timeoutMs)
{
    QSignalSpy changed(&curve, &Curve::sigDataChanged);
    curve.read(index);
    return changed.wait(timeoutMs);
}
