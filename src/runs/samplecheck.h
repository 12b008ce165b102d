#ifndef SAMPLECHECK_H
#define SAMPLECHECK_H

#include "runs/sample.h"
#include "unit/readingcheck.h"

#include <QMap>
#include <QQueue>
#include <QVector>

// Tells garbled live samples from real ones (ReadingCheck) for every
// channel read, each channel judged by its own neighbours only: channels
// read in turn share no scale, and a distance beside a temperature would
// make every step look large. A sample waits until a later one of its
// channel decides it.
class SampleCheck
{
public:
    struct Decided
    {
        Sample sample;
        // False for a sample set aside as garbled on the line.
        bool counts = false;
    };

    // Takes a sample of any channel; hands back those of its channel that
    // are decided now, in the order they came.
    QVector<Decided> add(const Sample& sample);
    // Decides every sample still waiting: channel by channel, each
    // channel's in the order they came.
    QVector<Decided> finish();
    // The channel's samples set aside so far.
    qint64 setAside(int number) const;

private:
    struct Channel
    {
        ReadingCheck check;
        QQueue<Sample> waiting;
        qint64 setAside = 0;
    };

    // Pairs each verdict with its sample: ReadingCheck gives them in the
    // order the readings went in.
    static QVector<Decided> pair(Channel& channel, const QVector<ReadingCheck::Verdict>& verdicts);

    QMap<int, Channel> channels;
};

#endif
