#ifndef CMDCINFOCOUNT_H
#define CMDCINFOCOUNT_H

#include "link/command.h"

// Reads how many curves the unit holds ("CINFO").
class CmdCinfoCount : public Command
{
    Q_OBJECT

public:
    explicit CmdCinfoCount(Device* device);

    void read();
    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    void sigCinfoCountRead(int count);
};

#endif
