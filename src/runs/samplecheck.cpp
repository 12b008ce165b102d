/*
 * Keeps one ReadingCheck and one queue of waiting samples per channel number, and pairs each
 * verdict that comes back with the oldest waiting sample of that channel.
 */
#include "runs/samplecheck.h"

QVector<SampleCheck::Decided> SampleCheck::add(const Sample& sample)
{
    // The first sample of a number creates its channel.
    Channel& channel = channels[sample.number];
    channel.waiting.enqueue(sample);
    return pair(channel, channel.check.add(sample.raw));
}

QVector<SampleCheck::Decided> SampleCheck::finish()
{
    QVector<Decided> decided;
    for (Channel& channel : channels)
        decided += pair(channel, channel.check.finish());
    return decided;
}

qint64 SampleCheck::setAside(int number) const
{
    const auto found = channels.constFind(number);
    // A number never seen has set nothing aside.
    return found == channels.constEnd() ? 0 : found->setAside;
}

QVector<SampleCheck::Decided> SampleCheck::pair(Channel& channel, const QVector<ReadingCheck::Verdict>& verdicts)
{
    QVector<Decided> decided;
    decided.reserve(verdicts.size());
    for (const ReadingCheck::Verdict& verdict : verdicts) {
        decided.append({channel.waiting.dequeue(), verdict.counts});
        if (!verdict.counts)
            ++channel.setAside;
    }
    return decided;
}
