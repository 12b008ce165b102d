/*
 * Drives a polling loop over one CmdPinfo and one CmdPar. start asks for each channel's
 * description in turn, and sltPinfoRead stores it with the curve and moves on. After the last
 * description it emits sigReady and switches to values, which sltParRead turns into timestamped
 * samples while askNext cycles through the channels. `index` and `describing` name the request
 * under way, and every answer is checked against them. Once running, every ending goes through
 * end.
 */
#include "runs/sampler.h"

#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "link/device.h"
#include "runs/logging.h"
#include "runs/straypolicy.h"

#include <QDateTime>

Sampler::Sampler(Device* device, QObject* parent)
    : Run(parent)
    , device(device)
    , pinfoCommand(commands.add(new CmdPinfo(device)))
    , parCommand(commands.add(new CmdPar(device)))
    , strays(this, device)
{
    // Registered so that Sample can travel through queued signal connections.
    qRegisterMetaType<Sample>();
    connect(pinfoCommand, &CmdPinfo::sigPinfoRead, this, &Sampler::sltPinfoRead);
    connect(parCommand, &CmdPar::sigParRead, this, &Sampler::sltParRead);
    // After a time-out the window closes the link and the production
    // program ends the unit's job; the request that was given up stays
    // unanswered either way.
    connect(device, &Device::sigTimeout, this, [this] {
        if (isRunning())
            end(Result::CutOff, tr("The unit stopped answering."));
    });
    connect(device, &Device::sigRefused, this, &Sampler::sltRefused);
    connect(device, &Device::sigConnectionChanged, this, [this](bool connected) {
        if (!connected && isRunning())
            end(Result::CutOff, tr("The connection was closed."));
    });
}

void Sampler::setChannels(const QVector<int>& channels)
{
    numbers = channels;
}

void Sampler::setCurve(Curve* scale)
{
    curve = scale;
    // Descriptions already read take the new curve too, so the curve may be set before or after
    // they arrive.
    for (ParameterInfo& info : descriptions)
        info.curve = curve;
}

void Sampler::start()
{
    // A sampler starts once; later calls, and calls after it has ended, do nothing.
    if (started || isFinished())
        return;
    if (numbers.isEmpty()) {
        finishLater(Result::Cancelled, tr("No channel to read."));
        return;
    }
    if (!device->isOpen()) {
        finishLater(Result::NotConnected, tr("Not connected."));
        return;
    }
    started = true;
    descriptions.clear();
    describing = true;
    index = 0;
    clock.start();
    ask();
}

void Sampler::stop()
{
    end(Result::Succeeded);
}

void Sampler::sltPinfoRead(ParameterInfo& info)
{
    if (!isRunning() || !describing)
        return;
    if (info.number != numbers.at(index)) {
        stray();
        return;
    }
    info.curve = curve;
    descriptions.insert(info.number, info);
    if (index + 1 < numbers.size()) {
        ++index;
        ask();
        return;
    }
    describing = false;
    index = 0;
    emit sigReady();
    // A receiver of sigReady may already have stopped the run.
    if (isRunning())
        ask();
}

void Sampler::sltParRead(int number, int value)
{
    // A value answer that arrives while descriptions are still being read is ignored.
    if (!isRunning() || describing)
        return;
    if (number != numbers.at(index)) {
        stray();
        return;
    }
    Sample sample;
    sample.number = number;
    sample.utcMs = QDateTime::currentMSecsSinceEpoch();
    sample.seconds = clock.nsecsElapsed() / 1e9;
    sample.raw = value;
    sample.value = descriptions.value(number).toDisplay(value);
    askNext();
    // Sent before the sample goes out, so that the line stays busy while
    // the receivers draw or write it.
    emit sigSample(sample);
}

// A refused request of ours is never answered; another's is not our
// business.
void Sampler::sltRefused(const QString& line)
{
    // Only the request of the command under way can have been ours, and it is compared without
    // line ends.
    const Command* own = describing ? static_cast<Command*>(pinfoCommand) : parCommand;
    if (isRunning() && own->request().trimmed() == line.trimmed())
        end(Result::Refused, tr("The unit refused \"%1\".").arg(line.trimmed()));
}

void Sampler::askNext()
{
    // Wraps to the first channel: with three channels, index 2 goes to 0.
    index = (index + 1) % numbers.size();
    ask();
}

void Sampler::ask()
{
    // Only a new request resets the stray count; a retry calls send alone, so strays in a row add
    // up.
    strays.newRequest();
    send();
}

void Sampler::send()
{
    if (describing)
        pinfoCommand->read(numbers.at(index));
    else
        parCommand->read(numbers.at(index));
}

void Sampler::stray()
{
    qCWarning(lcRuns) << "not the answer to the request for" << numbers.at(index);
    const bool again = strays.askAgainLater([this] {
        if (isRunning())
            send();
    });
    if (!again)
        end(Result::BadAnswers, tr("The unit kept answering about another parameter than %1.").arg(numbers.at(index)));
}

void Sampler::end(Result result, const QString& reason)
{
    // A retry still waiting to go out is dropped, so nothing is sent after the end.
    strays.drop();
    finish(result, reason);
}
