#ifndef LINKFAULTS_H
#define LINKFAULTS_H

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

// What a poor serial line does to a request and its answer, drawn from a
// seeded generator so that a run can be repeated.
class LinkFaults
{
public:
    enum class Fault { None, Drop, Nak, Garbage, Digit, Duplicate, Late, OtherNumber };

    struct Rates
    {
        double drop = 0.0;
        double nak = 0.0;
        double garbage = 0.0;
        double digit = 0.0;
        double duplicate = 0.0;
        double late = 0.0;
        double otherNumber = 0.0;
        bool split = false;

        double total() const { return drop + nak + garbage + digit + duplicate + late + otherNumber; }
    };

    LinkFaults(const Rates& rates, quint32 seed);

    // At most one fault per request, so that each rate is the share of
    // requests that suffer it however many others are set.
    Fault next();
    // Replaces one character outside the quoted texts with one that no
    // answer carries there, so that the line no longer reads as an answer.
    QByteArray corrupt(const QByteArray& line);
    // Replaces one decimal digit, wherever it stands, with another one: the
    // line still reads as an answer, only with a wrong value. A line without
    // digits stays as it is.
    QByteArray changeDigit(const QByteArray& line);
    // A parameter number next to `number` among `count` parameters.
    int neighbour(int number, int count);
    // 0 to bound - 1, for the simulator's other choices, from the same seed.
    int pick(int bound);
    // The bytes as the pieces they are written in: random cuts when
    // splitting, otherwise one piece.
    QList<QByteArray> pieces(const QByteArray& bytes);

private:
    Rates rates;
    QRandomGenerator random;
};

#endif
