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
    enum class Fault { None, Drop, Nak, Garbage };

    struct Rates
    {
        double drop = 0.0;
        double nak = 0.0;
        double garbage = 0.0;
        bool split = false;
    };

    LinkFaults(const Rates& rates, quint32 seed);

    // At most one fault per request.
    Fault next();
    // Replaces one character outside the quoted texts with one that no
    // answer carries there, so that the line no longer reads as an answer.
    QByteArray corrupt(const QByteArray& line);
    // The bytes as the pieces they are written in: random cuts when
    // splitting, otherwise one piece.
    QList<QByteArray> pieces(const QByteArray& bytes);

private:
    Rates rates;
    QRandomGenerator random;
};

#endif
