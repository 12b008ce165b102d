#ifndef EPOLLDISPATCHER_H
#define EPOLLDISPATCHER_H

#include <QAbstractEventDispatcher>

#include <atomic>
#include <unordered_map>
#include <vector>

// The production program's event loop on Linux's epoll. Qt's own loop
// polls every open descriptor at each wake-up, and a terminal's poll is
// dear (it settles the terminal's input first): with 64 ports the program
// spent half of its time asking ports that had nothing. Here the ports are
// registered once, and a wake-up costs what has arrived. Timers, posted
// events and notifiers behave as under Qt's loop: a wake-up hands on
// whatever is ready, timers fire at most once per pass, and a notifier or
// timer removed during a pass is not called.
class EpollDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT
public:
    // Check isValid() before installing it.
    explicit EpollDispatcher(QObject* parent = nullptr);
    ~EpollDispatcher() override;

    // False when the system refused the epoll or wake-up descriptor.
    bool isValid() const { return epollFd >= 0 && wakeFd >= 0; }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
#else
    void registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object) override;
    bool hasPendingEvents() override;
    void flush() override {}
#endif
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    struct Watch
    {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
        QSocketNotifier* exception = nullptr;
        bool alwaysReady = false;
    };
    struct Timer
    {
        int id;
        // Tells a timer from a later one under the same id.
        quint64 serial;
        qint64 interval;
        Qt::TimerType type;
        QObject* object;
        qint64 due;
        bool firing;
    };

    void updateWatch(int fd, Watch& watch, bool added);
    int waitTimeout(bool canWait) const;
    static void addPending(const Watch& watch, quint32 events, std::vector<QSocketNotifier*>* pending);
    int activateNotifiers(std::vector<QSocketNotifier*>& pending);
    int activateTimers();
    std::vector<Timer>::iterator timerAt(int timerId);
    Timer* findTimer(int timerId);
    void consumeWakeUp();

    int epollFd = -1;
    int wakeFd = -1;
    std::atomic<bool> wakeUpPending {false};
    std::atomic<bool> interrupted {false};
    std::unordered_map<int, Watch> watches;
    int alwaysReadyCount = 0;
    std::vector<Timer> timers;
    quint64 lastSerial = 0;
    // The notifiers that passes under way (nested loops too) have yet to
    // call; one that is removed drops out of them.
    std::vector<std::vector<QSocketNotifier*>*> passes;
};

#endif
