#ifndef RUN_H
#define RUN_H

#include "link/device.h"

#include <QObject>
#include <QString>

// One piece of work over the link (a reading, a write, an import), owned by
// whoever started it, like a network reply: it reports its own progress and
// ends exactly once with sigFinished. Nobody else's run ever reaches its
// owner. A run that cannot start finishes once the event loop runs again,
// so that its owner has connected by then.
class Run : public QObject
{
    Q_OBJECT

public:
    using Result = Device::TransferResult;

    bool isFinished() const { return finished; }
    Result result() const { return outcome; }
    bool succeeded() const { return finished && outcome == Result::Succeeded; }
    // Why the run did not succeed, in a line for the user or a record.
    QString errorString() const { return error; }

signals:
    // Requests answered so far, out of those the run expects to make.
    void sigProgress(int done, int total);
    void sigFinished(Device::TransferResult result);

protected:
    explicit Run(QObject* parent);

    // Only the first call counts.
    void finish(Result result, const QString& errorText = QString());
    void finishLater(Result result, const QString& errorText);

private:
    bool finished = false;
    bool finishing = false;
    Result outcome = Result::CutOff;
    QString error;
};

#endif
