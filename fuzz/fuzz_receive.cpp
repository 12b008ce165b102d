// Random bytes as the unit's side of the line, while the device waits with a
// queue holding every kind of command and, for some inputs, an export.
//
// Input: the first byte chooses the set-up, the rest is received data. The
// bytes 0xFE and 0xFF never occur in UTF-8 text: 0xFF ends a read (what
// follows arrives as the next chunk) and 0xFE lets the answer time-out
// expire at that point.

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
#include "link/deviceprivate.h"
#include "models/curve.h"
#include "models/parametermodel.h"
#include "models/sensormodel.h"
#include "models/temperaturecurvemodel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

struct Setup
{
    Setup()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            std::abort();
        termios tio;
        ::tcgetattr(master, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master, TCSANOW, &tio);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        path = QString::fromLocal8Bit(name);

        d = device.findChild<DevicePrivate*>();
        any = new CmdAny(&device);
        par = new CmdPar(&device);
        pinfo = new CmdPinfo(&device);
        parCount = new CmdParCount(&device);
        cinfo = new CmdCinfo(&device);
        cinfoCount = new CmdCinfoCount(&device);
        curveCommand = new CmdCurve(&device);
        tcs = new CmdTcs(&device);
        version = new CmdVersion(&device);
        curve = new Curve(&device);
        parameters = new ParameterModel(&device);
        sensors = new SensorModel(&device);
        temperatures = new TemperatureCurveModel(&device);
    }

    void drain()
    {
        char buffer[4096];
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
    }

    int master = -1;
    int slave = -1;
    QString path;
    Device device;
    DevicePrivate* d = nullptr;
    CmdAny* any;
    CmdPar* par;
    CmdPinfo* pinfo;
    CmdParCount* parCount;
    CmdCinfo* cinfo;
    CmdCinfoCount* cinfoCount;
    CmdCurve* curveCommand;
    CmdTcs* tcs;
    CmdVersion* version;
    Curve* curve;
    ParameterModel* parameters;
    SensorModel* sensors;
    TemperatureCurveModel* temperatures;
};

Setup* setup = nullptr;

// Chosen by the first input byte.
enum Flag : uint8_t {
    Export = 0x01,
    // What the calibration page does on a give-up: close the link from
    // inside the device's own signal.
    CloseOnTimeout = 0x02,
    Models = 0x04,
    Teach = 0x08
};

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialise();
    setup = new Setup;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Setup& s = *setup;
    const uint8_t flags = data[0];

    // A fresh link: the line state of the input before is gone.
    s.device.close();
    s.d->receive(QByteArray("\n"));
    s.d->lineBuffer.clear();
    s.d->linkState = 0;
    if (!s.device.open(s.path))
        std::abort();

    QMetaObject::Connection closer;
    if (flags & CloseOnTimeout)
        closer = QObject::connect(&s.device, &Device::sigTimeout, &s.device, [&s] { s.device.close(); });

    s.any->send(QStringLiteral("VERSN\n"));
    s.par->read(14);
    s.pinfo->read(5);
    s.parCount->read();
    s.cinfo->read(1);
    s.cinfoCount->read();
    s.curveCommand->sltReadCurve(2);
    if (flags & Teach)
        s.curveCommand->sltTeach(1200);
    s.tcs->read();
    s.version->read();
    if (flags & Models) {
        s.curve->read(1);
        s.parameters->reload();
        s.sensors->reload();
        s.temperatures->load();
    }
    if (flags & Export)
        s.device.exportConfiguration(QStringLiteral("/tmp/ulvaris-fuzz-export.xml"));

    QByteArray chunk;
    for (size_t i = 1; i < size; ++i) {
        const char c = char(data[i]);
        if (c == '\xff' || c == '\xfe') {
            s.d->receive(chunk);
            chunk.clear();
            if (c == '\xfe')
                QMetaObject::invokeMethod(s.d, "sltTimerTimeout");
            continue;
        }
        chunk.append(c);
    }
    s.d->receive(chunk);

    QObject::disconnect(closer);
    // Lets the port write out what was requested, so that its buffer does
    // not grow from input to input.
    QCoreApplication::processEvents();
    s.drain();
    return 0;
}
