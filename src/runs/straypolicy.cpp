#include "runs/straypolicy.h"

#include "link/device.h"

#include <QtGlobal>

int StrayPolicy::quietTime(const Device* device)
{
    return qMax(1, device->timeoutInterval() / 4);
}
