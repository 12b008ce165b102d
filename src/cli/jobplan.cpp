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
    case Command::Info:
        return {Step::Read, Step::Info};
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
    case Command::Set:
        return {Step::Read, Step::CheckValues, Step::Snapshot, Step::Set};
    case Command::Save:
        return {Step::Read, Step::Snapshot, Step::Save};
    case Command::Defaults:
        return {Step::Read, Step::FactoryReset};
    case Command::Measure:
        return {Step::Read, Step::Measure};
    case Command::Ports:
        break;
    }
    return {};
}
