/*
 * Device is a thin front for DevicePrivate, which holds the port, the command queue and the export
 * and import runs; every call here forwards to it or reads its fields.
 */
#include "device.h"
#include "deviceprivate.h"

#include <QSerialPort>
#include <QSerialPortInfo>

Device::Device(QObject* parent)
    : QObject(parent)
    , d(new DevicePrivate(this))
{
    // Registered so that a Config can be carried by queued signal connections.
    qRegisterMetaType<Device::Config>("Device::Config");
}

Device::~Device()
{
    d->deleteLater();
}

bool Device::open(const QSerialPortInfo& port)
{
    // The system location is preferred; an empty one falls back to the bare port name.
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
    return d->port->isOpen();
}

void Device::enqueue(Command* command)
{
    d->enqueue(command);
}

int Device::queueLength() const
{
    return d->queue.size();
}

void Device::exportConfiguration(const QString& fileName)
{
    d->exportConfiguration(fileName);
}

void Device::importConfiguration(const QString& fileName)
{
    d->importConfiguration(fileName);
}

void Device::setMessageHandler(MessageHandler handler)
{
    d->setMessageHandler(std::move(handler));
}

void Device::setTimeoutEnabled(bool enabled)
{
    d->setTimeoutEnabled(enabled);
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
    return static_cast<Config>(d->config);
}

double Device::outputFactor() const
{
    // Full scale: a raw 65535 gives 10.0 in Voltage10 and 22.0 in every other configuration.
    return d->config == Voltage10 ? 10.0 / 65535.0 : 22.0 / 65535.0;
}
