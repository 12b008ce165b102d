#ifndef COMMAND_H
#define COMMAND_H

#include <QObject>
#include <QRegExp>
#include <QString>
#include <QStringList>

class Device;

// Base of every request to the unit. A command object is long-lived: its
// owner sends it as often as needed, and it sits in the device's queue at
// most once; a request made while it waits only replaces the request text.
class Command : public QObject
{
    Q_OBJECT

public:
    Command(const QString& keyword, Device* device);

    // Whether the whole line (letter case ignored) is this command's answer.
    virtual bool matches(const QString& line) const;
    virtual void process(const QString& line);
    // Turns the captured texts of a matching answer into typed signals.
    virtual void processCaptures(const QStringList& captures);
    // Called when the device drops the command while clearing its queue.
    virtual void fail();
    // The text written on every transmission; it may change while queued.
    virtual const QString& request() const;

    void send();

    // Bytes of the answer that the request draws, so that the link can wait
    // as long as a slow line needs to carry it; -1 (the default) expects an
    // answer as long as the request, as a write's echo is.
    void setExpectedAnswerLength(int bytes) { answerLength = bytes; }
    int expectedAnswerLength() const;
    // A whole curve of as many points as a unit holds, with its header.
    static constexpr int longestCurveAnswer = 1024;

    bool isBusy() const { return busy; }
    bool isPending() const { return pending; }

    // Base-10 conversion; text that is no 32-bit integer gives 0.
    static int toInt(const QString& text);

protected:
    void setRequest(const QString& text) { requestText = text; }

    bool busy = false;
    bool pending = false;
    QString keyword;
    QString requestText;
    QRegExp pattern;
    Device* device;
    int answerLength = -1;

private slots:
    void sltConnectionChanged(bool connected);
};

#endif
