/*
 * Runs the Device link against a FakeUnit on a pseudo-terminal, through the CmdPar, CmdAny and
 * CmdCurve commands. The tests cover opening and naming ports, framing of ACK-led answers, and
 * retransmission of unanswered or rejected lines up to five transmissions. They also cover giving
 * up by time-out or refusal, the link statistics, switching supervision off, unplugging, queue
 * order and coalescing, unsaved-change tracking, and passing line bytes through unchanged. Each
 * test builds its own unit and device. unit.open(device) opens the link with the opening PAR 3
 * request answered, leaving one answer counted.
 */
#include "commands/cmdany.h"
#include "commands/cmdcurve.h"
#include "commands/cmdpar.h"
#include "fakeunit.h"
#include "link/device.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

// The device link against a scripted unit on a pseudo-terminal.
class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode is switched on before the clear, so only the test location's settings are
        // wiped and values stored by earlier runs cannot reach these tests.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    // Opening sends PAR 3 and maps the answer to the output configuration. Here the answer value 1
    // gives Current20, so one count is 22 / 65535 output units, replacing the Voltage10 default
    // held before the open.
    void openReadsOutputConfiguration()
    {
        FakeUnit unit;
        QVERIFY(unit.isValid());
        Device device;
        QCOMPARE(device.config(), Device::Voltage10);
        QSignalSpy connection(&device, &Device::sigConnectionChanged);
        QSignalSpy configured(&device, &Device::sigConfigurationChanged);
        QSignalSpy written(&device, &Device::sigRawDataWritten);
        QVERIFY(configured.isValid());

        // The reply is queued before the open so that the opening request finds it.
        unit.replyNext(FakeUnit::ok(QStringLiteral("PAR 3, 1")));
        QVERIFY(device.open(unit.portName()));
        // The connection signal is already emitted inside open, whereas the configuration arrives
        // only once the answer has been read in the event loop.
        QCOMPARE(connection.count(), 1);
        QCOMPARE(connection.at(0).at(0).toBool(), true);
        // The raw line written carries its newline; the unit records the request without it.
        QCOMPARE(written.value(0).value(0).toString(), QStringLiteral("PAR 3\n"));
        QVERIFY(configured.wait(2000));
        QCOMPARE(configured.at(0).at(0).value<Device::Config>(), Device::Current20);
        QCOMPARE(device.config(), Device::Current20);
        QCOMPARE(device.outputFactor(), 22.0 / 65535.0);
        QCOMPARE(device.queueLength(), 0);
        QCOMPARE(unit.requests(), QStringList{QStringLiteral("PAR 3")});
    }

    void openOnOpenPortAnnouncesCloseFirst()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(device.open(unit.portName()));
        QSignalSpy connection(&device, &Device::sigConnectionChanged);
        // Opening a port that is already open emits a close first (false), then the new open
        // (true).
        QVERIFY(device.open(unit.portName()));
        QCOMPARE(connection.count(), 2);
        QCOMPARE(connection.at(0).at(0).toBool(), false);
        QCOMPARE(connection.at(1).at(0).toBool(), true);

        device.close();
        QCOMPARE(connection.count(), 3);
        // A second close on a closed link emits nothing more.
        device.close();
        QCOMPARE(connection.count(), 3);
        QVERIFY(!device.isOpen());
    }

    void openFailureEmitsNothing()
    {
        Device device;
        QSignalSpy connection(&device, &Device::sigConnectionChanged);
        QVERIFY(!device.open(QStringLiteral("/nonexistent/tty")));
        QCOMPARE(connection.count(), 0);
        QVERIFY(!device.isOpen());
    }

    // A port is opened by the name it is given and, when it does not open,
    // named as it was looked for. In the names, {dir} stands for the working
    // directory, which holds the link u1 to the unit's port, and {unit} for
    // that port.
    void openingNamesThePort_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("error");
        // The expected error ends in the C library's own text for ENOENT, so the comparison holds
        // whatever the wording.
        const QString missing = QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("a file in the working directory") << QStringLiteral("u1") << false << QString();
        QTest::newRow("a relative path") << QStringLiteral("./u1") << false << QString();
        QTest::newRow("held by another link")
            << QStringLiteral("{unit}") << true << QStringLiteral("{unit} is in use by another program.");
        // A bare name that is not found is reported under /dev, while the same kind of name found
        // in the working directory (u1) opens.
        QTest::newRow("a missing name under /dev")
            << QStringLiteral("ttyUlvarisNone") << false << QStringLiteral("/dev/ttyUlvarisNone") + missing;
        // A relative path with a folder in it is reported resolved against the working directory.
        QTest::newRow("a missing relative path")
            << QStringLiteral("./none/u1") << false << QStringLiteral("{dir}/none/u1") + missing;
        // pts/3 or serial/by-id/...: a folder under /dev, as always.
        QTest::newRow("a name of a folder under /dev") << QStringLiteral("{under /dev}") << false << QString();
    }

    void openingNamesThePort()
    {
        QFETCH(QString, name);
        QFETCH(bool, held);
        QFETCH(QString, error);
        FakeUnit unit;
        // The {under /dev} spelling takes the port name from its sixth character on, which needs
        // the five-character "/dev/" prefix checked here.
        QVERIFY(unit.portName().startsWith(QLatin1String("/dev/")));
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        QVERIFY(QFile::link(unit.portName(), QDir(folder).filePath(QStringLiteral("u1"))));
        // Replaces the placeholders in a row's name or error with this run's folder and port.
        const auto spelled = [&](QString text) {
            return text.replace(QLatin1String("{dir}"), folder)
                .replace(QLatin1String("{unit}"), unit.portName())
                .replace(QLatin1String("{under /dev}"), unit.portName().mid(5));
        };
        Device holder;
        // The holder opens the port only in the held row, so that the second device finds it
        // taken.
        if (held)
            QVERIFY(holder.open(unit.portName()));
        Device device;
        const QString before = QDir::currentPath();
        // The working directory is changed only around the open, and the error text is read before
        // it is restored. The restore comes before any QCOMPARE, because a failing comparison
        // returns and would leave the directory changed.
        QVERIFY(QDir::setCurrent(folder));
        const bool opened = device.open(spelled(name));
        const QString errorString = device.errorString();
        QVERIFY(QDir::setCurrent(before));
        // The open must succeed exactly when the row expects no error.
        QCOMPARE(opened, error.isEmpty());
        if (opened) {
            // An opened link's first request is always the configuration read.
            QVERIFY(unit.waitForRequests(1));
            QCOMPARE(unit.requests().first(), QStringLiteral("PAR 3"));
        } else {
            QCOMPARE(errorString, spelled(error));
        }
    }

    void answerFraming_data()
    {
        // Each piece is written to the port as a separate write, so an answer can arrive split
        // anywhere.
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("value");
        QTest::newRow("crlf in one read") << QList<QByteArray>{"\x06PAR 7, -12\r\n"} << -12;
        QTest::newRow("split inside the line")
            << QList<QByteArray>{"\x06PAR 7", ", 4", "2\r\n"} << 42;
        // The ACK may come in a read of its own, and the answer may be in lower case without a
        // blank or a carriage return.
        QTest::newRow("ack separate") << QList<QByteArray>{"\x06", "par 7,5\n"} << 5;
        // Text that arrives before the ACK is dropped and does not end up in front of the answer.
        QTest::newRow("partial line before ack is lost")
            << QList<QByteArray>{"garbage PAR 7, 1", "\x06PAR 7, 9\r\n"} << 9;
        QTest::newRow("zero byte before the ACK in the same read")
            << QList<QByteArray>{QByteArray("\0\x06PAR 7, 3\r\n", 12)} << 3;
    }

    void answerFraming()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, value);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));

        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        QSignalSpy lines(&device, &Device::sigRawDataRead);
        // The pieces are set up as the reply to the next request, before the read sends it.
        unit.replyNextInPieces(pieces);
        command.read(7);
        QVERIFY(read.wait(2000));
        QCOMPARE(read.count(), 1);
        // Argument 1 of the signal is the value read; argument 0 is the parameter number.
        QCOMPARE(read.at(0).at(1).toInt(), value);
        QCOMPARE(unit.requests(), QStringList{QStringLiteral("PAR 7")});
        QVERIFY(!command.isBusy());
        // The answer line is dispatched once, without its end characters.
        QCOMPARE(lines.last().at(0).toString().endsWith(QLatin1Char('\r')), false);
    }

    void rejectedOrWrongLinesRetransmit_data()
    {
        QTest::addColumn<QByteArray>("firstReply");
        QTest::newRow("NAK") << FakeUnit::nak();
        // Each row's first reply makes the link send the same line again, including a NAK, a line
        // not led by an ACK, an answer to a different command and an ACK followed by an empty
        // line.
        QTest::newRow("NAK with line feed only") << QByteArray("\x15\n");
        QTest::newRow("other line instead of ACK") << QByteArray("hello\n");
        QTest::newRow("wrong answer after ACK") << FakeUnit::ok(QStringLiteral("PINFO 3"));
        QTest::newRow("empty line after ACK") << QByteArray("\x06\r\n");
    }

    void rejectedOrWrongLinesRetransmit()
    {
        QFETCH(QByteArray, firstReply);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // Far beyond the test's run: a repetition can only come from the line.
        device.setTimeoutInterval(60000);

        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        // The replies are used in order, so the bad reply answers the first transmission and the
        // good one answers the repetition.
        unit.replyNext(firstReply);
        unit.replyNext(FakeUnit::ok(QStringLiteral("PAR 4, 2")));
        command.read(4);
        QVERIFY(read.wait(5000));
        // Exactly two transmissions: the first bad reply cost one repetition.
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("PAR 4"), QStringLiteral("PAR 4")}));
        QCOMPARE(read.at(0).at(1).toInt(), 2);
    }

    void silentUnitIsGivenUpAfterFiveTransmissions()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.ignore(QStringLiteral("PAR 10"));
        QCOMPARE(device.timeoutInterval(), 1000);
        // At 50 ms, five transmissions take about a quarter of a second, well inside the wait.
        device.setTimeoutInterval(50);

        CmdPar first(&device);
        CmdPar second(&device);
        QSignalSpy timeout(&device, &Device::sigTimeout);
        QSignalSpy refused(&device, &Device::sigRefused);
        QSignalSpy written(&device, &Device::sigRawDataWritten);
        int writtenAtGiveUp = -1;
        // Records how many lines had been written at the moment of giving up, which must be the
        // five transmissions of PAR 10.
        connect(&device, &Device::sigTimeout, this, [&] { writtenAtGiveUp = written.count(); });
        first.read(10);
        second.read(11);

        QVERIFY(timeout.wait(5000));
        QCOMPARE(writtenAtGiveUp, 5);
        QCOMPARE(timeout.count(), 1);
        QCOMPARE(timeout.at(0).at(0).toInt(), 1);
        QCOMPARE(refused.count(), 0);
        // Every write is PAR 10: the second command's PAR 11 never goes out behind the given-up
        // first one.
        for (const QVariantList& args : written)
            QCOMPARE(args.at(0).toString(), QStringLiteral("PAR 10\n"));
        QVERIFY(device.isOpen());
        // A given-up command stays busy until the connection changes.
        QVERIFY(first.isBusy());
        device.close();
        // Closing frees both commands, including the second, which was never transmitted.
        QVERIFY(!first.isBusy());
        QVERIFY(!second.isBusy());
    }

    // Only a line that the unit turned down at every transmission is
    // refused; one missed answer among them makes it a time-out.
    void refusedLineKeepsTheLink_data()
    {
        QTest::addColumn<int>("naks");
        QTest::addColumn<bool>("isRefused");
        QTest::newRow("NAK at every transmission") << 5 << true;
        QTest::newRow("four NAKs, then silence") << 4 << false;
    }

    void refusedLineKeepsTheLink()
    {
        QFETCH(int, naks);
        QFETCH(bool, isRefused);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // The refused row needs a period far beyond the run, so that only the NAKs drive the
        // repetitions. The silent row needs a short one to reach the time-out quickly.
        device.setTimeoutInterval(isRefused ? 60000 : 50);
        int nakked = 0;
        unit.setHandler([&nakked, naks](const QString& request) {
            if (request == QLatin1String("FROB 1"))
                return nakked++ < naks ? FakeUnit::nak() : QByteArray();
            // Any other request, here the PAR 2 behind, gets an ACK-led answer with the value 9.
            return FakeUnit::ok(QStringLiteral("PAR 2, 9"));
        });
        CmdAny typed(&device);
        CmdPar behind(&device);
        QSignalSpy response(&typed, &CmdAny::sigResponse);
        QSignalSpy read(&behind, &CmdPar::sigParRead);
        QSignalSpy refused(&device, &Device::sigRefused);
        QSignalSpy timeout(&device, &Device::sigTimeout);
        QSignalSpy connection(&device, &Device::sigConnectionChanged);
        typed.send(QStringLiteral("FROB 1\n"));
        behind.read(2);

        if (isRefused) {
            QVERIFY(read.wait(5000));
            QCOMPARE(refused.count(), 1);
            QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("FROB 1"));
            QCOMPARE(timeout.count(), 0);
            QCOMPARE(response.count(), 1);
            // The refused generic command reports the failure text as its response.
            QCOMPARE(response.at(0).at(0).toString(), QStringLiteral("Failed to execute command 'FROB 1'"));
            QVERIFY(!typed.isBusy());
            // The command behind it goes out as a fresh request.
            QCOMPARE(unit.requests(), (QStringList{"FROB 1", "FROB 1", "FROB 1", "FROB 1", "FROB 1", "PAR 2"}));
            QCOMPARE(read.at(0).at(1).toInt(), 9);
            QVERIFY(device.isOpen());
            QCOMPARE(connection.count(), 0);
            QCOMPARE(device.queueLength(), 0);
        } else {
            QVERIFY(timeout.wait(5000));
            QCOMPARE(refused.count(), 0);
            // The silent row still spends all five transmissions on FROB 1 before giving up.
            QCOMPARE(unit.requests().count(QStringLiteral("FROB 1")), 5);
        }
    }

    // The counters behind the status bar's view of the line.
    void statisticsCountTheLinesTroubles()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // The answered opening request is already counted.
        QCOMPARE(device.statistics().answers, 1);
        device.setTimeoutInterval(50);
        int naksLeft = 1;
        // PAR 1 is turned down once and then answered, NOPE is always turned down, and anything
        // else, here PAR 2, goes unanswered.
        unit.setHandler([&naksLeft](const QString& request) {
            if (request == QLatin1String("PAR 1"))
                return naksLeft-- > 0 ? FakeUnit::nak() : FakeUnit::ok(QStringLiteral("PAR 1, 5"));
            if (request == QLatin1String("NOPE"))
                return FakeUnit::nak();
            return QByteArray();
        });
        CmdPar answered(&device);
        CmdAny refused(&device);
        CmdPar silent(&device);
        QSignalSpy timeout(&device, &Device::sigTimeout);
        answered.read(1);
        refused.send(QStringLiteral("NOPE\n"));
        silent.read(2);
        QVERIFY(timeout.wait(5000));

        const Device::LinkStatistics& counts = device.statistics();
        // PAR 3 at the opening; PAR 1 twice; NOPE five times; PAR 2 five times.
        QCOMPARE(counts.transmissions, 13);
        // Retransmissions are the transmissions beyond each line's first: PAR 1 has one, NOPE four
        // and PAR 2 four, so 9 of the 13.
        QCOMPARE(counts.retransmissions, 1 + 4 + 4);
        // Only the opening request and the second PAR 1 were answered; the NAKs count as 1 for PAR
        // 1 and 5 for NOPE.
        QCOMPARE(counts.answers, 2);
        QCOMPARE(counts.naks, 1 + 5);
        QCOMPARE(counts.refusals, 1);
        QCOMPARE(counts.timeouts, 1);
        QVERIFY(counts.lastRoundTripMs >= 0);
        QCOMPARE(device.portName(), unit.portName());

        // A new link counts afresh.
        unit.setHandler({});
        QVERIFY(unit.open(device));
        // After reopening, only the opening request has been counted and the earlier time-out is
        // gone.
        QCOMPARE(device.statistics().transmissions, 1);
        QCOMPARE(device.statistics().timeouts, 0);
    }

    void disabledSupervisionDoesNotRetransmit()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.ignore(QStringLiteral("PAR 1"));
        unit.ignore(QStringLiteral("PAR 2"));
        device.setTimeoutInterval(20);
        CmdPar command(&device);
        CmdPar next(&device);
        command.read(1);
        next.read(2);
        // Supervision is switched off after both reads are queued, with PAR 1 already on the line
        // and unanswered.
        device.setTimeoutEnabled(false);

        // Many periods pass without a repetition: a supervised link of the
        // same period gives up a silent line after five of them. The late
        // answer then lets the next request out, right behind the first.
        FakeUnit silent;
        // This second link serves only as a clock: its silent unit makes it give up after five 20
        // ms periods.
        Device clock;
        QVERIFY(silent.open(clock));
        // Silence starts after the open, so the clock's opening request was still answered.
        silent.setSilent(true);
        clock.setTimeoutInterval(20);
        QSignalSpy gaveUp(&clock, &Device::sigTimeout);
        CmdPar tick(&clock);
        tick.read(1);
        QVERIFY(gaveUp.wait(5000));
        // The late answer to PAR 1 is what releases PAR 2, and no repetition of PAR 1 appears
        // before it.
        unit.send(FakeUnit::ok(QStringLiteral("PAR 1, 5")));
        QVERIFY(unit.waitForRequests(2, 5000));
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("PAR 1"), QStringLiteral("PAR 2")}));

        // Supervision again repeats the line that waits.
        device.setTimeoutEnabled(true);
        // PAR 2 is ignored, so a third request can only be its repetition once supervision is back
        // on.
        QVERIFY(unit.waitForRequests(3, 5000));
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("PAR 1"), QStringLiteral("PAR 2"), QStringLiteral("PAR 2")}));
    }

    // A pulled adapter ends the link before any time-out could: the
    // supervision is set far beyond the test's run.
    void unpluggedPortClosesTheLink_data()
    {
        QTest::addColumn<bool>("waiting");
        QTest::newRow("idle") << false;
        QTest::newRow("waiting for an answer") << true;
    }

    void unpluggedPortClosesTheLink()
    {
        QFETCH(bool, waiting);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // VERSN goes unanswered, so in the waiting row the command is still on the line when the
        // port goes away.
        unit.ignore(QStringLiteral("VERSN"));
        device.setTimeoutInterval(60000);
        CmdAny command(&device);
        QSignalSpy response(&command, &CmdAny::sigResponse);
        QSignalSpy lost(&device, &Device::sigConnectionLost);
        QSignalSpy connection(&device, &Device::sigConnectionChanged);
        QSignalSpy timeout(&device, &Device::sigTimeout);
        if (waiting) {
            command.send(QStringLiteral("VERSN\n"));
            QVERIFY(unit.waitForRequests(1));
        }

        unit.unplug();
        QVERIFY(lost.wait(5000));
        QVERIFY(!device.isOpen());
        // The loss emits exactly one connection change, to false, and the queue is emptied.
        QCOMPARE(connection.count(), 1);
        QCOMPARE(connection.at(0).at(0).toBool(), false);
        QCOMPARE(lost.count(), 1);
        // Whatever errno last held would say "Unknown error".
        QCOMPARE(lost.at(0).at(0).toString(), QStringLiteral("the port went away (unplugged, or closed at its other end)"));
        QCOMPARE(timeout.count(), 0);
        QCOMPARE(device.queueLength(), 0);
        // A command waiting for its answer receives exactly one response when the link is lost; an
        // idle link sends none.
        QCOMPARE(response.count(), waiting ? 1 : 0);
    }

    void logMessagesCarryTheirSource()
    {
        // Static storage lets the capture-less lambda, which must convert to a QtMessageHandler
        // function pointer, write the results; they are reset because they outlive each run.
        static QString file;
        static int line = 0;
        file.clear();
        line = 0;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                // Only the log message about the refusal is kept, and only when it carries a
                // source file.
                if (message.startsWith(QLatin1String("refused")) && context.file) {
                    file = QString::fromLatin1(context.file);
                    line = context.line;
                }
            });
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // Every request is turned down, so X is refused after its transmissions.
        unit.setHandler([](const QString&) { return FakeUnit::nak(); });
        QSignalSpy refused(&device, &Device::sigRefused);
        CmdAny command(&device);
        command.send(QStringLiteral("X\n"));
        const bool seen = refused.wait(5000);
        // The previous handler is restored before any check, because a failing check returns and
        // would leave this one installed.
        qInstallMessageHandler(previous);
        QVERIFY(seen);
        QVERIFY2(file.endsWith(QLatin1String("deviceprivate.cpp")), qPrintable(file));
        QVERIFY(line > 0);
    }

    void linesWhileIdleAreAbandoned()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        QSignalSpy read(&device, &Device::sigRawDataRead);
        QSignalSpy abandoned(&device, &Device::sigAbandonedMessage);
        // A line that arrives with no command waiting is still reported as read, without its line
        // end, and then abandoned.
        unit.send("spontaneous\r\n");
        QVERIFY(abandoned.wait(2000));
        QCOMPARE(read.count(), 1);
        QCOMPARE(read.at(0).at(0).toString(), QStringLiteral("spontaneous"));
        QCOMPARE(abandoned.at(0).at(0).toString(), QStringLiteral("spontaneous"));
    }

    void twoSendsOnOneCommandAreCoalesced()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        unit.setHandler([](const QString& request) {
            // The answer echoes the requested number, taken from the text after "PAR " (e.g. "PAR
            // 3" gives "PAR 3, 7").
            return FakeUnit::ok(QStringLiteral("PAR %1, 7").arg(request.mid(4)));
        });
        command.read(1);
        command.read(2);
        command.read(3);
        // The three reads on one command take one queue entry. PAR 1 was already on the line, PAR
        // 2 was replaced by PAR 3, so the unit sees PAR 1 and then PAR 3.
        QCOMPARE(device.queueLength(), 1);
        QVERIFY(unit.waitForRequests(2));
        // The read may already have been delivered while waiting for the requests, so a count of
        // one also passes.
        QVERIFY(read.wait(2000) || read.count() == 1);
        // Another command's request is the next on the line.
        CmdPar later(&device);
        QSignalSpy laterRead(&later, &CmdPar::sigParRead);
        later.read(9);
        QVERIFY(laterRead.wait(2000));
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("PAR 1"), QStringLiteral("PAR 3"), QStringLiteral("PAR 9")}));
        // The answer to the stale request is dropped.
        QCOMPARE(read.count(), 1);
        // Only the answer to the latest request, PAR 3, reaches the command.
        QCOMPARE(read.at(0).at(0).toInt(), 3);
    }

    void commandsAnsweredInQueueOrder()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setHandler([](const QString& request) {
            return FakeUnit::ok(QStringLiteral("PAR %1, 1").arg(request.mid(4)));
        });
        CmdPar a(&device), b(&device), c(&device);
        QList<int> order;
        for (CmdPar* command : {&a, &b, &c})
            connect(command, &CmdPar::sigParRead, this, [&order](int number) { order.append(number); });
        a.read(1);
        b.read(2);
        c.read(3);
        // Each command's read arrives in the order the commands were queued.
        QTRY_COMPARE(order, (QList<int>{1, 2, 3}));
        QCOMPARE(device.queueLength(), 0);
    }

    void closingFailsQueuedGenericCommand()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.ignore(QStringLiteral("VERSN"));
        CmdAny any(&device);
        QSignalSpy response(&any, &CmdAny::sigResponse);
        any.send(QStringLiteral("VERSN\n"));
        QVERIFY(unit.waitForRequests(1));
        // Closing fails the waiting generic command at once: its response is counted right after
        // the close, without waiting.
        device.close();
        QCOMPARE(response.count(), 1);
        QCOMPARE(response.at(0).at(0).toString(), QStringLiteral("Failed to execute command 'VERSN'"));
        QVERIFY(!any.isBusy());
    }

    void genericCommandTakesAnyLine()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        CmdAny any(&device);
        QSignalSpy response(&any, &CmdAny::sigResponse);
        // An ACK with an empty line is a valid answer for the generic command, unlike for a
        // parameter read, which repeats on it.
        unit.replyNext(FakeUnit::ok(QString()));
        any.send(QStringLiteral("X\n"));
        QVERIFY(response.wait(2000));
        QCOMPARE(response.at(0).at(0).toString(), QString());
    }

    void sendingWhileClosedKeepsNothing()
    {
        Device device;
        CmdPar command(&device);
        command.read(1);
        // Nothing is queued on a closed link, yet the command counts itself busy until the
        // connection changes.
        QCOMPARE(device.queueLength(), 0);
        QVERIFY(command.isBusy());
    }

    void emptyRequestIsGivenUpAtOnce()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        CmdAny any(&device);
        QSignalSpy timeout(&device, &Device::sigTimeout);
        any.send(QString());
        // An empty request is given up inside send itself, with a time-out whose argument is 0.
        QCOMPARE(timeout.count(), 1);
        QCOMPARE(timeout.at(0).at(0).toInt(), 0);
    }

    // The unit forgets what it was told unless it answered "SAVE 1" after
    // it: whatever sends a change (a page, a run, the terminal), the link
    // tells from the answered line.
    void unsavedChangesFollowTheAnswers_data()
    {
        QTest::addColumn<QStringList>("lines");
        // A line the unit refuses, or one it answers otherwise ("line -> answer").
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("unsaved");
        // Reads, including a temperature read and a version query, leave the unit with nothing
        // unsaved.
        QTest::newRow("reads") << QStringList{QStringLiteral("PAR 14"), QStringLiteral("PINFO 14"),
                                              QStringLiteral("TCS"), QStringLiteral("DIPC 0"), QStringLiteral("VERSN")}
                               << QString() << false;
        QTest::newRow("parameter") << QStringList{QStringLiteral("PAR 14, 1000")} << QString() << true;
        QTest::newRow("typed without blank") << QStringList{QStringLiteral("PAR 8,250")} << QString() << true;
        // Writes for the DAC test (28 and the output 5) are not counted as changes.
        QTest::newRow("DAC test") << QStringList{QStringLiteral("PAR 28, 1"), QStringLiteral("PAR 5, 100")}
                                  << QString() << false;
        QTest::newRow("factory reset") << QStringList{QStringLiteral("DEFLT")} << QString() << true;
        QTest::newRow("temperature curve") << QStringList{QStringLiteral("TCS 0,0")} << QString() << true;
        QTest::newRow("saved") << QStringList{QStringLiteral("PAR 14, 1000"), QStringLiteral("SAVE 1")} << QString()
                               << false;
        QTest::newRow("changed after the save")
            << QStringList{QStringLiteral("SAVE 1"), QStringLiteral("DEFLT")} << QString() << true;
        // A change the unit refuses does not count, while a refused save leaves the earlier change
        // unsaved.
        QTest::newRow("refused change") << QStringList{QStringLiteral("PAR 14, 1000")} << QStringLiteral("PAR 14, 1000")
                                        << false;
        QTest::newRow("refused save") << QStringList{QStringLiteral("PAR 14, 1000"), QStringLiteral("SAVE 1")}
                                      << QStringLiteral("SAVE 1") << true;
        // A typed line takes any answer; only the unit's own to a save
        // says that it stored its settings.
        QTest::newRow("save answered otherwise")
            << QStringList{QStringLiteral("PAR 14, 1000"), QStringLiteral("save 1")} << QStringLiteral("save 1 -> E 7")
            << true;
    }

    void unsavedChangesFollowTheAnswers()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, refused);
        QFETCH(bool, unsaved);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // A row of the form "line -> answer" makes the unit answer that line with an ACK and the
        // given text; any other non-empty value makes the unit refuse that line.
        if (refused.contains(QLatin1String(" -> ")))
            unit.reply(refused.section(QLatin1String(" -> "), 0, 0),
                       FakeUnit::ok(refused.section(QLatin1String(" -> "), 1)));
        else if (!refused.isEmpty())
            unit.refuse(refused);
        QSignalSpy changes(&device, &Device::sigUnsavedChanged);
        CmdAny typed(&device);
        QSignalSpy response(&typed, &CmdAny::sigResponse);
        for (const QString& line : qAsConst(lines)) {
            // Each line goes out only after the previous one was answered. The running count from
            // indexOf holds because every row's lines are distinct.
            typed.send(line + QLatin1Char('\n'));
            QTRY_COMPARE(response.count(), lines.indexOf(line) + 1);
        }
        QCOMPARE(device.hasUnsavedChanges(), unsaved);
        // With no signal at all, the expected state is false.
        QCOMPARE(changes.isEmpty() ? false : changes.last().at(0).toBool(), unsaved);

        // The unit may still hold them after the link closes; a new link
        // starts from what the unit stored.
        device.close();
        QCOMPARE(device.hasUnsavedChanges(), unsaved);
        QVERIFY(unit.open(device));
        // A new link starts from the unit's stored state, whatever was unsaved before.
        QVERIFY(!device.hasUnsavedChanges());
    }

    void outputFactorFollowsConfiguration_data()
    {
        QTest::addColumn<int>("config");
        QTest::addColumn<double>("factor");
        // Only configuration 0 scales by 10 / 65535; every other value, including the unknown 7,
        // scales by 22 / 65535.
        QTest::newRow("0 V") << 0 << 10.0 / 65535.0;
        QTest::newRow("1 mA") << 1 << 22.0 / 65535.0;
        QTest::newRow("2 V") << 2 << 22.0 / 65535.0;
        QTest::newRow("unknown 7") << 7 << 22.0 / 65535.0;
    }

    void outputFactorFollowsConfiguration()
    {
        QFETCH(int, config);
        QFETCH(double, factor);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device, config));
        // An unknown configuration value is kept as the number the unit gave.
        QCOMPARE(int(device.config()), config);
        QCOMPARE(device.outputFactor(), factor);
    }

    // Noise on the line must neither crash, nor grow memory, nor disturb the
    // queue: a real answer afterwards still reaches its command.
    void noiseOnTheLine_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\xc3(\x80\n");
        QTest::newRow("zero bytes") << QByteArray("ab\0cd\n\0\0\n", 9);
        // Three MiB without a line end, which the link must cope with without running out of
        // memory.
        QTest::newRow("long line without end") << QByteArray(3 * 1024 * 1024, 'x');
        QTest::newRow("lone ACKs and NAKs") << QByteArray("\x06\x06\x15\x15\n\x06");
    }

    void noiseOnTheLine()
    {
        QFETCH(QByteArray, noise);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        QSignalSpy abandoned(&device, &Device::sigAbandonedMessage);
        unit.send(noise);
        // A line of its own shows when the device has taken all the noise;
        // the unfinished line after it still waits when the answer comes, as
        // one without an end would.
        unit.send(QByteArray("\x06" "end of noise\r\nunfinished"));
        QTRY_VERIFY(!abandoned.isEmpty() && abandoned.last().at(0).toString() == QLatin1String("end of noise"));

        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        // The answer is handled only from here on, so the noise cannot be taken for it.
        unit.setHandler([](const QString&) { return FakeUnit::ok(QStringLiteral("PAR 9, 99")); });
        command.read(9);
        QVERIFY(read.wait(3000));
        QCOMPARE(read.at(0).at(1).toInt(), 99);
        QCOMPARE(device.queueLength(), 0);
    }

    // A port hands on what the unit sent as it sent it: none of the bytes
    // that a terminal's line input treats as editing, signals or flow
    // control is taken, changed or added.
    void lineBytesAsSent_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::newRow("zero") << QByteArray(1, '\0');
        QTest::newRow("end of file") << QByteArray("\x04");
        QTest::newRow("erase") << QByteArray("\x7f");
        QTest::newRow("backspace") << QByteArray("\x08");
        QTest::newRow("word erase") << QByteArray("\x17");
        QTest::newRow("kill, the NAK") << QByteArray("\x15");
        QTest::newRow("literal next") << QByteArray("\x16");
        QTest::newRow("reprint") << QByteArray("\x12");
        QTest::newRow("interrupt") << QByteArray("\x03");
        QTest::newRow("quit") << QByteArray("\x1c");
        QTest::newRow("suspend") << QByteArray("\x1a");
        QTest::newRow("stop, start") << QByteArray("\x13\x11");
        QTest::newRow("discard") << QByteArray("\x0f");
        QTest::newRow("tab") << QByteArray("\t");
        QTest::newRow("carriage return inside") << QByteArray("\rx");
    }

    void lineBytesAsSent()
    {
        QFETCH(QByteArray, byte);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        QSignalSpy abandoned(&device, &Device::sigAbandonedMessage);
        // The byte sits inside a line ended by CRLF, so the abandoned line shows whether it was
        // passed through unchanged.
        unit.send(QByteArray("a") + byte + QByteArray("b\r\n"));
        QVERIFY(abandoned.wait(3000));
        // fromLatin1 with an explicit size keeps a zero byte in the expected text.
        QString expected = QStringLiteral("a") + QString::fromLatin1(byte.constData(), byte.size()) + QStringLiteral("b");
        // The link drops carriage returns from a line, so the row with a carriage return inside
        // expects "axb".
        expected.remove(QLatin1Char('\r'));
        QCOMPARE(abandoned.at(0).at(0).toString(), expected);
    }

    // An answer longer than a terminal keeps of one line is read whole.
    void longAnswerReadWhole()
    {
        FakeUnit unit;
        QVector<QPoint> points;
        // The 700 points run x from 10000 to 58930 in steps of 70 and y from 65535 down to 2625 in
        // steps of 90, all within 16 bits.
        for (int i = 0; i < 700; ++i)
            points.append(QPoint(10000 + i * 70, 65535 - i * 90));
        unit.setUserCurve(100, 3000, points);
        Device device;
        QVERIFY(unit.open(device));
        CmdCurve command(&device);
        QSignalSpy read(&command, &CmdCurve::sigCurveRead);
        command.sltReadCurve(0);
        QVERIFY(read.wait(10000));
        // The whole curve must come back point for point, however long its answer line.
        QCOMPARE(read.at(0).at(0).value<QVector<QPoint>>(), points);
        // The next answer comes as any other.
        CmdPar par(&device);
        QSignalSpy parRead(&par, &CmdPar::sigParRead);
        par.read(3);
        QVERIFY(parRead.wait(3000));
        // The long answer leaves nothing behind in the queue, and the following read is answered
        // normally.
        QCOMPARE(device.queueLength(), 0);
    }
};

QTEST_MAIN(TestDevice)
#include "tst_device.moc"
