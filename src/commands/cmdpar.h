#ifndef CMDPAR_H
#define CMDPAR_H

#include "link/command.h"

// Reads or writes the value of one numbered parameter ("PAR").
class CmdPar : public Command
{
    Q_OBJECT

public:
    explicit CmdPar(Device* device);

    void read(int number);
    void write(int number, int value);

    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    // A write is answered like a read, with the value now in force.
    void sigParRead(int number, int value);
};

#endif
