#ifndef SERIALLINE_H
#define SERIALLINE_H

#include <QString>

class QByteArray;
class QSerialPort;

// How the link reads and writes a serial port so that the program wakes up
// about once per answer, with the same bytes on the line as QSerialPort
// alone. At 9600 baud an answer arrives a few characters at a time, and
// QSerialPort wakes the program for each few; the terminal can instead hand
// on whole lines (a line feed or an ACK ends one; no character is
// edited, taken or added). A request goes to the terminal at once instead of
// through QSerialPort's write notifier, which costs passes of the event
// loop of its own.
class SerialLine
{
public:
    explicit SerialLine(QSerialPort* port);

    // For a port just opened: whole lines from now on, where the system's
    // terminal can hand them on.
    void readWholeLines();
    bool readsWholeLines() const { return wholeLines; }
    // The terminal keeps this many bytes of a line at most; what comes
    // beyond them, up to the line's end, it drops but for the last byte.
    static constexpr int longestWholeLine = 4095;
    // Empties every line of `bytes`, as read from the port, that the
    // terminal may have cut, keeping its line feed, and reads bytes as they
    // come from then on. True when it emptied one.
    bool emptyCutLines(QByteArray& bytes);

    // False when the port cannot be written; errorString() says why.
    bool write(const QByteArray& bytes);
    QString errorString() const { return error; }

private:
    void setWholeLines(bool on);

    QSerialPort* port;
    bool wholeLines = false;
    QString error;
};

#endif
