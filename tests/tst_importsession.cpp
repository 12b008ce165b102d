/*
 * Exercises ImportSession against a simulated unit: reading the unit, building a review, taking a
 * snapshot, writing only the chosen rows and checking them by reading back. Bench owns the
 * simulator process, the Device, the Snapshots store and the current session. It records every
 * message and every parameter write the link sends. A typical test calls startWithFile to read the
 * unit and save an altered copy, then startSession to run a new session up to its review, then
 * apply to send the choice, and finally reads the unit again. Each test gets its own snapshot
 * directory from init(). verifyCatchesAValueNotKept uses a scripted FakeUnit instead of the
 * simulator.
 */
#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/curve.h"
#include "openlink.h"
#include "runs/importsession.h"
#include "runs/snapshotrun.h"
#include "runs/snapshots.h"
#include "simprocess.h"
#include "unit/configurationfile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

// Importing and restoring against the unit simulator: review, snapshot,
// the chosen writes, and the read-back.
namespace {

// The simulator's factory values of the parameters the tests change.
constexpr int busAddress = 1;
// Used as parameter numbers: startWithFile matches them against Configuration::Parameter::number,
// and the expected writes read "PAR 1, 17" for busAddress and "PAR 9, 16" for averaging.
constexpr int filterTime = 8;
constexpr int averaging = 9;
// A value rather than a number: unfitRowCannotBeForced writes averagingMaximum + 36 = 100 into
// averaging to get a row the review marks OutOfRange.
constexpr int averagingMaximum = 64;

// Returns false when the file cannot be opened; because of &&, save is then never called.
bool writeConfiguration(const QString& path, const Configuration& configuration)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Text) && ConfigurationFile::save(file, configuration.toDocument());
}

// Holds one simulated unit with its link and snapshot store; every session a test runs is created
// on this device and reports into the shared messages list.
struct Bench
{
    // snapshots is built from &device, so device must stay declared before snapshots for it to
    // exist when Snapshots is constructed.
    explicit Bench(const QString& storeRoot)
        : snapshots(&device, SnapshotStore(storeRoot))
    {
        // Creates the first session before the connections, so tests that use session() without
        // startSession have one.
        renew();
        QObject::connect(&snapshots, &Snapshots::sigMessage,
            [this](Device::MessageLevel, const QString&, const QString& text) { messages.append(text); });
        // Only requests that start with "PAR " and contain a comma count as writes. For example
        // "PAR 1, 17\n" is stored trimmed as "PAR 1, 17", while the read "PAR 1" is left out.
        QObject::connect(&device, &Device::sigRawDataWritten, [this](const QString& request) {
            if (request.startsWith(QLatin1String("PAR ")) && request.contains(QLatin1Char(',')))
                writes.append(request.trimmed());
        });
    }

    bool start()
    {
        // Both steps must succeed; && skips opening the link when the simulator did not start.
        return simulator.start() && openAnswered(device, simulator.portName());
    }

    // Starts the unit, reads it into `before` and writes it to `path` with
    // the given parameters changed; false when any of that failed.
    bool startWithFile(const QString& path, const QList<QPair<int, int>>& changes)
    {
        // Each early false leaves before unset or partly set, and the calling test fails on its
        // QVERIFY.
        if (!start())
            return false;
        before = read();
        if (!before)
            return false;
        // A copy of what the unit holds, so the file differs from the unit only in the listed
        // changes. A number not in the configuration changes nothing; when a number is listed
        // twice, the last value wins.
        Configuration file = before->configuration();
        for (const auto& change : changes) {
            for (Configuration::Parameter& parameter : file.parameters) {
                if (parameter.number == change.first)
                    parameter.value = change.second;
            }
        }
        return writeConfiguration(path, file);
    }

    std::optional<UnitConfiguration> read() { return readUnit(device); }

