#ifndef OPTIONS_H
#define OPTIONS_H

#include "linkfaults.h"

#include <QString>
#include <QStringList>

// The command line of the simulator.
struct Options
{
    QString link;
    QString stateFile;
    int baud = 0;
    int latencyMs = 0;
    // How much later than the others a late answer comes.
    int lateMs = 1100;
    // 0: the factory set only.
    int parameters = 0;
    quint32 seed = 0;
    // Below 0: the factory's serial number.
    int serial = -1;
    LinkFaults::Rates faults;
    // Below 0: the target wanders through the range.
    double targetMm = -1.0;
    double noiseMm = 0.0;
    double driftMmPerMinute = 0.0;
    // The port holds bytes of an earlier program's exchange at the start.
    bool leftover = false;
    // Where the unit's remembered state is copied after every change.
    QString mirrorFile;
    bool verbose = false;

    // On failure `message` holds the text to show, and `exitCode` says
    // whether that is help (0) or an error (1).
    bool parse(const QStringList& arguments, QString* message, int* exitCode);
};

#endif
