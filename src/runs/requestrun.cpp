#include "runs/requestrun.h"

#include "link/command.h"
#include "runs/logging.h"
#include "runs/straypolicy.h"

#include <QTimer>

RequestRun::RequestRun(Device* device, QObject* parent)
    : Run(parent)
    , device(device)
    , strays(this, device)
{
    connect(device, &Device::sigRefused, this, &RequestRun::sltRefused);
    // A request given up stays unanswered; after a time-out the link sends
    // nothing more until it is opened again.
    connect(device, &Device::sigTimeout, this, [this] {
        if (waiting)
            finish(Result::CutOff, tr("the unit does not answer"));
    });
    // Later, so that whoever closed the link, or learns why it was lost,
    // speaks first; a request waiting to go out again has no command in the
    // queue that would fail.
    connect(device, &Device::sigConnectionChanged, this, [this](bool connected) {
        if (!connected)
            finishLater(Result::CutOff, tr("the link was closed"));
    });
}

bool RequestRun::linkOpen()
{
    if (device->isOpen())
        return true;
    finishLater(Result::NotConnected, tr("no unit is connected"));
    return false;
}

void RequestRun::ask(Command* command, const std::function<void()>& send)
{
    if (isFinished())
        return;
    ++generation;
    strays.newRequest();
    current = command;
    resend = send;
    waiting = true;
    send();
}

void RequestRun::later(const std::function<void()>& step)
{
    const quint64 asked = ++generation;
    waiting = false;
    QTimer::singleShot(0, this, [this, asked, step] {
        if (asked == generation && !isFinished())
            step();
    });
}

bool RequestRun::waitsFor(const Command* command) const
{
    return waiting && command == current && !isFinished();
}

void RequestRun::answered()
{
    waiting = false;
    strays.newRequest();
}

void RequestRun::stray()
{
    waiting = false;
    const bool again = strays.askAgainLater([this] {
        if (isFinished())
            return;
        waiting = true;
        resend();
    });
    if (!again) {
        finish(Result::BadAnswers, tr("the unit gave no fitting answer to \"%1\"").arg(request()));
        return;
    }
    qCWarning(lcRuns) << "not the answer to" << request();
}

void RequestRun::commandFailed()
{
    waiting = false;
    finish(Result::CutOff, tr("the unit did not confirm \"%1\"").arg(request()));
}

void RequestRun::cancel()
{
    waiting = false;
    finish(Result::Cancelled);
}

QString RequestRun::request() const
{
    return current ? current->request().trimmed() : QString();
}

void RequestRun::refused(const QString& line)
{
    finish(Result::Refused, tr("the unit refused \"%1\"").arg(line));
}

// Another's refused request is not this run's business.
void RequestRun::sltRefused(const QString& line)
{
    if (!waiting || isFinished() || line.trimmed() != request())
        return;
    waiting = false;
    refused(line.trimmed());
}