    // Reads the bus address and returns every line written from now until
    // the link is idle again: whatever the session still had to send comes
    // before it, so a session that stays quiet leaves this one line.
    QStringList linesUntilIdleAfterRead()
    {
        // The spy starts before the probe is queued. Any write the session still had queued is
        // emitted before "PAR 1" and shows up in the list.
        QSignalSpy written(&device, &Device::sigRawDataWritten);
        CmdPar probe(&device);
        QSignalSpy answered(&probe, &CmdPar::sigParRead);
        probe.read(busAddress);
        // Waits first for the answer, then for the queue to drain. On either timeout the single
        // line "no answer" makes the caller's comparison fail with a readable value.
        if (!answered.wait(5000) || !QTest::qWaitFor([this] { return device.queueLength() == 0; }, 5000))
            return {QStringLiteral("no answer")};
        QStringList lines;
        for (const QList<QVariant>& line : written)
            lines << line.at(0).toString().trimmed();
        return lines;
    }

    // A session ends once; each import or restore takes a new one.
    void renew()
    {
        // Replacing the pointer destroys the previous session, so its connections and signals go
        // with it.
        current = std::make_unique<ImportSession>(&device, &snapshots);
        QObject::connect(current.get(), &ImportSession::sigMessage,
            [this](Device::MessageLevel, const QString&, const QString& text) { messages.append(text); });
    }

    ImportSession& session() { return *current; }

    // Runs a new session up to its review (returned) or its end.
    std::optional<Comparison> startSession(const QString& path, SnapshotStore::Reason reason)
    {
        // Leaves finished unset, so a test can tell "ended with this result" from "did not end".
        renew();
        finished.reset();
        // The spy and the lambda are attached before start(), so a review or end emitted inside
        // start() is still seen.
        QSignalSpy review(&session(), &ImportSession::sigReview);
        QMetaObject::Connection c = QObject::connect(&session(), &ImportSession::sigFinished,
            [this](Device::TransferResult result) { finished = result; });
        if (!session().start(path, reason))
            return std::nullopt;
        // Stops at whichever comes first, the review or the end, with a limit of 20 s.
        const bool ended = QTest::qWaitFor([&] { return !review.isEmpty() || finished.has_value(); }, 20000);
        // Detached here so a later apply() on the same session does not overwrite finished.
        QObject::disconnect(c);
        if (!ended)
            qWarning("the session neither asked for a review nor ended");
        // A session that ended without a review, for example because there was nothing to change
        // or the file was unusable, returns nullopt; the test then reads finished.
        if (review.isEmpty())
            return std::nullopt;
        return session().comparison();
    }

    Device::TransferResult apply(const QVector<bool>& chosen)
    {
        // The spy is attached before apply(). When sigFinished is emitted inside apply(), done is
        // already filled and the wait is skipped.
        QSignalSpy done(&session(), &ImportSession::sigFinished);
        session().apply(chosen);
        // After 30 s without sigFinished the helper returns CutOff, which the tests never expect
        // on success.
        if (done.isEmpty() && !done.wait(30000))
            return Device::TransferResult::CutOff;
        return done.first().at(0).value<Device::TransferResult>();
    }

    SimProcess simulator;
    Device device;
    Snapshots snapshots;
    std::unique_ptr<ImportSession> current;
    QStringList messages;
    QStringList writes;
    std::optional<Device::TransferResult> finished;
    std::optional<UnitConfiguration> before;
};

// Sets every parameter with that number; when there is none, the configuration is left unchanged.
void setValue(Configuration* configuration, int number, int value)
{
    for (Configuration::Parameter& parameter : configuration->parameters) {
        if (parameter.number == number)
            parameter.value = value;
    }
}

// Returns -1 when the unit has no description for the number.
int valueOf(const UnitConfiguration& unit, int number)
{
    const ParameterInfo* info = unit.description(number);
    return info ? info->value : -1;
}

// Rows that are not parameters give -1, so every row keeps its place. A review of bus address,
// filter time and averaging gives {1, 8, 9}.
QList<int> rowNumbers(const Comparison& comparison)
{
    QList<int> numbers;
    for (const Comparison::Row& row : comparison.rows())
        numbers.append(row.kind == Comparison::Kind::Parameter ? row.number : -1);
    return numbers;
}

