#include "linkfaults.h"

#include <QVector>

LinkFaults::LinkFaults(const Rates& rates, quint32 seed)
    : rates(rates)
    , random(seed)
{
}

LinkFaults::Fault LinkFaults::next()
{
    const double draw = random.generateDouble();
    if (draw < rates.drop)
        return Fault::Drop;
    if (draw < rates.drop + rates.nak)
        return Fault::Nak;
    if (draw < rates.drop + rates.nak + rates.garbage)
        return Fault::Garbage;
    return Fault::None;
}

QByteArray LinkFaults::corrupt(const QByteArray& line)
{
    QVector<int> candidates;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (!quoted)
            candidates.append(i);
    }
    QByteArray result = line;
    if (candidates.isEmpty())
        return result + '?';
    result[candidates.at(random.bounded(int(candidates.size())))] = '?';
    return result;
}

QList<QByteArray> LinkFaults::pieces(const QByteArray& bytes)
{
    if (!rates.split || bytes.size() < 2)
        return {bytes};
    QList<QByteArray> result;
    int start = 0;
    while (start < bytes.size()) {
        const int left = bytes.size() - start;
        const int length = 1 + random.bounded(qMin(left, 12));
        result.append(bytes.mid(start, length));
        start += length;
    }
    return result;
}
