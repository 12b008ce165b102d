#ifndef STRAYPOLICY_H
#define STRAYPOLICY_H

class Device;

// How every run treats an answer that is not the one it asked for: a late
// answer to an earlier request, or one garbled on the way (the line has no
// checksum). Such a stray is never taken for data; the request goes out
// again once the line is quiet, a few times at most.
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
};

#endif
