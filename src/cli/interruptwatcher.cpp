/*
 * Turns SIGINT and SIGTERM into a Qt signal: the handler only sets a flag and writes one byte to a
 * non-blocking pipe, and a read notifier on the pipe's other end emits sigInterrupted() from the
 * event loop. interrupted() reads the flag at any time. The destructor puts the default handlers
 * back before closing the pipe, so a late signal finds no handler writing to it.
 */
#include "cli/interruptwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// These live at file scope rather than in the object, because the signal handler can reach no
// object.
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;

void handle(int signalNumber)
{
    received = 1;
    // The next one is not caught: a user who presses Ctrl+C twice means it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signalNumber, &fallback, nullptr);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
}

}

InterruptWatcher::InterruptWatcher(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InterruptWatcher::sltActivated);
    // Without SA_RESTART, so that a blocking read of the password returns.
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

InterruptWatcher::~InterruptWatcher()
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGINT, &fallback, nullptr);
    sigaction(SIGTERM, &fallback, nullptr);
    if (wakeFds[0] >= 0) {
        delete notifier;
        ::close(wakeFds[0]);
        ::close(wakeFds[1]);
        wakeFds[0] = wakeFds[1] = -1;
    }
}

bool InterruptWatcher::interrupted()
{
    return received != 0;
}

void InterruptWatcher::sltActivated()
{
    char bytes[16];
    // Drains the pipe, which is non-blocking, so the loop ends once it is empty; several bytes
    // waiting still give one sigInterrupted().
    while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    emit sigInterrupted();
}
