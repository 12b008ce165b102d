/*
 * Ends a run exactly once, either now or after the event loop runs again.
 */
#include "runs/run.h"

#include <QTimer>

Run::Run(QObject* parent)
    : QObject(parent)
{
}

void Run::finish(Result result, const QString& errorText)
{
    // A pending finishLater also blocks direct calls, so its result is the one reported.
    if (finished || finishing)
        return;
    finished = true;
    outcome = result;
    error = errorText;
    emit sigFinished(result);
}

void Run::finishLater(Result result, const QString& errorText)
{
    if (finished || finishing)
        return;
    finishing = true;
    QTimer::singleShot(0, this, [this, result, errorText] {
        finishing = false;
        finish(result, errorText);
    });
}
