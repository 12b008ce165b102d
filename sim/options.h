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
    quint32 seed = 0;
    LinkFaults::Rates faults;
    bool verbose = false;

    // On failure `message` holds the text to show, and `exitCode` says
    // whether that is help (0) or an error (1).
    bool parse(const QStringList& arguments, QString* message, int* exitCode);
};

#endif
