#ifndef SAMPLER_H
#define SAMPLER_H

#include "runs/sample.h"
#include "unit/parameterinfo.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QVector>

class CmdPar;
class CmdPinfo;
class Curve;
class Device;

// Reads live values of the unit over and over, as fast as the line allows:
// one request of its own at a time, the channels in turn, the next request
// sent as the answer arrives. Each channel's description (its unit and
// scale) is read first. An answer becomes a sample only when it names the
// channel asked for; one about another number (late, or garbled on the
// way) is asked again, a few times in a row at most.
class Sampler : public QObject
{
    Q_OBJECT

public:
    explicit Sampler(Device* device, QObject* parent = nullptr);

    // Takes effect at the next start().
    void setChannels(const QVector<int>& numbers);
    const QVector<int>& channels() const { return numbers; }
    // Converts millimetre channels with the curve the unit measures with;
    // without one they scale as the unit describes them.
    void setCurve(Curve* curve);

    void start();
    // An answer still under way is ignored when it comes.
    void stop();
    bool isRunning() const { return running; }
    // Valid once sigReady() went out.
    ParameterInfo description(int number) const { return descriptions.value(number); }

signals:
    // Every channel's description is read; samples follow.
    void sigReady();
    void sigSample(const Sample& sample);
    // Sampling stopped for good: the link went, the unit refused or never
    // answered a request, or it kept answering about other numbers.
    void sigFailed(const QString& reason);

private:
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int number, int value);
    void sltRefused(const QString& line);
    void askNext();
    void ask();
    void giveUp(const QString& reason);

    Device* device;
    CmdPinfo* pinfoCommand;
    CmdPar* parCommand;
    Curve* curve = nullptr;
    QVector<int> numbers;
    QMap<int, ParameterInfo> descriptions;
    QElapsedTimer clock;
    bool running = false;
    // Whether the request under way is a description's.
    bool describing = false;
    int index = 0;
    int strays = 0;
};

#endif
