/*
 * Simulates a poor serial line from one seeded generator; every random choice here draws from it,
 * so a seed repeats a run only while the calls come in the same order.
 */
#include "linkfaults.h"

#include <QVector>

LinkFaults::LinkFaults(const Rates& rates, quint32 seed)
    : rates(rates)
    , random(seed)
{
}

LinkFaults::Fault LinkFaults::next()
{
    // One draw per request, the newer faults after the first three, so that
    // a seed gives the same drops, NAKs and garbled answers as it always has.
    const std::pair<double, Fault> shares[] = {
        {rates.drop, Fault::Drop},
        {rates.nak, Fault::Nak},
        {rates.garbage, Fault::Garbage},
        {rates.digit, Fault::Digit},
        {rates.duplicate, Fault::Duplicate},
        {rates.late, Fault::Late},
        {rates.otherNumber, Fault::OtherNumber},
    };
    const double draw = random.generateDouble();
    double bound = 0.0;
    // Cumulative bounds: with drop 0.1 and nak 0.05, a draw of 0.12 passes 0.1 but falls under
    // 0.15 and gives Nak; a draw at or above the sum of all rates gives None.
    for (const auto& share : shares) {
        bound += share.first;
        if (draw < bound)
            return share.second;
    }
    return Fault::None;
}

QByteArray LinkFaults::corrupt(const QByteArray& line)
{
    QVector<int> candidates;
    // Quote marks flip the state and are never candidates, so neither they nor quoted text change;
    // a line with no candidates gets a '?' appended instead.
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

QByteArray LinkFaults::changeDigit(const QByteArray& line)
{
    QVector<int> digits;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) >= '0' && line.at(i) <= '9')
            digits.append(i);
    }
    QByteArray result = line;
    if (digits.isEmpty())
        return result;
    // A '7' with a draw of 4 becomes (7 + 1 + 4) % 10 = 2.
    const int at = digits.at(random.bounded(int(digits.size())));
    // One to nine steps on, never back to the same digit.
    result[at] = char('0' + (result.at(at) - '0' + 1 + random.bounded(9)) % 10);
    return result;
}

int LinkFaults::neighbour(int number, int count)
{
    // At the edges it steps inward: 0 or less gives 1, count - 1 or more gives count - 2.
    if (number <= 0)
        return 1;
    if (number >= count - 1)
        return count - 2;
    return random.bounded(2) ? number + 1 : number - 1;
}

int LinkFaults::pick(int bound)
{
    return random.bounded(bound);
}

QList<QByteArray> LinkFaults::pieces(const QByteArray& bytes)
{
    if (!rates.split || bytes.size() < 2)
        return {bytes};
    QList<QByteArray> result;
    int start = 0;
    // Each piece takes one draw and is 1 to 12 bytes long, never more than what is left.
    while (start < bytes.size()) {
        const int left = bytes.size() - start;
        const int length = 1 + random.bounded(qMin(left, 12));
        result.append(bytes.mid(start, length));
        start += length;
    }
    return result;
}
