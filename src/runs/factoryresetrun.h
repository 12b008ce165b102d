#ifndef FACTORYRESETRUN_H
#define FACTORYRESETRUN_H

#include "runs/requestrun.h"
#include "unit/configuration.h"

class CmdAny;
class Snapshots;

// Resets the unit's settings to the factory's (its curves stay). The unit's
// configuration as read before is kept as a snapshot first, so that the
// reset can be undone; when it cannot be kept, the request is never sent.
class FactoryResetRun : public RequestRun
{
    Q_OBJECT

public:
    // `unit` is the unit as read just before; `snapshots` may be null: then
    // no snapshot is kept.
    FactoryResetRun(Device* device, const UnitConfiguration& unit, Snapshots* snapshots, QObject* parent = nullptr);

    void start();
    // The snapshot kept before the reset; empty when none was.
    QString snapshotPath() const { return kept; }

private:
    void sltAnswer(const QString& answer);

    CmdAny* command;
    UnitConfiguration unit;
    Snapshots* snapshots;
    QString kept;
};

#endif
