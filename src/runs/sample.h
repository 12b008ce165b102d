#ifndef SAMPLE_H
#define SAMPLE_H

#include <QMetaType>

// One reading of a live value: when it arrived, the unit's raw integer and
// the value in the channel's unit.
struct Sample
{
    int number = 0;
    // Milliseconds since the epoch (UTC), and seconds since the sampler
    // started, on a clock that the system time does not move.
    qint64 utcMs = 0;
    double seconds = 0.0;
    int raw = 0;
    double value = 0.0;
};

Q_DECLARE_METATYPE(Sample)

#endif
