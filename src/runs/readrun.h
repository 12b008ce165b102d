#ifndef READRUN_H
#define READRUN_H

#include "runs/run.h"
#include "unit/configuration.h"

// A confirmed reading of the unit's whole configuration with its firmware
// version (Device::readConfiguration). What it holds was read twice alike.
class ReadRun : public Run
{
    Q_OBJECT

public:
    explicit ReadRun(QObject* parent = nullptr);

    // Complete once the run has succeeded.
    const UnitConfiguration& unit() const { return reading; }

private:
    friend class Transfer;
    UnitConfiguration reading;
};

#endif
