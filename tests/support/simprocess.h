#ifndef SIMPROCESS_H
#define SIMPROCESS_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <csignal>

class QProcess;

// The unit simulator (the program named by ULVARIS_SIM) as a child process:
// started with the given options, it tells the pseudo-terminal to open.
// Each one reports a serial number of its own unless the options name one,
// so that the units of one run, and of test programs run side by side, keep
// their snapshots and exports apart.
class SimProcess : public QObject
{
    Q_OBJECT

public:
    explicit SimProcess(QObject* parent = nullptr);
    ~SimProcess() override;

    static QString program();

    // Waits for the port path, the simulator's first line of output.
    bool start(const QStringList& arguments = {}, int timeoutMs = 10000);
    QString portName() const { return port; }
    // The --serial value it was started with.
    QString serialNumber() const { return serial; }
    bool isRunning() const;
    qint64 processId() const;

    // Sends the signal and waits for the end; true when the simulator
    // ended on its own with exit code 0.
    bool stop(int signalNumber = SIGTERM, int timeoutMs = 5000);

    // Everything the simulator wrote to standard error so far (the traffic
    // log with --verbose).
    QByteArray errorOutput() const { return errors; }

private:
    QProcess* process;
    QString port;
    QString serial;
    QByteArray errors;
};

#endif
