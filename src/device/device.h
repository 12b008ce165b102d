#ifndef DEVICE_H
#define DEVICE_H

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>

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

    // Shows what the device has to tell the user (results and failures of an
    // export or import). The default opens a modal box without parent and
    // with one OK button.
    using MessageHandler = std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;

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

    // Run as chains of requests while the event loop goes on; only one run at
    // a time.
    void exportConfiguration(const QString& fileName);
    void importConfiguration(const QString& fileName);
    // An empty handler restores the default.
    void setMessageHandler(MessageHandler handler);

    void setTimeoutEnabled(bool enabled);
    void setAccessLevel(int level);
    int accessLevel() const;
    Config config() const;
    double outputFactor() const;

signals:
    void sigImportExportRunning(bool running);
    // Requests of the current run answered, out of those it plans to make.
    void sigImportExportProgress(int done, int total);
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
