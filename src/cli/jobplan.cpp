#include "cli/jobplan.h"

QVector<JobPlan::Step> JobPlan::steps(const CliOptions& options)
{
    using Command = CliOptions::Command;
    // The unit stores what an import or a restore wrote only when told to.
    const QVector<Step> saving = options.save ? QVector<Step>{Step::Snapshot, Step::Save} : QVector<Step>{};
    const QVector<Step> restoring = options.restoresLatest()
        ? QVector<Step>{Step::Read, Step::ChooseSnapshot, Step::Import}
        : QVector<Step>{Step::Import};

    switch (options.command) {
    // Who the unit is, not its whole configuration: the record names it as
    // a reading would.
    case Command::Info:
        return {Step::Identify, Step::Info};
    case Command::Export:
        return {Step::Read, Step::Export};
    case Command::Verify:
        return {Step::Read, Step::Compare};
    case Command::Import:
        return QVector<Step>{Step::Import} + saving;
    case Command::Restore:
        return restoring + saving;
    case Command::Get:
        return {Step::Get};
    // The values are checked against the whole reading's descriptions, as
    // an import's rows are, and the reading is the snapshot kept before the
    // writes.
    case Command::Set:
        return {Step::Read, Step::CheckValues, Step::Snapshot, Step::Set};
    case Command::Save:
        return {Step::Read, Step::Snapshot, Step::Save};
    case Command::Defaults:
        return {Step::Read, Step::FactoryReset};
    // The identity tells which curve the unit measures with.
    case Command::Measure:
        return {Step::Identify, Step::Measure};
    case Command::Ports:
    case Command::Diff:
    case Command::History:
        break;
    }
    return {};
}
