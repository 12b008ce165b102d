#ifndef ANSWERCHECK_H
#define ANSWERCHECK_H

#include <QString>

// Whether a line has the shape of the answer that its request draws. A
// generic command takes any line, and the line has no checksum: a late
// answer to an earlier request, or one that lost a character on the way,
// must not become data. A configuration file's lines are sent as they
// stand, so they too are held to the shapes an export writes.
class AnswerCheck
{
public:
    // A whole curve: the curve answer with this index whose point list holds
    // as many pairs as its point count says.
    static bool isCurve(const QString& line, int index);
    // A temperature curve: one or more pairs.
    static bool isTemperatureCurve(const QString& line);
    // A line of a configuration, answered by `answer`: curve and temperature
    // curve lines draw their own kind of answer, a parameter write the same
    // number; any other line takes whatever comes.
    static bool answers(const QString& request, const QString& answer);
};

#endif
