#include "cli/epolldispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace {

// What one wait takes in; more ready descriptors wait for the next pass.
constexpr int maxEvents = 128;

qint64 nowNs()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

constexpr qint64 nsPerMs = 1000000;

}

EpollDispatcher::EpollDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent)
    , epollFd(::epoll_create1(EPOLL_CLOEXEC))
    , wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!isValid())
        return;
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.fd = wakeFd;
    if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &event) != 0) {
        ::close(wakeFd);
        wakeFd = -1;
    }
}

EpollDispatcher::~EpollDispatcher()
{
    if (epollFd >= 0)
        ::close(epollFd);
    if (wakeFd >= 0)
        ::close(wakeFd);
}

bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    interrupted = false;
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool withNotifiers = !(flags & QEventLoop::ExcludeSocketNotifiers);
    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !interrupted
        && !(withNotifiers && alwaysReadyCount > 0);
    if (canWait)
        emit aboutToBlock();
    if (interrupted)
        return false;

    const int timeout = waitTimeout(canWait);
    int handled = 0;
    if (withNotifiers) {
        // The notifiers to call are chosen before any is called, as Qt's
        // loop does: one called earlier may remove another (which then
        // drops out of this list), or close a descriptor whose number a new
        // one takes.
        std::vector<QSocketNotifier*> pending;
        epoll_event events[maxEvents];
        const int count = ::epoll_wait(epollFd, events, maxEvents, timeout);
        for (int i = 0; i < count; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wakeFd) {
                consumeWakeUp();
                ++handled;
            } else if (const auto found = watches.find(fd); found != watches.end()) {
                addPending(found->second, events[i].events, &pending);
            }
        }
        if (alwaysReadyCount > 0) {
            for (const auto& [fd, watch] : watches) {
                if (watch.alwaysReady)
                    addPending(watch, EPOLLIN | EPOLLOUT, &pending);
            }
        }
        handled += activateNotifiers(pending);
    } else {
        // Ready ports must not end the wait while their notifiers are left
        // out: wait for a wake-up or a timer alone.
        pollfd wake {wakeFd, POLLIN, 0};
        if (::poll(&wake, 1, timeout) > 0) {
            consumeWakeUp();
            ++handled;
        }
    }
    return handled + activateTimers() > 0;
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    const int fd = int(notifier->socket());
    const auto found = watches.find(fd);
    const bool added = found == watches.end();
    Watch& watch = added ? watches[fd] : found->second;
    switch (notifier->type()) {
    case QSocketNotifier::Read:
        watch.read = notifier;
        break;
    case QSocketNotifier::Write:
        watch.write = notifier;
        break;
    case QSocketNotifier::Exception:
        watch.exception = notifier;
        break;
    }
    updateWatch(fd, watch, added);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    for (std::vector<QSocketNotifier*>* pending : passes)
        std::replace(pending->begin(), pending->end(), notifier, static_cast<QSocketNotifier*>(nullptr));
    const int fd = int(notifier->socket());
    const auto found = watches.find(fd);
    if (found == watches.end())
        return;
    Watch& watch = found->second;
    if (watch.read == notifier)
        watch.read = nullptr;
    if (watch.write == notifier)
        watch.write = nullptr;
    if (watch.exception == notifier)
        watch.exception = nullptr;
    if (watch.read || watch.write || watch.exception) {
        updateWatch(fd, watch, false);
        return;
    }
    if (watch.alwaysReady)
        --alwaysReadyCount;
    else
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    watches.erase(found);
}

void EpollDispatcher::updateWatch(int fd, Watch& watch, bool added)
{
    if (watch.alwaysReady)
        return;
    epoll_event event {};
    event.events = (watch.read ? EPOLLIN : 0u) | (watch.write ? EPOLLOUT : 0u) | (watch.exception ? EPOLLPRI : 0u);
    event.data.fd = fd;
    if (::epoll_ctl(epollFd, added ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event) == 0)
        return;
    // The system forgets a descriptor when it is closed; one opened under
    // the same number while its notifiers were still here is new to it.
    if (!added && errno == ENOENT && ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0)
        return;
    // A regular file cannot be watched; poll() calls it always ready, and
    // so does this loop.
    if (errno == EPERM) {
        watch.alwaysReady = true;
        ++alwaysReadyCount;
        return;
    }
    qWarning("cannot watch descriptor %d: %s", fd, std::strerror(errno));
}

void EpollDispatcher::addPending(const Watch& watch, quint32 events, std::vector<QSocketNotifier*>* pending)
{
    const quint32 broken = EPOLLHUP | EPOLLERR;
    if (watch.read && (events & (EPOLLIN | broken)))
        pending->push_back(watch.read);
    if (watch.write && (events & (EPOLLOUT | broken)))
        pending->push_back(watch.write);
    if (watch.exception && (events & (EPOLLPRI | broken)))
        pending->push_back(watch.exception);
}

