#ifndef CMDPARCOUNT_H
#define CMDPARCOUNT_H

#include "link/command.h"

// Reads how many parameters the unit has ("PINFO" without an argument).
class CmdParCount : public Command
{
    Q_OBJECT

public:
    explicit CmdParCount(Device* device);

    void read();
    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    void sigParCountRead(int count);
};

#endif
