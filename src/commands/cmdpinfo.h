#ifndef CMDPINFO_H
#define CMDPINFO_H

#include "link/command.h"

class ParameterInfo;

// Reads the description of one parameter ("PINFO n").
class CmdPinfo : public Command
{
    Q_OBJECT

public:
    explicit CmdPinfo(Device* device);

    void read(int number);
    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    // The record is valid only during the call; receivers copy what they need.
    void sigPinfoRead(ParameterInfo& info);
};

#endif
