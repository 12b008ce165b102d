#ifndef STOPSIGNALS_H
#define STOPSIGNALS_H

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal, through a pipe that the signal
// handler writes to, so that the event loop can wind down in good order.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    bool install();

signals:
    void sigStop(int signalNumber);

private:
    static void handler(int signalNumber);
    void readPipe();

    static int writeFd;
    int readFd = -1;
    QSocketNotifier* notifier = nullptr;
};

#endif
