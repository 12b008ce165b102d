#include "runs/straypolicy.h"

#include "link/device.h"

#include <QTimer>

int StrayPolicy::quietTime(const Device* device)
{
    return qMax(1, device->timeoutInterval() / 4);
}

StrayPolicy::StrayPolicy(QObject* asker, const Device* link)
    : owner(asker)
    , device(link)
{
}

void StrayPolicy::newRequest()
{
    strays = 0;
    ++generation;
}

void StrayPolicy::drop()
{
    ++generation;
}

bool StrayPolicy::count()
{
    return ++strays <= maxStrays;
}

bool StrayPolicy::askAgainLater(const std::function<void()>& askAgain)
{
    if (!count())
        return false;
    const quint64 asked = ++generation;
    QTimer::singleShot(quietTime(device), owner, [this, asked, askAgain] {
        if (asked == generation)
            askAgain();
    });
    return true;
}
