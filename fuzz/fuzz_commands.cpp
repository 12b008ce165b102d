// Feeds one answer line to every command the program creates, its own and
// those of the models that turn answers into tables and curves.

#include "cmdany.h"
#include "cmdcinfo.h"
#include "cmdcinfocount.h"
#include "cmdcurve.h"
#include "cmdpar.h"
#include "cmdparcount.h"
#include "cmdpinfo.h"
#include "cmdtcs.h"
#include "cmdversion.h"
#include "curve.h"
#include "device.h"
#include "fuzzsupport.h"
#include "parametermodel.h"
#include "sensormodel.h"
#include "temperaturecurvemodel.h"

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
