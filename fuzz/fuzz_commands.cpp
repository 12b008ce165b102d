// Feeds one answer line to every command the program creates, its own and
// those of the models that turn answers into tables and curves.

#include "commands/cmdany.h"
#include "commands/cmdcinfo.h"
#include "commands/cmdcinfocount.h"
#include "commands/cmdcurve.h"
#include "commands/cmdpar.h"
#include "commands/cmdparcount.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdtcs.h"
#include "commands/cmdversion.h"
#include "fuzzsupport.h"
#include "link/device.h"
#include "models/curve.h"
#include "models/parametermodel.h"
#include "models/sensormodel.h"
#include "models/temperaturecurvemodel.h"

#include <QList>

namespace {

struct Setup
{
    Setup()
    {
        // Every kind of command, bare and inside the models that own one.
        new CmdAny(&device);
        new CmdPar(&device);
        new CmdPinfo(&device);
        new CmdParCount(&device);
        new CmdCinfo(&device);
        new CmdCinfoCount(&device);
        new CmdCurve(&device);
        new CmdTcs(&device);
        new CmdVersion(&device);
        new Curve(&device);
        new ParameterModel(&device);
        new SensorModel(&device);
        new TemperatureCurveModel(&device);
        commands = device.findChildren<Command*>();
    }

    Device device;
    QList<Command*> commands;
};

Setup* setup = nullptr;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialise();
    setup = new Setup;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The device hands over lines without their end; anything else is text
    // as decoded from the line.
    const QString line = QString::fromUtf8(fuzzBytes(data, size));
    // Models start empty and commands idle, as after a reconnection, so
    // that no input depends on the ones before it.
    emit setup->device.sigConnectionChanged(false);
    for (Command* command : qAsConst(setup->commands)) {
        if (command->matches(line))
            command->process(line);
        // Also a line that does not match: the command must refuse it.
        command->process(line);
    }
    return 0;
}
