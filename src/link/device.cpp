/*
 * Gives the unit link a public face whose methods each hand over to DevicePrivate, the child
 * object that holds the port, the command queue, the statistics and the transfer slot that runs
 * exports, imports, reads and writes. Queries read that state directly, and run starts go to the
 * transfer slot, which reports back through Device's signals.
 */
#include "link/device.h"

#include "link/deviceprivate.h"
#include "link/networkport.h"
#include "runs/transferslot.h"
#include "unit/parameterinfo.h"

#include <QSerialPort>
#include <QSerialPortInfo>

Device::Device(QObject* parent)
    : QObject(parent)
    , d(new DevicePrivate(this))
{
    // Registered under these qualified names so that signals whose signatures spell them this way
    // can pass them through queued connections.
    qRegisterMetaType<Device::Config>("Device::Config");
    qRegisterMetaType<Device::TransferResult>("Device::TransferResult");
    qRegisterMetaType<Device::MessageLevel>("Device::MessageLevel");
    qRegisterMetaType<UnitConfiguration>("UnitConfiguration");
}

Device::~Device()
{
    d->deleteLater();
}

bool Device::open(const QSerialPortInfo& port)
{
    // The system location is the path to open; the bare port name serves only when the enumeration
    // gave none.
    return open(port.systemLocation().isEmpty() ? port.portName() : port.systemLocation());
}

bool Device::open(const QString& portName)
{
    return d->open(portName);
}

void Device::close()
{
    d->close();
}

bool Device::isOpen() const
{
    return d->io->isOpen();
}

bool Device::isOpening() const
{
    // Only a device server's connection has an opening phase; a serial port is open or closed as
    // soon as open() returns.
    return d->io == d->networkPort && d->networkPort->isOpening();
}

void Device::enqueue(Command* command)
{
    d->enqueue(command);
}

QString Device::portName() const
{
    return d->portName;
}

QString Device::errorString() const
{
    // A serial port's failed open() keeps its own text, which names the device path or says the
    // port is held; every other error comes from the active port.
    if (d->io == d->port && !d->openError.isEmpty())
        return d->openError;
    return d->io->errorString();
}

const Device::LinkStatistics& Device::statistics() const
{
    return d->statistics;
}

int Device::queueLength() const
{
    // Includes the head command whose answer is awaited, since it leaves the queue only once it is
    // answered, given up or cleared.
    return d->queue.size();
}

void Device::exportConfiguration(const QString& fileName, Reading reading)
{
    d->transfer->exportTo(fileName, reading == Reading::Confirmed);
}

void Device::importConfiguration(const QString& fileName)
{
    d->transfer->importFrom(fileName);
}

ReadRun* Device::readConfiguration(QObject* owner)
{
    return d->transfer->read(owner);
}

WriteRun* Device::writeConfiguration(const Configuration& configuration, QObject* owner)
{
    return d->transfer->write(configuration, owner);
}

bool Device::isTransferRunning() const
{
    return d->transfer->isRunning();
}

bool Device::isWritingConfiguration() const
{
    return d->transfer->isWriting();
}

bool Device::hasUnsavedChanges() const
{
    return d->unsaved;
}

void Device::setTimeoutEnabled(bool enabled)
{
    d->setTimeoutEnabled(enabled);
}

void Device::setTimeoutInterval(int milliseconds)
{
    d->setTimeoutInterval(milliseconds);
}

int Device::timeoutInterval() const
{
    return d->timeoutInterval;
}

void Device::setAccessLevel(int level)
{
    d->accessLevel = level;
}

int Device::accessLevel() const
{
    return d->accessLevel;
}

Device::Config Device::config() const
{
    // The raw value is kept as an int, so values beyond the three enumerators pass through
    // unchanged.
    return static_cast<Config>(d->config);
}

double Device::outputFactor() const
{
    return ParameterInfo::outputFactor(d->config);
}
