#ifndef SIMULATOR_H
#define SIMULATOR_H

#include "linkfaults.h"
#include "simunit.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>

struct Options;
class PtyPort;
class QTimer;

// Puts the unit on the line: takes requests from the port, lets the unit's
// time run, and writes each answer framed with ACK or NAK, after the
// latency and through the line faults of the options. With a mirror file it
// keeps a copy of what the unit remembers there, for whoever checks what a
// program made of the unit.
class Simulator : public QObject
{
    Q_OBJECT

public:
    explicit Simulator(const Options& options, QObject* parent = nullptr);

    bool start(QString* error);
    QString portPath() const;

private:
    struct Request
    {
        QByteArray line;
        qint64 dueMs = 0;
    };

    void sltLineReceived(const QByteArray& line);
    void sltAnswerDue();
    void respond(const QByteArray& request);
    QByteArray otherNumbered(const QByteArray& request, const QByteArray& line);
    QByteArray leftover();
    bool mirror(QString* error);
    void send(const QByteArray& frame);

    SimUnit unit;
    LinkFaults faults;
    PtyPort* port;
    QTimer* timer;
    QElapsedTimer clock;
    qint64 unitTimeMs = 0;
    int latencyMs = 0;
    int lateMs = 0;
    bool withLeftover = false;
    QString stateFile;
    QString mirrorFile;
    QQueue<Request> waiting;
};

#endif
