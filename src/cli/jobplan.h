#ifndef JOBPLAN_H
#define JOBPLAN_H

#include "cli/clioptions.h"

#include <QVector>

// What each command of the production program does on a unit, as the runs
// it chains: a step starts once the one before it has succeeded, and a step
// that fails, or finds that the unit differs, ends the unit's job. A new
// action on the unit is a run of src/runs, which the window can use as well,
// and a step here.
namespace JobPlan {

enum class Step {
    // The unit's confirmed reading (ReadRun); it names the unit in the record.
    Read,
    // Only who the unit is (IdentityRun), confirmed as the reading confirms
    // it: firmware, serial number, configured sensor and, for info, the
    // output configuration. It names the unit in the record as the reading
    // would, for the commands that need no more of the unit.
    Identify,
    // The firmware, sensor, output range and serial number.
    Info,
    // The reading into the export file.
    Export,
    // The reading against the file.
    Compare,
    // restore latest: the unit's newest snapshot becomes the file.
    ChooseSnapshot,
    // The file into the unit (ImportSession): compared, a snapshot kept, the
    // rows that differ written and read back.
    Import,
    // set: the values against the unit's descriptions, before a snapshot is
    // kept for values that would be refused.
    CheckValues,
    // The reading kept as a snapshot before the unit changes (an import that
    // wrote has kept its own).
    Snapshot,
    // ParameterSetRun
    Set,
    // SaveRun
    Save,
    // FactoryResetRun, which keeps its snapshot itself.
    FactoryReset,
    // MeasureRun
    Measure,
    // ParameterGetRun
    Get
};

// The steps of the command in `options`, in order.
QVector<Step> steps(const CliOptions& options);

}

#endif
