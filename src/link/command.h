#ifndef COMMAND_H
#define COMMAND_H

#include <QByteArray>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

class Device;

// The pattern of one kind of answer, made once for all commands of a kind
// (the models make commands of their own): it matches whole lines only, its
// letters match either case, and it is compiled when made.
class AnswerPattern
{
public:
    explicit AnswerPattern(const QString& form);

    // No match when the line is not such an answer.
    QRegularExpressionMatch match(const QString& line) const;
    // Whether `answer` came from this pattern.
    bool madeBy(const QRegularExpressionMatch& answer) const;

private:
    QRegularExpression expression;
    // The letters that every such answer starts with, checked before the
    // pattern: most lines that reach a command are not its answer, and a
    // pattern's match costs several allocations even when it fails at once.
    QString start;
};

// Base of every request to the unit. A command object is long-lived: its
// owner sends it as often as needed, and it sits in the device's queue at
// most once; a request made while it waits only replaces the request text.
class Command : public QObject
{
    Q_OBJECT

public:
    Command(const QString& keyword, Device* device);

    // Whether the whole line (letter case ignored) is this command's answer.
    bool matches(const QString& line) const { return match(line).hasMatch(); }
    // Takes a line as this command's answer; one that is none is refused.
    void process(const QString& line) { take(line, match(line)); }

    // The two halves of process(), so that the link matches each line once
    // and hands the captures over: a match costs as much as the rest of an
    // answer's handling.
    // The answer's captures; no match when the line is not this command's
    // answer.
    virtual QRegularExpressionMatch match(const QString& line) const;
    // Takes `line` with what match() gave for it.
    virtual void take(const QString& line, const QRegularExpressionMatch& answer);
    // Turns the captured texts of a matching answer into typed signals.
    virtual void processCaptures(const QRegularExpressionMatch& answer);
    // Called when the device drops the command while clearing its queue.
    virtual void fail();
    // The text written on every transmission; it may change while queued.
    const QString& request() const { return requestText; }
    // The request as written, made once per request rather than at each of
    // its transmissions.
    const QByteArray& requestBytes() const { return requestUtf8; }

    void send();

    // Bytes of the answer that the request draws, so that the link can wait
    // as long as a slow line needs to carry it; -1 (the default) expects an
    // answer as long as the request, as a write's echo is.
    void setExpectedAnswerLength(int bytes) { answerLength = bytes; }
    int expectedAnswerLength() const { return answerLength >= 0 ? answerLength : requestUtf8.size(); }
    // A whole curve of as many points as a unit holds, with its header.
    static constexpr int longestCurveAnswer = 1024;

    bool isBusy() const { return busy; }
    bool isPending() const { return pending; }

    // For a run that is done with its command: the device owns it, since it
    // may still wait in the queue, so it is deleted now when it is not
    // there, or once the link has taken it off (answered, given up or
    // cleared). Nothing more is sent for it.
    void release();
    bool isReleased() const { return released; }

    // Base-10 conversion; text that is no 32-bit integer gives 0.
    static int toInt(const QString& text);
    static int toInt(QStringView text);

    // What match() gives for a line that is no answer.
    static QRegularExpressionMatch noMatch();

protected:
    void setRequest(const QString& text);
    // Lives as long as the program: a function's static.
    void setPattern(const AnswerPattern& answer) { pattern = &answer; }

    bool busy = false;
    bool pending = false;
    QString keyword;
    const AnswerPattern* pattern = nullptr;
    Device* device;
    int answerLength = -1;

private slots:
    void sltConnectionChanged(bool connected);

private:
    QString requestText;
    QByteArray requestUtf8;
    bool released = false;
};

#endif
