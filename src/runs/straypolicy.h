#ifndef STRAYPOLICY_H
#define STRAYPOLICY_H

#include <QtContainerFwd>
#include <QtGlobal>

#include <functional>

class Device;
class QObject;

// How every run treats an answer that is not the one it asked for: a late
// answer to an earlier request, or one garbled on the way (the line has no
// checksum). Such a stray is never taken for data; the request goes out
// again once the line is quiet, a few times at most. A run keeps one for
// the request it has under way.
class StrayPolicy
{
public:
    // Strays taken for one request before the run gives up.
    static constexpr int maxStrays = 5;
    // Readings of one value that may disagree before a confirmed reading
    // gives up on two alike.
    static constexpr int maxReadings = 8;

    // How long a request waits after a stray before it goes out again. A
    // stray means that more may be on their way (an answer sent twice,
    // answers to requests repeated after a time-out); asked again at once,
    // each would draw another answer and the line would fall further
    // behind, while asked once the line is quiet the strays arrive while
    // nothing waits and are dropped.
    static int quietTime(const Device* device);

    // Whether the latest of the readings of one value settles it: two alike
    // while all are alike; three once two differed, since the line is then
    // damaging answers on the way. A text of few digits (with `fewDigits`,
    // such as the firmware version) takes three always: the same digit
    // changed the same way twice is not rare there.
    static bool settled(const QStringList& readings, bool fewDigits);

    // The asking again goes with `owner`.
    StrayPolicy(QObject* owner, const Device* device);

    // A new request: its strays are counted from none, and a request that
    // waited to go out again is dropped.
    void newRequest();
    // The run stopped or moved on: a request that waited to go out again
    // is dropped.
    void drop();
    // Counts a stray for the request under way; false once there were too
    // many, when the run gives up.
    bool count();
    // Counts a stray and has `askAgain` run once the line is quiet, unless
    // a new request or a drop comes first; false, with nothing asked, once
    // there were too many.
    bool askAgainLater(const std::function<void()>& askAgain);

private:
    QObject* owner;
    const Device* device;
    int strays = 0;
    // Counts the requests, so that one asked again after the quiet time is
    // not sent once the run has asked something else or stopped.
    quint64 generation = 0;
};

#endif