// The DAC output follows the simulated measurement, so it is left out where
// two readings are compared.
QList<QPair<int, int>> settled(const Configuration& configuration)
{
    // Keeps the parameters' order as (number, value) pairs, so two lists compare equal only when
    // they match in that order.
    QList<QPair<int, int>> values;
    for (const Configuration::Parameter& parameter : configuration.parameters) {
        if (!Comparison::followsMeasurement(parameter.number))
            values.append({parameter.number, parameter.value});
    }
    return values;
}

}

class TestImportSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Sends QStandardPaths, and with it settings and data locations, to test-only places.
        QStandardPaths::setTestModeEnabled(true);
        // Stops the whole run at once if the simulator binary is missing, since every Bench starts
        // it.
        QVERIFY2(QFileInfo(SimProcess::program()).isExecutable(), qPrintable(SimProcess::program()));
    }

    // A store of its own for each test: every simulator is the same unit.
    void init()
    {
        // The previous directory is deleted with its snapshots as the pointer is replaced. files
        // stays the same for all tests, so each test uses its own file name.
        storeDir = std::make_unique<QTemporaryDir>();
        QVERIFY(storeDir->isValid());
        QVERIFY(files.isValid());
    }

    void reviewListsTheChangesAndWritesTheChosen()
    {
        Bench bench(storeDir->path());
        const QString path = files.filePath(QStringLiteral("three.xml"));
        // Three parameters change in the file; every other value equals the unit.
        QVERIFY(bench.startWithFile(path, {{busAddress, 17}, {filterTime, 250}, {averaging, 16}}));
        const std::optional<UnitConfiguration>& before = bench.before;

        const std::optional<Comparison> review = bench.startSession(path, SnapshotStore::Reason::Import);
        QVERIFY(review);
        // One row for each changed parameter, in this order, and no row for unchanged ones.
        QCOMPARE(rowNumbers(*review), (QList<int>{busAddress, filterTime, averaging}));
        // Reviewing reads the unit but sends no write.
        QVERIFY(bench.writes.isEmpty());

        QVector<bool> chosen = review->defaultChoice();
        QCOMPARE(chosen, QVector<bool>(3, true));
        // Index 1 is the filter time row, so that value must stay as the unit has it.
        chosen[1] = false;
        QCOMPARE(bench.apply(chosen), Device::TransferResult::Succeeded);

        // The writes follow the row order, and the unticked row is missing.
        QCOMPARE(bench.writes, (QStringList{QStringLiteral("PAR 1, 17"), QStringLiteral("PAR 9, 16")}));
        QCOMPARE(bench.messages.size(), 1);
        // The single message is the read-back report; no other message came before it.
        QVERIFY2(bench.messages.first().contains(QLatin1String("holds every value")), qPrintable(bench.messages.first()));
        const std::optional<UnitConfiguration> after = bench.read();
        QVERIFY(after);
        QCOMPARE(valueOf(*after, busAddress), 17);
        // The unticked row keeps the value read before the import.
        QCOMPARE(valueOf(*after, filterTime), valueOf(*before, filterTime));
        QCOMPARE(valueOf(*after, averaging), 16);

        // The unit as it was before the import is in the store.
        const QVector<SnapshotStore::Entry> snapshots
            = bench.snapshots.store().list(SnapshotStore::unitKey(*before));
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(snapshots.first().reason, SnapshotStore::Reason::Import);
        QVERIFY(snapshots.first().configuration);
        // Compared without the DAC output, which moves between the two readings.
        QCOMPARE(settled(*snapshots.first().configuration), settled(before->snapshot()));
        QCOMPARE(snapshots.first().configuration->commands, before->commands);
    }

    // A program without a window answers the review inside the signal.
    void reviewAnsweredAtOnce()
    {
        Bench bench(storeDir->path());
        const QString path = files.filePath(QStringLiteral("at-once.xml"));
        QVERIFY(bench.startWithFile(path, {{filterTime, 300}}));
        // With this as context, the lambda runs on the emitting thread inside sigReview and calls
        // apply() before the signal returns.
        connect(&bench.session(), &ImportSession::sigReview, this,
                [&bench](const Comparison& comparison) { bench.session().apply(comparison.defaultChoice()); });
        QSignalSpy done(&bench.session(), &ImportSession::sigFinished);

        // Uses start() with its default reason, unlike startSession.
        QVERIFY(bench.session().start(path));

        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().at(0).value<Device::TransferResult>(), Device::TransferResult::Succeeded);
        // Exactly one write: the only changed parameter.
        QCOMPARE(bench.writes, QStringList{QStringLiteral("PAR 8, 300")});
        QVERIFY2(bench.messages.last().contains(QLatin1String("holds every value")), qPrintable(bench.messages.last()));
    }

    // A value beyond the unit's range is never written, even when asked for.
    void unfitRowCannotBeForced()
    {
        Bench bench(storeDir->path());
        const QString path = files.filePath(QStringLiteral("beyond.xml"));
        QVERIFY(bench.startWithFile(path, {{averaging, averagingMaximum + 36}}));

        const std::optional<Comparison> review = bench.startSession(path, SnapshotStore::Reason::Import);
        QVERIFY(review);
        QCOMPARE(review->rows().size(), 1);
        // The requested 100 is above the maximum of 64, so the row is marked OutOfRange.
        QCOMPARE(review->rows().first().fit, Comparison::Fit::OutOfRange);
        // Such a row is unticked by default.
        QCOMPARE(review->defaultChoice(), QVector<bool>{false});

        // Even when ticked, an OutOfRange row is not written, and the result says nothing was
        // written.
        QCOMPARE(bench.apply({true}), Device::TransferResult::NothingWritten);
        // Only the probe went out, so the session has nothing left in the queue.
        QCOMPARE(bench.linesUntilIdleAfterRead(), QStringList{QStringLiteral("PAR 1")});
        QVERIFY(bench.writes.isEmpty());
    }

    // A unit that acknowledges a write but keeps its old value: the
    // read-back says so, in the parameter's unit.
    void verifyCatchesAValueNotKept()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // The scripted unit answers the write with ok but keeps its own value, which is what the
        // read-back must catch.
        unit.reply(QStringLiteral("PAR 14, 7000"), FakeUnit::ok(QStringLiteral("PAR 14, 7000")));
        // The curve only supplies the scale and offset that turn raw values into millimetres in
        // the message; it is built on a separate device so it sends nothing over the link under
        // test.
        Device dummy;
        Curve curve(&dummy);
        // No snapshot store is passed to this session.
        ImportSession session(&device, nullptr);
        session.setScale(&curve);
        QStringList messages;
        connect(&session, &ImportSession::sigMessage,
                [&messages](Device::MessageLevel, const QString&, const QString& text) { messages.append(text); });
        connect(&session, &ImportSession::sigReview,
                [&session](const Comparison& comparison) { session.apply(comparison.defaultChoice()); });
        QSignalSpy done(&session, &ImportSession::sigFinished);
        Configuration file;
        // A configuration held in memory, so start() here takes no file.
        file.parameters = {{Par::LowerLimit, QStringLiteral("Output Lower Distance"), 7000}};

        QVERIFY(session.start(file));

        QVERIFY(done.wait(30000));
        // The write was acknowledged but the value read back differs, so the result is Differs
        // rather than Succeeded.
        QCOMPARE(done.first().at(0).value<Device::TransferResult>(), Device::TransferResult::Differs);
        QCOMPARE(session.mismatches().rows().size(), 1);
        const int kept = unit.state().parameters.at(Par::LowerLimit).value;
        // The mismatch row carries the value the unit actually holds.
        QCOMPARE(session.mismatches().rows().first().unitValue, kept);
        const QString shown = QStringLiteral("%1 mm (%2)");
        // Each value is shown as a millimetre figure with two decimals in the current locale, then
        // the raw value in brackets. A raw value k reads "k*scale+offset mm (k)".
        const QString expected = QStringLiteral("Output Lower Distance: the unit holds %1 instead of %2")
            .arg(shown.arg(QLocale().toString(kept * curve.scale() + curve.offset(), 'f', 2)).arg(kept),
                 shown.arg(QLocale().toString(7000 * curve.scale() + curve.offset(), 'f', 2)).arg(7000));
        QVERIFY2(messages.last().contains(expected), qPrintable(messages.last()));
    }

    void nothingToChangeWritesNothing()
    {
        Bench bench(storeDir->path());
        QVERIFY(bench.start());
        const std::optional<UnitConfiguration> before = bench.read();
        QVERIFY(before);
        const QString path = files.filePath(QStringLiteral("same.xml"));
        // The file equals what the unit holds, so the comparison has no rows.
        QVERIFY(writeConfiguration(path, before->configuration()));

        // No review is offered; the session ends on its own.
        QVERIFY(!bench.startSession(path, SnapshotStore::Reason::Import));
        QCOMPARE(bench.finished, Device::TransferResult::Succeeded);
        QCOMPARE(bench.messages,
            QStringList{QStringLiteral("The unit already holds this configuration. Nothing was written.")});
        QVERIFY(bench.writes.isEmpty());
        // With nothing to write, no snapshot is taken.
        QVERIFY(bench.snapshots.store().list(SnapshotStore::unitKey(*before)).isEmpty());
    }

    void cancelWritesNothing()
    {
        Bench bench(storeDir->path());
        const QString path = files.filePath(QStringLiteral("one.xml"));
        QVERIFY(bench.startWithFile(path, {{busAddress, 99}}));
        const std::optional<UnitConfiguration>& before = bench.before;
        QVERIFY(bench.startSession(path, SnapshotStore::Reason::Import));

        QSignalSpy done(&bench.session(), &ImportSession::sigFinished);
        // The session finishes inside cancel(), so done has its entry without waiting.
        bench.session().cancel();

        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).value<Device::TransferResult>(), Device::TransferResult::Cancelled);
        // Cancelling leaves nothing queued; only the probe went out.
        QCOMPARE(bench.linesUntilIdleAfterRead(), QStringList{QStringLiteral("PAR 1")});
        QVERIFY(bench.writes.isEmpty());
        // A cancel gives no message.
        QVERIFY(bench.messages.isEmpty());
        QVERIFY(bench.snapshots.store().list(SnapshotStore::unitKey(*before)).isEmpty());
    }

    // A snapshot taken before a change brings the unit back, curves
    // included: what the unit holds afterwards equals the snapshot.
    void restoreBringsTheUnitBack()
    {
        Bench bench(storeDir->path());
        QVERIFY(bench.start());
        // Takes a Save snapshot of the unit as it is now, the state later restored.
        auto snapshot = std::make_unique<SnapshotRun>(&bench.snapshots, SnapshotStore::Reason::Save);
        QSignalSpy taken(snapshot.get(), &Run::sigFinished);
        snapshot->start();
        QVERIFY(taken.wait(20000));
        QCOMPARE(snapshot->result(), Device::TransferResult::Succeeded);
        const std::optional<UnitConfiguration> original = bench.read();
        QVERIFY(original);
        const QVector<SnapshotStore::Entry> saved = bench.snapshots.store().list(SnapshotStore::unitKey(*original));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().reason, SnapshotStore::Reason::Save);

        Configuration changed = original->configuration();
        setValue(&changed, busAddress, 33);
        setValue(&changed, averaging, 2);
        // Replacing the command list as well puts curve commands into the comparison next to the
        // two parameters.
        changed.commands = QStringList{QStringLiteral("DIPC 0,\"Mine\",30000,100,10,0,80,2,0,0,65535,65535"),
                                       QStringLiteral("TCS 0,4,65535,9")};
        const QString path = files.filePath(QStringLiteral("changed.xml"));
        QVERIFY(writeConfiguration(path, changed));
        std::optional<Comparison> review = bench.startSession(path, SnapshotStore::Reason::Import);
        QVERIFY(review);
        // Four rows: the two parameters, plus rows from the replaced command lines.
        QCOMPARE(review->rows().size(), 4);
        QCOMPARE(bench.apply(review->defaultChoice()), Device::TransferResult::Succeeded);

        // Restoring the saved file must find the same four differences in the opposite direction.
        review = bench.startSession(saved.first().path, SnapshotStore::Reason::Restore);
        QVERIFY(review);
        QCOMPARE(review->rows().size(), 4);
        QCOMPARE(bench.apply(review->defaultChoice()), Device::TransferResult::Succeeded);
        QVERIFY2(bench.messages.last().startsWith(QLatin1String("Snapshot restored.")), qPrintable(bench.messages.last()));
        // The unit holds the values in working memory only, and the message
        // says so.
        QVERIFY2(bench.messages.last().contains(QLatin1String("not saved in the unit yet")),
                 qPrintable(bench.messages.last()));

        const std::optional<UnitConfiguration> restored = bench.read();
        QVERIFY(restored);
        // Parameters are compared without the DAC output, and the command lists are compared as a
        // whole.
        QCOMPARE(settled(restored->snapshot()), settled(*saved.first().configuration));
        QCOMPARE(restored->commands, saved.first().configuration->commands);
        // The restore kept the state it replaced, too.
        const QVector<SnapshotStore::Entry> all = bench.snapshots.store().list(SnapshotStore::unitKey(*original));
        // The Save snapshot, the one taken before the import and the one taken before the restore.
        QCOMPARE(all.size(), 3);
        // list() returns the restore's snapshot first.
        QCOMPARE(all.first().reason, SnapshotStore::Reason::Restore);
    }

    // A factory reset also clears the unit's own offsets; the snapshot taken
    // before it brings them back into this unit.
    void restoreUndoesAFactoryReset()
    {
        Bench bench(storeDir->path());
        QVERIFY(bench.start());
        CmdPar write(&bench.device);
        // One spy serves both writes; each wait() waits for the next sigParRead.
        QSignalSpy written(&write, &CmdPar::sigParRead);
        write.write(Par::DacOffset, -37);
        QVERIFY(written.wait(5000));
        write.write(Par::OscillatorOffset, 12);
        QVERIFY(written.wait(5000));
        auto snapshot = std::make_unique<SnapshotRun>(&bench.snapshots, SnapshotStore::Reason::FactoryReset);
        QSignalSpy taken(snapshot.get(), &Run::sigFinished);
        snapshot->start();
        QVERIFY(taken.wait(20000));
        QCOMPARE(snapshot->result(), Device::TransferResult::Succeeded);

        CmdAny reset(&bench.device);
        QSignalSpy resetDone(&reset, &CmdAny::sigResponse);
        // Resets the unit to its defaults, which sets both offsets to zero as the next checks
        // show.
        reset.send(QStringLiteral("DEFLT\n"));
        QVERIFY(resetDone.wait(5000));
        const std::optional<UnitConfiguration> afterReset = bench.read();
        QVERIFY(afterReset);
        QCOMPARE(valueOf(*afterReset, Par::DacOffset), 0);
        QCOMPARE(valueOf(*afterReset, Par::OscillatorOffset), 0);

        const std::optional<Comparison> review = bench.startSession(snapshot->path(), SnapshotStore::Reason::Restore);
        QVERIFY(review);
        // The snapshot is recognised as taken from this unit, so offset rows are offered.
        QCOMPARE(review->origin(), Comparison::Origin::SameUnit);
        QVERIFY(rowNumbers(*review).contains(Par::DacOffset));
        QVERIFY(rowNumbers(*review).contains(Par::OscillatorOffset));
        QCOMPARE(bench.apply(review->defaultChoice()), Device::TransferResult::Succeeded);
        // Both offsets are among the writes, whatever other rows were applied.
        QVERIFY(bench.writes.contains(QStringLiteral("PAR 20, -37")));
        QVERIFY(bench.writes.contains(QStringLiteral("PAR 27, 12")));

        const std::optional<UnitConfiguration> restored = bench.read();
        QVERIFY(restored);
        QCOMPARE(valueOf(*restored, Par::DacOffset), -37);
        QCOMPARE(valueOf(*restored, Par::OscillatorOffset), 12);
    }

    // The review was made against the unit connected then; once the link
    // drops, a unit found on the port again may be another one.
    void linkDroppedDuringReviewWritesNothing()
    {
        Bench bench(storeDir->path());
        const QString path = files.filePath(QStringLiteral("dropped.xml"));
        QVERIFY(bench.startWithFile(path, {{busAddress, 55}}));
        const std::optional<Comparison> review = bench.startSession(path, SnapshotStore::Reason::Import);
        QVERIFY(review);
        QSignalSpy done(&bench.session(), &ImportSession::sigFinished);

        // Closing the link ends the session synchronously with NotConnected.
        bench.device.close();
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).value<Device::TransferResult>(), Device::TransferResult::NotConnected);
        // The session is back to Idle, so a later apply() has no review to act on.
        QCOMPARE(bench.session().stage(), ImportSession::Stage::Idle);
        QCOMPARE(bench.messages.size(), 1);
        QVERIFY2(bench.messages.first().contains(QLatin1String("Nothing was written")), qPrintable(bench.messages.first()));

        QVERIFY(openAnswered(bench.device, bench.simulator.portName()));
        // Applying the old review after reconnecting sends nothing and does not finish the session
        // a second time.
        bench.session().apply(review->defaultChoice());
        QCOMPARE(bench.linesUntilIdleAfterRead(), QStringList{QStringLiteral("PAR 1")});
        QCOMPARE(done.size(), 1);
        QVERIFY(bench.writes.isEmpty());
        // The session ended before any write, so no snapshot was stored.
        QVERIFY(bench.snapshots.store().list(SnapshotStore::unitKey(*bench.before)).isEmpty());
    }

    // A snapshot that cannot be kept stops the import before any write.
    void unkeptSnapshotWritesNothing()
    {
        // A plain file is used as the store's root, so no snapshot can be kept beneath it.
        const QString blocker = files.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Bench bench(blocker);
        const QString path = files.filePath(QStringLiteral("blocked.xml"));
        QVERIFY(bench.startWithFile(path, {{busAddress, 40}}));
        const std::optional<Comparison> review = bench.startSession(path, SnapshotStore::Reason::Import);
        QVERIFY(review);

        // The snapshot fails, and the import stops with FileError.
        QCOMPARE(bench.apply(review->defaultChoice()), Device::TransferResult::FileError);

        QCOMPARE(bench.linesUntilIdleAfterRead(), QStringList{QStringLiteral("PAR 1")});
        QVERIFY(bench.writes.isEmpty());
        QCOMPARE(bench.messages.size(), 1);
        // The message says the unit was left unchanged.
        QVERIFY(bench.messages.first().contains(QLatin1String("nothing was changed")));
    }

    // The file is checked before the unit is read.
    void unusableFileReadsNothing()
    {
        Bench bench(storeDir->path());
        QVERIFY(bench.start());
        QSignalSpy written(&bench.device, &Device::sigRawDataWritten);
        const QString path = files.filePath(QStringLiteral("broken.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The parameter number "x" is not an integer, so the file is rejected.
        file.write("<ulvaris><parameters><parameter><number>x</number><value>1</value></parameter></parameters>"
                   "<commands><command>TCS 0,0</command></commands></ulvaris>");
        file.close();

        // The session ends without a review and without reading the unit.
        QVERIFY(!bench.startSession(path, SnapshotStore::Reason::Import));
        QCOMPARE(bench.finished, Device::TransferResult::InvalidFile);
        // The box says why, and where.
        QCOMPARE(bench.messages,
            QStringList{QStringLiteral("Error while processing input data.\n\nbroken.xml: line 1: has a parameter "
                                       "number that is no integer")});
        QVERIFY(!bench.device.isTransferRunning());
        // The spy has been running since before the session, and the link sent nothing.
        QCOMPARE(written.count(), 0);
        QCOMPARE(bench.linesUntilIdleAfterRead(), QStringList{QStringLiteral("PAR 1")});
    }

private:
    std::unique_ptr<QTemporaryDir> storeDir;
    QTemporaryDir files;
};

QTEST_MAIN(TestImportSession)
#include "tst_importsession.moc"
