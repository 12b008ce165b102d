#include "runs/sampler.h"

#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "link/device.h"
#include "runs/straypolicy.h"

#include <QDateTime>

Sampler::Sampler(Device* device, QObject* parent)
    : QObject(parent)
    , device(device)
    , pinfoCommand(new CmdPinfo(device))
    , parCommand(new CmdPar(device))
{
    qRegisterMetaType<Sample>();
    connect(pinfoCommand, &CmdPinfo::sigPinfoRead, this, &Sampler::sltPinfoRead);
    connect(parCommand, &CmdPar::sigParRead, this, &Sampler::sltParRead);
    // After a time-out the window closes the link and the production
    // program ends the unit's job; the request that was given up stays
    // unanswered either way.
    connect(device, &Device::sigTimeout, this, [this] {
        if (running)
            giveUp(tr("The unit stopped answering."));
    });
    connect(device, &Device::sigRefused, this, &Sampler::sltRefused);
    connect(device, &Device::sigConnectionChanged, this, [this](bool connected) {
        if (!connected && running)
            giveUp(tr("The connection was closed."));
    });
}

void Sampler::setChannels(const QVector<int>& channels)
{
    numbers = channels;
}

void Sampler::setCurve(Curve* scale)
{
    curve = scale;
    for (ParameterInfo& info : descriptions)
        info.curve = curve;
}

void Sampler::start()
{
    if (numbers.isEmpty() || !device->isOpen()) {
        giveUp(numbers.isEmpty() ? tr("No channel to read.") : tr("Not connected."));
        return;
    }
    running = true;
    descriptions.clear();
    describing = true;
    index = 0;
    strays = 0;
    clock.start();
    ask();
}

void Sampler::stop()
{
    running = false;
}

void Sampler::sltPinfoRead(ParameterInfo& info)
{
    if (!running || !describing)
        return;
    if (info.number != numbers.at(index)) {
        ask();
        return;
    }
    strays = 0;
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
    if (running)
        ask();
}

void Sampler::sltParRead(int number, int value)
{
    if (!running || describing)
        return;
    if (number != numbers.at(index)) {
        ask();
        return;
    }
    strays = 0;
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
    const Command* own = describing ? static_cast<Command*>(pinfoCommand) : parCommand;
    if (running && own->request().trimmed() == line.trimmed())
        giveUp(tr("The unit refused \"%1\".").arg(line.trimmed()));
}

void Sampler::askNext()
{
    index = (index + 1) % numbers.size();
    ask();
}

void Sampler::ask()
{
    // Counts the requests since the last fitting answer: all but the first
    // are repeats.
    if (strays++ > StrayPolicy::maxStrays) {
        giveUp(tr("The unit kept answering about another parameter than %1.").arg(numbers.at(index)));
        return;
    }
    if (describing)
        pinfoCommand->read(numbers.at(index));
    else
        parCommand->read(numbers.at(index));
}

void Sampler::giveUp(const QString& reason)
{
    running = false;
    emit sigFailed(reason);
}
