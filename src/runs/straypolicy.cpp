/*
 * Holds the rules that decide how long to wait after a stray answer and when repeated readings of
 * one value agree. It also counts strays per request and delays resends. Resends are matched to
 * requests by a generation counter: each new request, drop or resend moves the counter on, which
 * voids a resend that was already waiting.
 */
#include "runs/straypolicy.h"

#include "link/device.h"

#include <QStringList>
#include <QTimer>

int StrayPolicy::quietTime(const Device* device)
{
    // A 1000 ms timeout gives 250 ms; a timeout below 4 ms still gives 1 ms.
    return qMax(1, device->timeoutInterval() / 4);
}

bool StrayPolicy::settled(const QStringList& readings, bool fewDigits)
{
    const QString& latest = readings.last();
    int alike = 0;
    bool differed = false;
    for (const QString& reading : readings) {
        if (reading == latest)
            ++alike;
        else
            differed = true;
    }
    int digits = 0;
    for (const QChar c : latest)
        digits += c.isDigit() ? 1 : 0;
    // For readings "A", "B", "A", "A", three match the latest and one differed, so three are
    // needed and the value is settled. A latest text "1.2" with fewDigits has only 2 digits, so it
    // also needs three.
    return alike >= (differed || (fewDigits && digits < 10) ? 3 : 2);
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
    // A newRequest, drop or later resend moves generation on, and the waiting call then finds a
    // different value and does nothing.
    const quint64 asked = ++generation;
    QTimer::singleShot(quietTime(device), owner, [this, asked, askAgain] {
        if (asked == generation)
            askAgain();
    });
    return true;
}
