/*
 * Declares the command whose read() sends the request and whose processCaptures turns the answer
 * into sigVersnRead.
 */
#ifndef CMDVERSION_H
#define CMDVERSION_H

#include "link/command.h"

// Reads the unit's firmware version ("VERSN").
class CmdVersion : public Command
{
    Q_OBJECT

public:
    explicit CmdVersion(Device* device);

    void read();
    void processCaptures(const QRegularExpressionMatch& answer) override;

signals:
    void sigVersnRead(const QString& version);
};

#endif