int EpollDispatcher::activateNotifiers(std::vector<QSocketNotifier*>& pending)
{
    passes.push_back(&pending);
    int activated = 0;
    for (QSocketNotifier*& notifier : pending) {
        if (!notifier)
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(std::exchange(notifier, nullptr), &event);
        ++activated;
    }
    passes.pop_back();
    return activated;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object)
#else
void EpollDispatcher::registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject* object)
#endif
{
    timers.push_back({timerId, ++lastSerial, qMax<qint64>(interval, 0), timerType, object,
                      nowNs() + qMax<qint64>(interval, 0) * nsPerMs, false});
}

bool EpollDispatcher::unregisterTimer(int timerId)
{
    const auto found = timerAt(timerId);
    if (found == timers.end())
        return false;
    timers.erase(found);
    return true;
}

bool EpollDispatcher::unregisterTimers(QObject* object)
{
    const auto before = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [object](const Timer& timer) { return timer.object == object; }),
                 timers.end());
    return timers.size() != before;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> list;
    for (const Timer& timer : timers) {
        if (timer.object == object)
            list.append(TimerInfo(timer.id, int(timer.interval), timer.type));
    }
    return list;
}

int EpollDispatcher::remainingTime(int timerId)
{
    const Timer* timer = findTimer(timerId);
    if (!timer)
        return -1;
    return int(qMax<qint64>(0, (timer->due - nowNs() + nsPerMs - 1) / nsPerMs));
}

std::vector<EpollDispatcher::Timer>::iterator EpollDispatcher::timerAt(int timerId)
{
    return std::find_if(timers.begin(), timers.end(), [timerId](const Timer& timer) { return timer.id == timerId; });
}

EpollDispatcher::Timer* EpollDispatcher::findTimer(int timerId)
{
    const auto found = timerAt(timerId);
    return found == timers.end() ? nullptr : &*found;
}

int EpollDispatcher::waitTimeout(bool canWait) const
{
    if (!canWait)
        return 0;
    qint64 soonest = -1;
    for (const Timer& timer : timers) {
        if (!timer.firing && (soonest < 0 || timer.due < soonest))
            soonest = timer.due;
    }
    if (soonest < 0)
        return -1;
    // Rounded up: waking a little before a timer is due would only spin.
    const qint64 left = (soonest - nowNs() + nsPerMs - 1) / nsPerMs;
    return int(std::clamp<qint64>(left, 0, 24 * 3600 * 1000));
}

int EpollDispatcher::activateTimers()
{
    const qint64 now = nowNs();
    struct Due
    {
        qint64 due;
        int id;
        quint64 serial;
    };
    std::vector<Due> due;
    for (const Timer& timer : timers) {
        if (!timer.firing && timer.due <= now)
            due.push_back({timer.due, timer.id, timer.serial});
    }
    // Soonest first, as Qt's loop fires them.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.due < b.due; });
    int fired = 0;
    for (const Due& entry : due) {
        // A timer fired before may have stopped this one, or started it
        // again (Qt gives the freed id back), and a nested loop in its
        // handler must not fire it again.
        Timer* timer = findTimer(entry.id);
        if (!timer || timer->serial != entry.serial || timer->firing)
            continue;
        timer->due += timer->interval * nsPerMs;
        if (timer->due < now)
            timer->due = now + timer->interval * nsPerMs;
        timer->firing = true;
        // As in Qt's loop, a zero timer alone is no event: processEvents()
        // with a time limit would otherwise never return early.
        if (timer->interval > 0)
            ++fired;
        QObject* object = timer->object;
        QTimerEvent event(entry.id);
        QCoreApplication::sendEvent(object, &event);
        if (Timer* still = findTimer(entry.id); still && still->serial == entry.serial)
            still->firing = false;
    }
    return fired;
}

void EpollDispatcher::wakeUp()
{
    if (wakeUpPending.exchange(true))
        return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
}

void EpollDispatcher::consumeWakeUp()
{
    // Read before the flag is cleared: a wake-up in between writes nothing,
    // but what it woke up for was posted before it, and the next pass
    // sends every posted event first. Cleared first, a wake-up in between
    // would be read here and leave the flag set for good.
    quint64 count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wakeFd, &count, sizeof count);
    wakeUpPending = false;
}

void EpollDispatcher::interrupt()
{
    interrupted = true;
    wakeUp();
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
bool EpollDispatcher::hasPendingEvents()
{
    return wakeUpPending;
}
#endif
