#ifndef REQUESTRUN_H
#define REQUESTRUN_H

#include "link/commandgroup.h"
#include "runs/run.h"
#include "runs/straypolicy.h"

#include <functional>

class Command;

// A run that asks the unit one request at a time and takes only an answer
// that fits the request under way. Any other answer (a late one to an
// earlier request, one garbled on the way: the line has no checksum) is a
// stray and never becomes data; the request goes out again once the line is
// quiet, StrayPolicy::maxStrays times in a row at most. The run also ends
// by itself when the unit refuses its request, stops answering or the link
// closes, so that it always ends.
class RequestRun : public Run
{
    Q_OBJECT

public:
    // The request under way, without its line end; empty before the first.
    QString request() const;
    // Ends the run now, as cancelled: nothing more of it goes out, and
    // answers still on their way are ignored.
    void cancel();

protected:
    RequestRun(Device* device, QObject* parent);

    Device* link() const { return device; }
    // The run's own commands, released when it goes.
    CommandGroup commands;
    // False, with the run ending as not connected, when no link is open.
    bool linkOpen();
    // Sends a request: `send` hands it to `command`, now and whenever it
    // goes out again.
    void ask(Command* command, const std::function<void()>& send);
    // Runs `step` once the event loop runs again: the command of a refused
    // request is free only then. Dropped when the run asked anything else
    // meanwhile or has ended.
    void later(const std::function<void()>& step);
    // Whether an answer of `command` is the one the run waits for.
    bool waitsFor(const Command* command) const;
    // The request under way drew its answer; strays are counted anew.
    void answered();
    // The answer did not fit: the request goes out again once the line is
    // quiet, or the run fails after one stray too many.
    void stray();
    // The command gave up without an answer (the link dropped its queue).
    void commandFailed();
    // The unit refused the request under way (`line`, without its line
    // end). The run fails unless a subclass knows what the refusal means.
    virtual void refused(const QString& line);

private:
    void sltRefused(const QString& line);

    Device* device;
    Command* current = nullptr;
    std::function<void()> resend;
    // Counts the requests asked, so that a step left for later is not
    // taken once the run has asked something else.
    quint64 generation = 0;
    StrayPolicy strays;
    bool waiting = false;
};

#endif
