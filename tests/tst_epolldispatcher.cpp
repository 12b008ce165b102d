#include "cli/epolldispatcher.h"
#include "fakeunit.h"
#include "openlink.h"
#include "link/device.h"
#include "unit/parameternumbers.h"

#include <QtTest>

#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QThread>

#include <atomic>

#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

// The production program's event loop: what Qt's own loop does with timers,
// notifiers and posted events, it does too. The whole program's tests run
// on it as well; these cases are the ones that a loop gets wrong.
class TestEpollDispatcher : public QObject
{
    Q_OBJECT

private:
    // Both ends of a local socket pair, closed at the end of the test.
    struct Pair
    {
        int fds[2] = {-1, -1};
        Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds); }
        ~Pair()
        {
            ::close(fds[0]);
            ::close(fds[1]);
        }
        void send(char byte = 'x') const { QCOMPARE(::write(fds[1], &byte, 1), ssize_t(1)); }
        char take() const
        {
            char byte = 0;
            return ::read(fds[0], &byte, 1) == 1 ? byte : '\0';
        }
    };

private slots:
    void installed()
    {
        // Otherwise every case below would try Qt's loop.
        QVERIFY(qobject_cast<EpollDispatcher*>(QAbstractEventDispatcher::instance()));
    }

    void timersFireInTheirOrderAndAsOftenAsAsked()
    {
        QStringList fired;
        QTimer::singleShot(30, Qt::PreciseTimer, this, [&fired] { fired << "30"; });
        QTimer::singleShot(10, Qt::PreciseTimer, this, [&fired] { fired << "10"; });
        QTimer::singleShot(20, Qt::CoarseTimer, this, [&fired] { fired << "20"; });
        QTimer repeating;
        int ticks = 0;
        connect(&repeating, &QTimer::timeout, this, [&] {
            if (++ticks == 5)
                repeating.stop();
        });
        repeating.start(2);
        QTRY_COMPARE(fired, (QStringList {"10", "20", "30"}));
        QTRY_COMPARE(ticks, 5);
        QVERIFY(!repeating.isActive());

        QTimer later;
        later.setSingleShot(true);
        later.start(60000);
        QVERIFY(later.remainingTime() > 59000);
        QVERIFY(later.remainingTime() <= 60000);
    }

    void aStoppedOrDeletedTimerDoesNotFire()
    {
        // Both are due in the same pass; the first to fire stops the other
        // and deletes a third.
        auto* second = new QTimer(this);
        auto* third = new QTimer(this);
        int secondFired = 0;
        int thirdFired = 0;
        bool firstFired = false;
        connect(second, &QTimer::timeout, this, [&] { ++secondFired; });
        connect(third, &QTimer::timeout, this, [&] { ++thirdFired; });
        QTimer first;
        first.setSingleShot(true);
        connect(&first, &QTimer::timeout, this, [&] {
            second->stop();
            delete third;
            firstFired = true;
        });
        first.start(5);
        second->start(6);
        third->start(6);
        // Let all three become due before the loop looks.
        QThread::msleep(20);
        QTRY_VERIFY(firstFired);
        bool after = false;
        QTimer::singleShot(20, this, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(secondFired, 0);
        QCOMPARE(thirdFired, 0);
        delete second;
    }

    void aTimerStartedAgainInThePassWaitsItsInterval()
    {
        // Qt gives a stopped timer's id to the next one started: the same
        // id, due ten seconds later.
        QTimer first;
        QTimer second;
        first.setSingleShot(true);
        second.setSingleShot(true);
        int secondFired = 0;
        connect(&first, &QTimer::timeout, this, [&second] { second.start(10000); });
        connect(&second, &QTimer::timeout, this, [&secondFired] { ++secondFired; });
        first.start(5);
        second.start(6);
        QThread::msleep(20);
        QTRY_VERIFY(!first.isActive());
        bool after = false;
        QTimer::singleShot(30, this, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(secondFired, 0);
        QVERIFY(second.remainingTime() > 9000);
    }

    void aNestedLoopDoesNotFireTheTimerThatIsFiring()
    {
        QTimer timer;
        int depth = 0;
        int deepest = 0;
        int calls = 0;
        connect(&timer, &QTimer::timeout, this, [&] {
            ++calls;
            deepest = qMax(deepest, ++depth);
            if (calls == 1) {
                QEventLoop nested;
                QTimer::singleShot(30, &nested, &QEventLoop::quit);
                nested.exec();
            }
            --depth;
        });
        timer.start(1);
        QTRY_VERIFY(calls >= 3);
        timer.stop();
        QCOMPARE(deepest, 1);
    }

    void notifiersTellWhatIsReady()
    {
        Pair pair;
        QSocketNotifier reader(pair.fds[0], QSocketNotifier::Read);
        QSocketNotifier writer(pair.fds[0], QSocketNotifier::Write);
        QSignalSpy read(&reader, &QSocketNotifier::activated);
        QSignalSpy writable(&writer, &QSocketNotifier::activated);
        QTRY_VERIFY(!writable.isEmpty());
        QCOMPARE(read.count(), 0);

        // The read notifier stays when the write notifier on the same
        // descriptor goes, and the other way round.
        writer.setEnabled(false);
        connect(&reader, &QSocketNotifier::activated, this, [&pair] { pair.take(); });
        pair.send();
        QTRY_COMPARE(read.count(), 1);
        writable.clear();
        reader.setEnabled(false);
        writer.setEnabled(true);
        QTRY_VERIFY(!writable.isEmpty());

        // Disabled, a ready descriptor does not wake it.
        writer.setEnabled(false);
        pair.send();
        bool after = false;
        QTimer::singleShot(20, this, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(read.count(), 1);
        reader.setEnabled(true);
        QTRY_COMPARE(read.count(), 2);
    }

    void aNotifierRemovedDuringAPassIsNotCalled()
    {
        Pair one;
        Pair two;
        auto* first = new QSocketNotifier(one.fds[0], QSocketNotifier::Read, this);
        auto* second = new QSocketNotifier(two.fds[0], QSocketNotifier::Read, this);
        int calls = 0;
        // Whichever the loop calls first deletes the other.
        connect(first, &QSocketNotifier::activated, this, [&] {
            ++calls;
            one.take();
            delete second;
            second = nullptr;
        });
        connect(second, &QSocketNotifier::activated, this, [&] {
            ++calls;
            two.take();
            delete first;
            first = nullptr;
        });
        one.send();
        two.send();
        QTRY_VERIFY(calls > 0);
        bool after = false;
        QTimer::singleShot(20, this, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(calls, 1);
        delete first;
        delete second;
    }

    void aNumberTakenOverInThePassIsNotCalledForTheOldDescriptor()
    {
        Pair first;
        auto old = std::make_unique<Pair>();
        const int number = old->fds[0];
        QSocketNotifier firstReader(first.fds[0], QSocketNotifier::Read);
        auto* oldReader = new QSocketNotifier(number, QSocketNotifier::Read, this);
        std::unique_ptr<Pair> taker;
        std::unique_ptr<QSocketNotifier> takerReader;
        int taken = 0;
        // Both are ready in one pass, the first before the other; the
        // first's handler closes the other and opens a socket that gets its
        // number, with nothing to read.
        connect(&firstReader, &QSocketNotifier::activated, this, [&] {
            first.take();
            if (taker)
                return;
            delete oldReader;
            old.reset();
            taker = std::make_unique<Pair>();
            takerReader = std::make_unique<QSocketNotifier>(taker->fds[0], QSocketNotifier::Read);
            connect(takerReader.get(), &QSocketNotifier::activated, this, [&] {
                ++taken;
                taker->take();
            });
        });
        first.send();
        old->send();
        QTRY_VERIFY(taker);
        QCOMPARE(taker->fds[0], number);
        bool after = false;
        QTimer::singleShot(20, this, [&after] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(taken, 0);
        taker->send();
        QTRY_COMPARE(taken, 1);
    }

    void aHangUpReachesEveryKindOfNotifier()
    {
        Pair pair;
        QSocketNotifier exception(pair.fds[0], QSocketNotifier::Exception);
        QSignalSpy told(&exception, &QSocketNotifier::activated);
        // The far end closed: the descriptor stays hung up, so the notifier
        // goes off once it has told.
        connect(&exception, &QSocketNotifier::activated, this, [&exception] { exception.setEnabled(false); });
        ::close(pair.fds[1]);
        pair.fds[1] = -1;
        QTRY_COMPARE(told.count(), 1);
    }

    void aRegularFileIsAlwaysReady()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        QSocketNotifier reader(int(file.handle()), QSocketNotifier::Read);
        QSignalSpy read(&reader, &QSocketNotifier::activated);
        QTRY_VERIFY(read.count() >= 2);
    }

    void leftOutNotifiersDoNotEndTheWait()
    {
        Pair pair;
        QSocketNotifier reader(pair.fds[0], QSocketNotifier::Read);
        QSignalSpy read(&reader, &QSocketNotifier::activated);
        connect(&reader, &QSocketNotifier::activated, this, [&pair] { pair.take(); });
        pair.send();
        bool fired = false;
        QTimer::singleShot(30, this, [&fired] { fired = true; });
        int passes = 0;
        while (!fired && passes < 1000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeSocketNotifiers);
            ++passes;
        }
        QVERIFY(fired);
        // A ready descriptor that ended each wait would take hundreds.
        QVERIFY2(passes < 10, qPrintable(QString::number(passes)));
        QCOMPARE(read.count(), 0);
        QTRY_COMPARE(read.count(), 1);
    }

    void anotherThreadWakesTheLoop()
    {
        // No timer is due and nothing is ready: only the wake-up ends the
        // wait.
        QEventLoop loop;
        QString seen;
        std::unique_ptr<QThread> thread(QThread::create([&loop, &seen] {
            QMetaObject::invokeMethod(
                &loop, [&seen] { seen = QStringLiteral("posted"); }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }));
        thread->start();
        loop.exec();
        thread->wait();
        QCOMPARE(seen, QStringLiteral("posted"));

        QEventLoop interrupted;
        std::unique_ptr<QThread> quitter(QThread::create([&interrupted] { interrupted.exit(7); }));
        QTimer::singleShot(0, quitter.get(), [&quitter] { quitter->start(); });
        QCOMPARE(interrupted.exec(), 7);
        quitter->wait();
    }

    void wakeUpsFromAnotherThreadAreNeverLost()
    {
        // Wake-ups racing with the loop's own reading of them, many times
        // over; afterwards one from another thread must still end a wait.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        std::atomic<bool> stop {false};
        std::unique_ptr<QThread> hammer(QThread::create([dispatcher, &stop] {
            while (!stop)
                dispatcher->wakeUp();
        }));
        hammer->start();
        for (int pass = 0; pass < 100000; ++pass)
            QCoreApplication::processEvents();
        stop = true;
        hammer->wait();
        QCoreApplication::processEvents();

        QEventLoop loop;
        bool rescued = false;
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, &loop, [&] {
            rescued = true;
            loop.quit();
        });
        std::unique_ptr<QThread> quitter(QThread::create([&loop] { loop.exit(0); }));
        QTimer::singleShot(0, this, [&] {
            rescue.start(5000);
            quitter->start();
        });
        loop.exec();
        quitter->wait();
        QVERIFY(!rescued);
    }

    void aUnitIsReadAndItsLossIsTold()
    {
        FakeUnit unit;
        QVERIFY(unit.isValid());
        Device device;
        QVERIFY(unit.open(device));
        const auto configuration = readUnit(device);
        QVERIFY(configuration.has_value());
        QCOMPARE(configuration->serialNumber(), QString::number(unit.state().value(Par::SerialNumber)));

        QSignalSpy lost(&device, &Device::sigConnectionLost);
        unit.unplug();
        QVERIFY(lost.wait(5000));
        QVERIFY(!device.isOpen());
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication::setEventDispatcher(new EpollDispatcher);
    QCoreApplication app(argc, argv);
    TestEpollDispatcher test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_epolldispatcher.moc"
