#include "runs/factoryresetrun.h"

#include "commands/cmdany.h"
#include "runs/snapshots.h"
#include "unit/answercheck.h"

FactoryResetRun::FactoryResetRun(Device* device, const UnitConfiguration& unit, Snapshots* snapshots, QObject* parent)
    : RequestRun(device, parent)
    // The device owns the commands: one may still wait in its queue when
    // the run is gone, and goes once it leaves it.
    , command(commands.add(new CmdAny(device)))
    , unit(unit)
    , snapshots(snapshots)
{
    connect(command, &CmdAny::sigResponse, this, &FactoryResetRun::sltAnswer);
}

void FactoryResetRun::start()
{
    if (!linkOpen())
        return;
    QString error;
    if (snapshots && !snapshots->save(unit, SnapshotStore::Reason::FactoryReset, &kept, &error)) {
        kept.clear();
        finishLater(Result::FileError, snapshots->failureText(error));
        return;
    }
    emit sigProgress(0, 1);
    ask(command, [this] { command->send(QStringLiteral("DEFLT\n")); });
}

void FactoryResetRun::sltAnswer(const QString& answer)
{
    if (!waitsFor(command))
        return;
    if (command->failed()) {
        commandFailed();
        return;
    }
    // The rule for any line of a configuration; the reset's answer has no
    // shape of its own to check against.
    if (!AnswerCheck::answers(command->request(), answer)) {
        stray();
        return;
    }
    answered();
    emit sigProgress(1, 1);
    finish(Result::Succeeded);
}
