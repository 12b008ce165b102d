#ifndef SAMPLER_H
#define SAMPLER_H

#include "link/commandgroup.h"
#include "runs/run.h"
#include "runs/sample.h"
#include "runs/straypolicy.h"
#include "unit/parameterinfo.h"

#include <QElapsedTimer>
#include <QMap>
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
// way) is a stray, and the request goes out again once the line is quiet,
// a few times in a row at most (StrayPolicy).
//
// A run with no end of its own: its owner stops it when it has read enough,
// which ends it as succeeded, since reading until then is all it is for.
// It ends by itself, failed, when the link goes or the unit stops answering
// (CutOff), refuses a request (Refused) or keeps answering about other
// numbers (BadAnswers).
// A sampler runs once; reading again takes a new one.
class Sampler : public Run
{
    Q_OBJECT

public:
    explicit Sampler(Device* device, QObject* parent = nullptr);

    // Set before start().
    void setChannels(const QVector<int>& numbers);
    const QVector<int>& channels() const { return numbers; }
    // Converts millimetre channels with the curve the unit measures with;
    // without one they scale as the unit describes them.
    void setCurve(Curve* curve);

    void start();
    // An answer still under way is ignored when it comes.
    void stop();
    bool isRunning() const { return started && !isFinished(); }
    // Valid once sigReady() went out, and after the run ended.
    ParameterInfo description(int number) const { return descriptions.value(number); }

signals:
    // Every channel's description is read; samples follow.
    void sigReady();
    void sigSample(const Sample& sample);

private:
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int number, int value);
    void sltRefused(const QString& line);
    void askNext();
    void ask();
    void send();
    void stray();
    void end(Result result, const QString& reason = QString());

    Device* device;
    // The device owns them, and may go first.
    CommandGroup commands;
    CmdPinfo* pinfoCommand;
    CmdPar* parCommand;
    Curve* curve = nullptr;
    QVector<int> numbers;
    QMap<int, ParameterInfo> descriptions;
    QElapsedTimer clock;
    bool started = false;
    // Whether the request under way is a description's.
    bool describing = false;
    int index = 0;
    StrayPolicy strays;
};

#endif
