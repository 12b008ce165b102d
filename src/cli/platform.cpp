#include "cli/platform.h"
#include "cli/epolldispatcher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;
QSocketNotifier* notifier = nullptr;

const int watched[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void handle(int signalNumber)
{
    if (received == 0)
        received = signalNumber;
    // A user who presses Ctrl+C twice means it. A closed output or terminal
    // keeps failing writes; those stay caught so that the records are
    // still written.
    if (signalNumber == SIGINT || signalNumber == SIGTERM) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(signalNumber, &fallback, nullptr);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
}

}

namespace Platform {

void installEventLoop()
{
    auto* dispatcher = new EpollDispatcher;
    if (dispatcher->isValid())
        QCoreApplication::setEventDispatcher(dispatcher);
    else
        delete dispatcher;
}

void watchEndRequests(QObject* context, const std::function<void(const QString& why)>& handler)
{
    if (notifier || ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler] {
        char bytes[16];
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        handler(endRequest());
    });
    // Without SA_RESTART, so that a blocking read of the password returns.
    struct sigaction action {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : watched)
        sigaction(signalNumber, &action, nullptr);
}

void stopWatching()
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    for (int signalNumber : watched) {
        // Output written after the end still must not kill the program.
        if (signalNumber == SIGPIPE)
            fallback.sa_handler = SIG_IGN;
        sigaction(signalNumber, &fallback, nullptr);
    }
    delete notifier;
    notifier = nullptr;
    if (wakeFds[0] >= 0) {
        ::close(wakeFds[0]);
        ::close(wakeFds[1]);
        wakeFds[0] = wakeFds[1] = -1;
    }
}

QString endRequest()
{
    switch (received) {
    case 0:
        return QString();
    case SIGINT:
        return QStringLiteral("interrupted");
    case SIGHUP:
        return QStringLiteral("the terminal hung up");
    case SIGPIPE:
        return QStringLiteral("the output was closed");
    default:
        return QStringLiteral("terminated");
    }
}

bool isTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

int terminalRows(std::FILE* stream)
{
    winsize size {};
    if (!isTerminal(stream) || ::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_row;
}

bool readSecret(const QString& prompt, QString* secret)
{
    QFile terminal(QStringLiteral("/dev/tty"));
    if (!terminal.open(QIODevice::ReadWrite))
        return false;
    const int fd = terminal.handle();
    termios saved {};
    const bool echoOff = tcgetattr(fd, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    terminal.write(prompt.toLocal8Bit());
    terminal.flush();
    QByteArray line;
    char c = 0;
    // Ctrl+C ends the read (the handler above does not restart it).
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line.append(c);
    if (echoOff)
        tcsetattr(fd, TCSAFLUSH, &saved);
    terminal.write("\n");
    // Every byte typed: Qt 5 would end the text of a byte array at a zero
    // byte, Qt 6 not.
    *secret = QString::fromUtf8(line.constData(), line.size()).remove(QLatin1Char('\r'));
    return true;
}

bool readableByOthers(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}
