#ifndef TIMESCALE_H
#define TIMESCALE_H

// How a time axis of a given length is labelled: in seconds for a short
// window, in minutes up to two hours and in hours beyond, so that an hour
// reads "-60" minutes instead of "-3600" seconds. The step between labels
// is 1, 2 or 5 times a power of ten of that unit, the smallest that gives
// at most six steps over the window.
class TimeScale
{
public:
    enum Unit { Seconds, Minutes, Hours };

    // For a window of `seconds` (a zoom may make it a fraction of one).
    static TimeScale forWindow(double seconds);

    Unit unit() const { return shownUnit; }
    // Seconds in one of the unit.
    double divisor() const;
    // Between two labels, in the unit.
    double step() const { return labelStep; }
    // Between two labels, in seconds.
    double stepSeconds() const { return labelStep * divisor(); }
    // Enough to tell two labels apart: 0 for a whole step, 1 for 0.5.
    int decimals() const { return places; }

private:
    Unit shownUnit = Seconds;
    double labelStep = 1.0;
    int places = 0;
};

#endif
