#ifndef DEVICE_H
#define DEVICE_H

#include <QObject>
#include <QString>

class Command;
class DevicePrivate;
class QSerialPortInfo;

// The program's one link to the unit: owns the serial port and a queue of
// commands that are transmitted strictly one at a time, each answered with
// ACK or NAK and then one answer line.
class Device : public QObject
{
    Q_OBJECT

public:
    // Raw value of the unit's parameter 3. The underlying type is fixed so
    // that values the unit may send beyond these three are stored as they come.
    enum Config : int {
        Voltage10 = 0,
        Current20 = 1,
        Voltage20 = 2
    };
    Q_ENUM(Config)

    explicit Device(QObject* parent = nullptr);
    ~Device() override;

    bool open(const QSerialPortInfo& port);
    // Takes a port name or a device path, such as a pseudo-terminal's, which
    // the host's port enumeration never lists.
    bool open(const QString& portName);
    void close();
    bool isOpen() const;

    void enqueue(Command* command);
    int queueLength() const;

    void setTimeoutEnabled(bool enabled);
    void setAccessLevel(int level);
    int accessLevel() const;
    Config config() const;
    double outputFactor() const;

signals:
    void sigImportExportRunning(bool running);
    void sigConnectionChanged(bool connected);
    void sigTimeout(int queueSize);
    void sigAbandonedMessage(const QString& data);
    void sigConfigurationChanged(Device::Config config);
    void sigRawDataRead(const QString& data);
    void sigRawDataWritten(const QString& data);

private:
    friend class DevicePrivate;
    DevicePrivate* d;
};

#endif
