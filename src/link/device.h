#ifndef DEVICE_H
#define DEVICE_H

#include "unit/configuration.h"

#include <QObject>
#include <QString>

class Command;
class DevicePrivate;
class QSerialPortInfo;
class ReadRun;
class WriteRun;

// The program's one link to the unit: owns the port (serial, or a device
// server's connection) and a queue of commands that are transmitted strictly
// one at a time, each answered with ACK or NAK and then one answer line. It
// opens no dialog: what the user needs to know goes out as signals.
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

    // How a configuration export or import ended.
    enum class TransferResult {
        Succeeded,
        // The link closed or the unit stopped answering.
        CutOff,
        // The unit answered a line of the run with NAK at every transmission.
        Refused,
        // The export file cannot be written.
        FileError,
        // The import file cannot be read or is not a whole configuration.
        InvalidFile,
        // No link was open, so nothing was sent.
        NotConnected,
        // Everything was answered, but reading back shows that the unit
        // does not hold what was written.
        Differs,
        // The user chose not to go on; nothing was written.
        Cancelled,
        // The unit's answers did not fit what was asked, however often it
        // was asked again, or two readings of a value never agreed.
        BadAnswers,
        // Another run was under way, so this one never began.
        NotStarted,
        // Every row that differs was left out, so nothing went to the unit.
        NothingWritten
    };
    Q_ENUM(TransferResult)

    enum class MessageLevel {
        Information,
        Critical
    };
    Q_ENUM(MessageLevel)

    // Counts since the link was last opened, for a view of its health.
    struct LinkStatistics
    {
        qint64 transmissions = 0;
        qint64 retransmissions = 0;
        qint64 answers = 0;
        qint64 naks = 0;
        qint64 refusals = 0;
        qint64 timeouts = 0;
        // From the last transmission of a request to its answer; -1 before
        // the first answer.
        int lastRoundTripMs = -1;
    };

    explicit Device(QObject* parent = nullptr);
    ~Device() override;

    bool open(const QSerialPortInfo& port);
    // Takes a port name or a device path, such as a pseudo-terminal's, which
    // the host's port enumeration never lists, or the address of a serial
    // device server: tcp://HOST:PORT for raw TCP (the server set to the
    // unit's line), rfc2217://HOST:PORT for Telnet with COM port control
    // (the line set from here). A serial port opens before open() returns.
    // A server's address only starts opening, as the connection and the
    // line's set-up wait for the server: open() returns true, isOpening()
    // holds, and within three seconds either sigConnectionChanged(true)
    // tells that the link is open, or sigConnectionChanged(false) and
    // sigConnectionLost(reason) that it did not open (errorString() is the
    // reason then). Until it is open nothing is sent. False at once for a
    // serial port that does not open or an address that cannot be one.
    bool open(const QString& portName);
    // Also gives up an opening under way, which then reports nothing.
    void close();
    bool isOpen() const;
    // A device server's connection is being opened.
    bool isOpening() const;
    // The port as it was given to open(), empty before the first.
    QString portName() const;
    // Why the last open() failed, naming the serial port's device path and
    // giving the system's words, or saying that another program holds the
    // port (for a device server, the program's words). Reads well after
    // "cannot open the port: ".
    QString errorString() const;
    const LinkStatistics& statistics() const;

    void enqueue(Command* command);
    int queueLength() const;

    // How often an export reads what goes into its file: once, in the order
    // the unit has always been read, or confirmed by a second reading after
    // that, which a line without a checksum needs to be sure of every digit.
    enum class Reading {
        Once,
        Confirmed
    };
    Q_ENUM(Reading)

    // Run as chains of requests while the event loop goes on; only one run at
    // a time.
    void exportConfiguration(const QString& fileName, Reading reading = Reading::Once);
    void importConfiguration(const QString& fileName);
    // The same runs for callers that tell the user themselves. The run
    // belongs to `owner` (to the caller when null) and reports only to it;
    // sigImportExportFinished and sigMessage stay silent. A read also asks
    // for the firmware version and the unit's own offsets, which an export
    // leaves out, and confirms what it holds by reading it again. A run that
    // cannot start ends as soon as the event loop runs.
    ReadRun* readConfiguration(QObject* owner = nullptr);
    WriteRun* writeConfiguration(const Configuration& configuration, QObject* owner = nullptr);
    bool isTransferRunning() const;
    // An import or a write is putting a configuration into the unit.
    bool isWritingConfiguration() const;
    // The unit answered a change (a setting, a curve, a factory reset) since
    // the link opened or the unit last answered "SAVE 1": it holds values
    // that it forgets when switched off. Kept when the link closes, since
    // the unit may still hold them; cleared by the next opening.
    bool hasUnsavedChanges() const;

    void setTimeoutEnabled(bool enabled);
    // Answer time-out and retransmission period, 1000 ms unless set.
    void setTimeoutInterval(int milliseconds);
    int timeoutInterval() const;
    void setAccessLevel(int level);
    int accessLevel() const;
    Config config() const;
    double outputFactor() const;

signals:
    void sigImportExportRunning(bool running);
    // Requests of the current run answered, out of those it plans to make.
    void sigImportExportProgress(int done, int total);
    // How an export or import ended, after sigImportExportRunning(false);
    // the matching sigMessage follows.
    void sigImportExportFinished(Device::TransferResult result);
    // An import or a write run wrote to the unit (all of it or a part): what the pages show
    // may be out of date. Follows the import's message.
    void sigSettingsChanged();
    void sigConnectionChanged(bool connected);
    // hasUnsavedChanges() changed.
    void sigUnsavedChanged(bool unsaved);
    void sigTimeout(int queueSize);
    // The unit answered every transmission of this request line with NAK;
    // the command failed and the link stays open.
    void sigRefused(const QString& request);
    // The port went away (adapter unplugged, access lost, a device server's
    // connection closed or broken) or a write failed; the link is closed
    // already. `reason` is the system's error text. Also when the opening
    // of a device server's address failed, after sigConnectionChanged(false)
    // though the link never was up; `reason` is errorString() then.
    void sigConnectionLost(const QString& reason);
    void sigAbandonedMessage(const QString& data);
    void sigConfigurationChanged(Device::Config config);
    void sigRawDataRead(const QString& data);
    void sigRawDataWritten(const QString& data);
    // A result or failure of an export or import for the user, translated.
    void sigMessage(Device::MessageLevel level, const QString& title, const QString& text);

private:
    friend class DevicePrivate;
    DevicePrivate* d;
};

#endif
