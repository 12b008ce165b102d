#ifndef IMPORTRUN_H
#define IMPORTRUN_H

#include "runs/writerun.h"

// Writes a configuration file into the unit (Device::importConfiguration).
// The file is checked as a whole first, so that a fault late in it cannot
// leave the unit half old, half new.
class ImportRun : public WriteRun
{
    Q_OBJECT

public:
    ImportRun(Device* device, const QString& fileName, QObject* parent = nullptr);

protected:
    void begin() override;

private:
    QString fileName;
};

#endif
