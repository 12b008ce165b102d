// Random bytes as the unit's side of the line, while the device waits with a
// queue holding every kind of command and, for some inputs, an export.
//
// Input: the first byte chooses the set-up, the rest is received data. The
// bytes 0xFE and 0xFF never occur in UTF-8 text: 0xFF ends a read (what
// follows arrives as the next chunk) and 0xFE lets the answer time-out
// expire at that point.
//
// One pseudo-terminal and one open link serve the whole run: opening a
// serial port takes a lock file and dozens of ioctls, which cost more than
// an input itself. After each input the link is put back as an opening
// leaves it (DevicePrivate::reset), with every command idle, and the models
// that an input uses are made for it, so that an input that crashes does so
// again on its own.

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
#include "link/command.h"
#include "link/device.h"
#include "link/deviceprivate.h"
#include "models/curve.h"
#include "models/parametermodel.h"
#include "models/sensormodel.h"
#include "models/temperaturecurvemodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QSerialPort>
#include <QSet>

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
        // An export opens its file as it starts and drops it when cut off:
        // in memory where the system offers it, not on the disk.
        const QFileInfo shared(QStringLiteral("/dev/shm"));
        exportPath = (shared.isDir() && shared.isWritable() ? shared.filePath() : QDir::tempPath())
            + QStringLiteral("/ulvaris-fuzz-export.xml");

        d = device.findChild<DevicePrivate*>();
        initialConfig = d->config;
        // Looked up once: by name it would be looked up at every 0xFE.
        timeout = d->metaObject()->method(d->metaObject()->indexOfSlot("sltTimerTimeout()"));
        if (!timeout.isValid())
            std::abort();
        any = new CmdAny(&device);
        par = new CmdPar(&device);
        pinfo = new CmdPinfo(&device);
        parCount = new CmdParCount(&device);
        cinfo = new CmdCinfo(&device);
        cinfoCount = new CmdCinfoCount(&device);
        curveCommand = new CmdCurve(&device);
        tcs = new CmdTcs(&device);
        version = new CmdVersion(&device);
        const QObjectList children = device.children();
        lasting = QSet<QObject*>(children.begin(), children.end());

        if (!device.open(path))
            std::abort();
    }

    // The link as an opening leaves it: end() put it back, or the input
    // before closed it and it opens again.
    void begin()
    {
        if (!device.isOpen()) {
            if (!device.open(path))
                std::abort();
        }
    }

    void end()
    {
        // An answer time-out expires only where the input says so; one
        // expiring while the events below run would depend on the speed
        // of the machine.
        d->timer.stop();
        // The requests are dropped rather than written out: nobody reads
        // them, and each write to the pseudo-terminal wakes a kernel thread
        // to pass the bytes on, which took longer than the port's buffer
        // being made anew for the next input.
        if (d->port->isOpen())
            d->port->clear(QSerialPort::Output);
        // Runs what the input left for the event loop.
        QCoreApplication::processEvents();
        // Every command idle before the models' commands go.
        d->reset();
        d->config = initialConfig;
        dropModels();
        drain();
    }

    // Made only for the inputs that use them, and new for each: they keep
    // what they were last told.
    void makeModels()
    {
        curve = new Curve(&device);
        parameters = new ParameterModel(&device);
        sensors = new SensorModel(&device, &device);
        temperatures = new TemperatureCurveModel(&device, &device);
    }

    void dropModels()
    {
        delete curve;
        curve = nullptr;
        // The lasting objects stay, so a count like theirs means no others.
        if (device.children().size() == lasting.size())
            return;
        // The models with their commands, which are the device's children.
        QList<QPointer<QObject>> added;
        for (QObject* child : device.children()) {
            if (!lasting.contains(child))
                added.append(child);
        }
        for (const QPointer<QObject>& child : qAsConst(added))
            delete child.data();
    }

    void drain()
    {
        char buffer[16384];
        while (::read(master, buffer, sizeof buffer) > 0) {
        }
    }

    int master = -1;
    int slave = -1;
    QString path;
    QString exportPath;
    Device device;
    DevicePrivate* d = nullptr;
    QMetaMethod timeout;
    int initialConfig = 0;
    CmdAny* any;
    CmdPar* par;
    CmdPinfo* pinfo;
    CmdParCount* parCount;
    CmdCinfo* cinfo;
    CmdCinfoCount* cinfoCount;
    CmdCurve* curveCommand;
    CmdTcs* tcs;
    CmdVersion* version;
    Curve* curve = nullptr;
    ParameterModel* parameters = nullptr;
    SensorModel* sensors = nullptr;
    TemperatureCurveModel* temperatures = nullptr;
    // The device's own commands and runs, and the commands above.
    QSet<QObject*> lasting;
};

Setup* setup = nullptr;

// Chosen by the first input byte.
enum Flag : uint8_t {
    Export = 0x01,
    // What the calibration page does on a give-up: close the link from
    // inside the device's own signal. Four bits, so that few inputs close
    // the link: the opening that the next input needs takes the port's lock
    // file and dozens of system calls, and costs as much as a few inputs.
    CloseOnTimeout = 0x72,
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

    s.begin();

    QMetaObject::Connection closer;
    if ((flags & CloseOnTimeout) == CloseOnTimeout)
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
        s.makeModels();
        s.curve->read(1);
        s.parameters->reload();
        s.sensors->reload();
        s.temperatures->load();
    }
    if (flags & Export)
        s.device.exportConfiguration(s.exportPath);

    // Each chunk is handed over where it lies in the input, without a copy
    // or even a byte array around it.
    const char* const bytes = reinterpret_cast<const char*>(data);
    size_t start = 1;
    for (size_t i = 1; i <= size; ++i) {
        if (i < size && data[i] != 0xFF && data[i] != 0xFE)
            continue;
        if (i > start)
            s.d->receive(bytes + start, int(i - start));
        start = i + 1;
        if (i < size && data[i] == 0xFE)
            s.timeout.invoke(s.d);
    }

    QObject::disconnect(closer);
    s.end();
    return 0;
}
