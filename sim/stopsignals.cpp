/*
 * Carries SIGINT, SIGTERM and SIGHUP into the event loop by the self-pipe pattern. The handler
 * writes the signal number as one byte to a non-blocking pipe, and a socket notifier on the read
 * end emits sigStop for each byte read.
 */
#include "stopsignals.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

// Static because the static handler has no instance to reach.
int StopSignals::writeFd = -1;

StopSignals::StopSignals(QObject* parent)
    : QObject(parent)
{
}

StopSignals::~StopSignals()
{
    // Nothing was set up if the pipe was never created.
    if (readFd < 0)
        return;
    // The handlers are reset to default before the pipe closes, so no handler writes to a closed
    // descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    ::close(writeFd);
    ::close(readFd);
    writeFd = -1;
}

bool StopSignals::install()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readFd = fds[0];
    writeFd = fds[1];
    notifier = new QSocketNotifier(readFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = &StopSignals::handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A closed terminal ends the run as well, so the link goes with it.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            return false;
    }
    return true;
}

void StopSignals::handler(int signalNumber)
{
    // Only async-signal-safe calls here.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(writeFd, &byte, 1);
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    // The non-blocking read end lets the loop drain every pending byte and stop once none is left.
    while (::read(readFd, &byte, 1) == 1)
        emit sigStop(byte);
}
