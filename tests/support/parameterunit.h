#ifndef PARAMETERUNIT_H
#define PARAMETERUNIT_H

#include <QMap>
#include <QString>

class FakeUnit;

// Plays a unit that keeps numbered parameters: "PAR n" answers the stored
// value, "PAR n, v" stores v and answers it. Other requests get a NAK unless
// answered otherwise on the FakeUnit.
class ParameterUnit
{
public:
    explicit ParameterUnit(FakeUnit& unit);

    QMap<int, int> values;
    // Requests other than PAR go here first; an empty answer means NAK.
    QMap<QString, QString> answers;
    // When set, "PINFO n" that has no entry in `answers` describes a
    // writable parameter from 0 to 65535 holding values[n].
    bool describeValues = false;
};

#endif
