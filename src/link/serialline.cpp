#include "link/serialline.h"

#include "link/logging.h"

#include <QByteArray>
#include <QSerialPort>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
#include <termios.h>
#include <unistd.h>
#endif

namespace {
const char ack = 0x06;
}

SerialLine::SerialLine(QSerialPort* serialPort)
    : port(serialPort)
{
}

void SerialLine::readWholeLines()
{
    wholeLines = false;
    setWholeLines(true);
}

void SerialLine::setWholeLines(bool on)
{
#ifdef Q_OS_LINUX
    termios settings;
    const int fd = int(port->handle());
    if (fd < 0 || ::tcgetattr(fd, &settings) != 0)
        return;
    if (on) {
        // Line input without its editing: no character erases or kills,
        // and a line ends with a line feed or an ACK, which stay in it. The
        // unit's ACK comes as soon as it arrives, as it would byte by byte:
        // it tells the link that its request was heard and drops a line
        // begun before it. Signals, echo and the extended characters are
        // off, as QSerialPort left them, and carriage returns are not
        // translated.
        settings.c_lflag |= ICANON;
        settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ISIG | IEXTEN);
        settings.c_iflag &= ~tcflag_t(ICRNL | IGNCR | INLCR);
        for (const int special : {VEOF, VERASE, VKILL})
            settings.c_cc[special] = _POSIX_VDISABLE;
        settings.c_cc[VEOL] = ack;
    } else {
        settings.c_lflag &= ~tcflag_t(ICANON);
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
    }
    if (::tcsetattr(fd, TCSANOW, &settings) == 0)
        wholeLines = on;
    else
        qCWarning(lcLink) << "cannot set the terminal's line input:" << std::strerror(errno);
#else
    Q_UNUSED(on)
#endif
}

bool SerialLine::emptyCutLines(QByteArray& bytes)
{
    if (!wholeLines)
        return false;
    bool emptied = false;
    int start = 0;
    while (start < bytes.size()) {
        int end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != ack)
            ++end;
        if (end - start >= longestWholeLine) {
            // A line this long may be a beginning of the unit's with its
            // last byte swapped; it is no answer. Its end stays: a line
            // feed has the request asked again at once, as after any
            // garbled line, and an ACK drops what came before it anyway.
            bytes.remove(start, end - start);
            end = start;
            emptied = true;
        }
        start = end + 1;
    }
    if (emptied) {
        qCWarning(lcLink) << "a line too long for the terminal's line input; reading bytes as they come";
        setWholeLines(false);
    }
    return emptied;
}

bool SerialLine::write(const QByteArray& bytes)
{
    qint64 written = 0;
#ifdef Q_OS_LINUX
    if (port->bytesToWrite() == 0) {
        const ssize_t count = ::write(int(port->handle()), bytes.constData(), size_t(bytes.size()));
        if (count >= 0) {
            written = count;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
#endif
    if (written == bytes.size())
        return true;
    // What the terminal did not take now goes after it through the port.
    const qint64 rest = bytes.size() - written;
    if (port->write(bytes.constData() + written, rest) == rest)
        return true;
    error = port->errorString();
    return false;
}
