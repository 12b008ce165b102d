#include "runs/saverun.h"

#include "commands/cmdany.h"
#include "unit/requesteffect.h"

SaveRun::SaveRun(Device* device, QObject* parent)
    : RequestRun(device, parent)
    // The device owns the commands: one may still wait in its queue when
    // the run is gone, and goes once it leaves it.
    , command(commands.add(new CmdAny(device)))
{
    connect(command, &CmdAny::sigResponse, this, &SaveRun::sltAnswer);
}

void SaveRun::start()
{
    if (!linkOpen())
        return;
    emit sigProgress(0, 1);
    ask(command, [this] { command->send(QStringLiteral("SAVE 1\n")); });
}

void SaveRun::sltAnswer(const QString& answer)
{
    if (!waitsFor(command))
        return;
    if (command->failed()) {
        commandFailed();
        return;
    }
    if (RequestEffect::of(command->request(), answer) != RequestEffect::Save) {
        stray();
        return;
    }
    answered();
    emit sigProgress(1, 1);
    finish(Result::Succeeded);
}
