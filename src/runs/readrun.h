#ifndef READRUN_H
#define READRUN_H

#include "runs/configurationrun.h"
#include "unit/configuration.h"

class UnitReader;

// A confirmed reading of the unit's whole configuration with its firmware
// version (Device::readConfiguration). What it holds was read twice alike.
class ReadRun : public ConfigurationRun
{
    Q_OBJECT

public:
    explicit ReadRun(Device* device, QObject* parent = nullptr);
    ~ReadRun() override;

    // Complete once the run has succeeded.
    const UnitConfiguration& unit() const { return reading; }
    bool owns(const Command* command) const override;

protected:
    // `whole` adds the firmware version and the unit's own offsets;
    // `confirm` reads what the result holds a second time.
    ReadRun(Device* device, bool whole, bool confirm, QObject* parent);

    void begin() override;
    void stopWork() override;
    QString haltTitle() const override;
    QString haltText(Result result, const QString& line) const override;
    // The reading is complete and checked; ends the run.
    virtual void readingDone();

private:
    void sltReaderFinished(bool ok, const QString& error);

    UnitReader* reader;
    bool whole;
    bool confirm;
    UnitConfiguration reading;
};

#endif
