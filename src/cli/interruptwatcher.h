#ifndef INTERRUPTWATCHER_H
#define INTERRUPTWATCHER_H

#include <QObject>

class QSocketNotifier;

// Turns Ctrl+C (SIGINT) and SIGTERM into a signal on the event loop, so that
// every unit's job can end with a record instead of the program vanishing
// in the middle of a write. A second one ends the program at once.
class InterruptWatcher : public QObject
{
    Q_OBJECT

public:
    explicit InterruptWatcher(QObject* parent = nullptr);
    ~InterruptWatcher() override;

    // Whether SIGINT or SIGTERM arrived since the watcher was made; also
    // true before the event loop runs.
    static bool interrupted();

signals:
    void sigInterrupted();

private:
    void sltActivated();

    QSocketNotifier* notifier = nullptr;
};

#endif
