#ifndef CMDCINFO_H
#define CMDCINFO_H

#include "link/command.h"

// Reads the name and length of one curve ("CINFO i").
class CmdCinfo : public Command
{
    Q_OBJECT

public:
    explicit CmdCinfo(Device* device);

    void read(int index);
    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    void sigCinfoRead(const QString& name, int length);
};

#endif
