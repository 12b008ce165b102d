/*
 * Drives the command-line program as a child process against simulated units (SimProcess) and
 * scripted fake units (FakeUnit), then checks its exit code, standard output and error, its JSON
 * or CSV report files and the snapshot folder. Each test starts its own units, writes
 * configuration files into the temporary home shared by the class, runs the program through
 * CliProcess (or through a raw QProcess when a signal must arrive mid-run), and reads the unit
 * back with further runs to confirm what it holds. The exit codes checked are 0 for ok, 1 for
 * failed, 2 for a usage error, 3 for an unusable file and 4 for a difference. init empties the
 * snapshot folder before every test row, so each count of snapshots belongs to that row alone. The
 * last test calls ReportWriter directly instead of running the program.
 */
#include "access/passwordhash.h"
#include "store/jobrecord.h"
#include "cli/reportwriter.h"
#include "cliprocess.h"
#include "fakeunit.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

// The production program against simulators and scripted units started by
// the test, run as a technician runs it from a shell.
namespace {

using Run = CliProcess::Result;

// The service password of these tests. Its hash goes into the settings file, and it is the text of
// the right password file in setNeedsTheServicePassword. Inside stationsShareAStore, a local
// CliProcess of the same name hides it.
const QString bench = QStringLiteral("bench-password");

}

// One instance runs every slot below in turn. All of them share one temporary home and one
// CliProcess bound to it, so files written by one test can still be there in the next, except the
// snapshots that init removes.
class TestCli : public QObject
{
    Q_OBJECT

private:
    // Holds the data and config folders that every run of the program uses, along with the files
    // the tests write. QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir home;

    // This member must stay declared after home. Members are constructed in declaration order, so
    // home.path() only holds a valid folder here because home already exists.
    CliProcess process{home.path()};

    static QString program() { return CliProcess::program(); }
    // Raw QProcess runs below copy this environment, so that they read and write the same home as
    // the runs made through cli().
    QProcessEnvironment environment() const { return process.environment(); }

    // `input`, when given, is what it reads on standard input.
    Run cli(const QStringList& arguments, int timeoutMs = 60000, const QByteArray& input = QByteArray())
    {
        // The Result carries exitCode, out and err, the standard output and error as text. Every
        // test that expects the program to finish uses this helper, which waits up to one minute
        // by default.
        return process.run(arguments, timeoutMs, input);
    }

    QString snapshotsFolder() const
    {
        // Snapshots sit one folder per unit below this path, one file per snapshot, which is the
        // layout snapshotCount counts.
        return home.filePath(QStringLiteral("data/Kavendra GmbH/Ulvaris Configurator/snapshots"));
    }

    int snapshotCount() const
    {
        // Counts only files exactly one level below the root. For example, two unit folders
        // holding one and two files give 3. A file directly in the root counts nothing, and
        // neither does a missing root, because entryList of a folder that does not exist is empty.
        int count = 0;
        const QDir root(snapshotsFolder());
        for (const QString& unit : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            count += QDir(root.filePath(unit)).entryList(QDir::Files).size();
        return count;
    }

    // The simulator's own configuration with two settings changed.
    QString changedConfiguration(const QString& port)
    {
        // Every call uses the same path, so each call overwrites the bench.xml of the previous
        // one.
        const QString path = home.filePath(QStringLiteral("bench.xml"));
        const Run exported = cli({QStringLiteral("--port"), port, QStringLiteral("export"), path});
        // An empty string is the only failure signal of this helper, and every caller checks it
        // with isEmpty.
        if (exported.exitCode != 0)
            return QString();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QByteArray content = file.readAll();
        file.close();
        // The replacement matches byte for byte, three-space indentation and newlines included.
        // Filter Time (8) therefore goes from 20 to 250 and Averaging (9) from 4 to 16 only while
        // export writes exactly this layout. Many tests below expect these two differences.
        content.replace("<number>8</number>\n   <name>Filter Time</name>\n   <value>20</value>",
                        "<number>8</number>\n   <name>Filter Time</name>\n   <value>250</value>");
        content.replace("<number>9</number>\n   <name>Averaging</name>\n   <value>4</value>",
                        "<number>9</number>\n   <name>Averaging</name>\n   <value>16</value>");
        // Truncate drops the exported text before the changed one is written. A short write counts
        // as failure, just like a failed open.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return QString();
        return path;
    }

    // A configuration file written by hand, for commands that read no unit.
    QString changedConfigurationWithoutUnit()
    {
        // A minimal file: parameter 8 with a value but no name, and a temperature curve of three
        // pairs. It is enough for commands that compare files without reading a unit.
        const QString path = home.filePath(QStringLiteral("hand.xml"));
        QFile file(path);
        const QByteArray content = "<ulvaris><parameters><parameter><number>8</number><value>250</value></parameter>"
                                   "</parameters><commands><command>TCS 0,2,32768,5,65535,7</command></commands>"
                                   "</ulvaris>\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        // Affects only the QStandardPaths lookups of this test process. The program reads its
        // folders from the environment that CliProcess gives it.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(home.isValid());
        // Both executables must exist before anything runs. On failure, the message names the path
        // that was looked for.
        QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
        QVERIFY2(QFileInfo(SimProcess::program()).isExecutable(), qPrintable(SimProcess::program()));
        // null-link is a second name for /dev/null, used by the usageErrors row with one device
        // under two names. It is made here because initTestCase runs before any _data function.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), home.filePath(QStringLiteral("null-link"))));
    }

    void init()
    {
        // QtTest calls this before every test function and every data row, so a count of snapshots
        // never includes leftovers from an earlier row.
        QDir(snapshotsFolder()).removeRecursively();
    }

    // Four units at once: one silent, one that refuses and drops requests
    // now and then. The silent one fails alone; the others are configured,
    // verified and saved, and the report holds a record for each.
    // The list of ports: the path first, the adapter after a tab as a
    // comment, so that it still reads as a ports file.
    void portsListIsAPortsFile()
    {
        // An empty regular file stands in for a port device. The environment variable adds its
        // path to the ports the program lists.
        const QString extra = home.filePath(QStringLiteral("extra-port"));
        QFile node(extra);
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        qputenv("ULVARIS_EXTRA_PORTS", extra.toLocal8Bit());
        // The guard unsets the variable on every way out of the function, a failed check included,
        // so no later test sees the extra port.
        const auto noExtraPorts = qScopeGuard([] { qunsetenv("ULVARIS_EXTRA_PORTS"); });
        const Run run = cli({QStringLiteral("--quiet"), QStringLiteral("ports")});
        QCOMPARE(run.exitCode, 0);
        // Each port takes one line. SkipEmptyParts drops the empty piece after the final newline.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // The added port is listed last, after those the program finds by itself.
        QCOMPARE(lines.last(), extra);
        // A line must hold an absolute path without blanks, optionally followed by a tab, "# " and
        // a comment that starts with a non-blank character. Group 1 is the path, which must exist
        // on disk.
        const QRegularExpression line(QStringLiteral("^(/\\S+)(\t# \\S.*)?$"));
        for (const QString& listed : lines) {
            const QRegularExpressionMatch match = line.match(listed);
            QVERIFY2(match.hasMatch(), qPrintable(listed));
            QVERIFY2(QFileInfo::exists(match.captured(1)), qPrintable(listed));
        }
    }

    void fourUnitsAtOnce()
    {
        // unique_ptr keeps each simulator at one address while the vector grows, and all four stop
        // when the vector is destroyed at the end of the function.
        std::vector<std::unique_ptr<SimProcess>> units;
        // The order matters to the checks below. Index 0 is plain, 1 drops every request and so
        // never answers, 2 refuses and drops some requests, and 3 is plain.
        const QList<QStringList> faults{
            {},
            {QStringLiteral("--drop-rate"), QStringLiteral("1")},
            // With this seed the unit refuses some of the requests and drops
            // others, which the link sends again.
            {QStringLiteral("--nak-rate"), QStringLiteral("0.1"), QStringLiteral("--drop-rate"), QStringLiteral("0.05"),
             QStringLiteral("--seed"), QStringLiteral("3")},
            {},
        };
        QStringList arguments;
        for (const QStringList& fault : faults) {
            units.push_back(std::make_unique<SimProcess>());
            QVERIFY(units.back()->start(fault));
            // One --port option per unit, in the order of faults. The port names later map each
            // record back to its index.
            arguments << QStringLiteral("--port") << units.back()->portName();
        }
        // The file is exported from unit 0 with the two changed values, and the one run writes it
        // to all four units.
        const QString file = changedConfiguration(units.front()->portName());
        QVERIFY(!file.isEmpty());
        const QString report = home.filePath(QStringLiteral("line4.jsonl"));
        // Removed first, so the report holds only this run's records rather than being appended to
        // from an earlier run.
        QFile::remove(report);

        const Run run = cli(arguments + QStringList{QStringLiteral("--report"), report, QStringLiteral("import"),
                                                    QStringLiteral("--save"), file});

        // Exit 1 because one unit failed, even though the other three succeeded.
        QCOMPARE(run.exitCode, 1);
        QFile records(report);
        QVERIFY(records.open(QIODevice::ReadOnly));
        // Each record went in when its unit was done: in the order they
        // ended, the silent one last.
        QMap<QString, QString> results;
        QSet<QString> serials;
        // One JSON object per line. The trailing newline leaves an empty last piece, which is
        // skipped.
        for (const QByteArray& line : records.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            results.insert(record.value(QStringLiteral("port")).toString(), record.value(QStringLiteral("result")).toString());
            QCOMPARE(record.value(QStringLiteral("command")).toString(), QStringLiteral("import"));
            if (record.value(QStringLiteral("result")).toString() == QLatin1String("ok")) {
                // Each simulator has a serial number of its own.
                QVERIFY(record.value(QStringLiteral("unit")).toString().endsWith(QLatin1String("_fw-2.4")));
                serials.insert(record.value(QStringLiteral("serial")).toString());
                QCOMPARE(record.value(QStringLiteral("firmware")).toString(), QStringLiteral("2.4"));
                // Each successful import carries exactly two detail lines.
                QCOMPARE(record.value(QStringLiteral("details")).toArray().size(), 2);
            } else {
                QCOMPARE(record.value(QStringLiteral("details")).toArray().first().toString(),
                         QStringLiteral("the unit does not answer"));
            }
        }
        // Four ports reported, and three distinct, non-empty serials among the ok records, one per
        // answering simulator.
        QCOMPARE(results.size(), 4);
        QCOMPARE(serials.size(), 3);
        QVERIFY(!serials.contains(QString()));
        // Only index 1, the unit that drops every request, fails. Index 2 succeeds despite its
        // refusals and dropped requests.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(results.value(units.at(i)->portName()), i == 1 ? QStringLiteral("failed") : QStringLiteral("ok"));
        // One line per unit names the port and what became of it.
        QVERIFY2(run.err.contains(units.at(1)->portName() + QStringLiteral(": failed")), qPrintable(run.err));
        // A snapshot of each unit that was written to, none of the silent one.
        QCOMPARE(snapshotCount(), 3);

        // The three that took the file now match it; the silent one fails.
        const Run verify = cli({QStringLiteral("--port"), units.at(0)->portName(), QStringLiteral("--port"),
                                units.at(3)->portName(), QStringLiteral("verify"), file});
        // Units 0 and 3 match the imported file, so verify exits 0.
        QCOMPARE(verify.exitCode, 0);
    }

    // Ctrl+C, a termination, a dropped SSH session (SIGHUP) or a reader that
    // went away (SIGPIPE) end every unit with a record that says what was
    // cut short, instead of a program that vanishes without one. A record
    // says what reached the unit, checked against the unit itself: partial
    // once a row was answered, those rows, the snapshot taken before them,
    // that nothing was saved, and a command to put the unit back that runs
    // as printed (the snapshot's path has blanks in it).
    void endRequestLeavesARecord_data()
    {
        // Each row gives either stage, to wait for the program's progress line on standard error,
        // or heard, to wait for a line in the unit's own log. The other one is left empty.
        QTest::addColumn<int>("signalNumber");
        // Where the signal comes: once the program shows this step, or once
        // the unit has heard this request (the second write: the program has
        // taken the answer to the first).
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("written");
        // The line the verbose simulator logs when it receives parameter 9 set to 16, the second
        // write of the changed file. By then 8=250 has been answered, so every row that waits for
        // it lists 8=250 as written.
        const QString secondWrite = QStringLiteral("<- PAR 9, 16");
        // The signal arrives during the reading, before anything is written, so the record has no
        // written rows, no snapshot and no saved key.
        QTest::newRow("Ctrl+C while reading") << int(SIGINT) << QStringLiteral("reading") << QString()
                                              << QStringLiteral("interrupted while reading") << QStringList();
        QTest::newRow("hang-up while writing") << int(SIGHUP) << QString() << secondWrite
                                               << QStringLiteral("the terminal hung up while writing")
                                               << QStringList{QStringLiteral("8=250")};
        QTest::newRow("closed output while writing") << int(SIGPIPE) << QString() << secondWrite
                                                     << QStringLiteral("the output was closed while writing")
                                                     << QStringList{QStringLiteral("8=250")};
        QTest::newRow("termination while writing") << int(SIGTERM) << QString() << secondWrite
                                                   << QStringLiteral("terminated while writing")
                                                   << QStringList{QStringLiteral("8=250")};
        // By the verifying stage all writes are done: both parameters and the lengthened user
        // curve appear among the written rows.
        QTest::newRow("Ctrl+C while verifying")
            << int(SIGINT) << QStringLiteral("verifying") << QString() << QStringLiteral("interrupted while verifying")
            << QStringList{QStringLiteral("8=250"), QStringLiteral("9=16"), QStringLiteral("DIPC 0")};
    }

    void endRequestLeavesARecord()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, stage);
        QFETCH(QString, heard);
        QFETCH(QString, error);
        QFETCH(QStringList, written);
        SimProcess unit;
        // --verbose makes the simulator log what it hears, which the heard rows wait for. 9600
        // baud slows the transfer.
        QVERIFY(unit.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--verbose")}));
        const QString file = changedConfiguration(unit.portName());
        QVERIFY(!file.isEmpty());
        // A user curve of 64 points takes seconds to write at 9600 baud:
        // long enough to be caught writing.
        QFile changed(file);
        QVERIFY(changed.open(QIODevice::ReadOnly));
        QString content = QString::fromUtf8(changed.readAll());
        changed.close();
        // Points are pairs of 65535 - i * 1000 and i * 1000. For example, i = 0 gives 65535,0 and
        // i = 63 gives 2535,63000.
        QStringList points;
        for (int i = 0; i < 64; ++i)
            points << QString::number(65535 - i * 1000) << QString::number(i * 1000);
        // The expression keeps the DIPC 0 command through its quoted name, the five numbers after
        // it and the comma that follows. It then replaces the rest up to the closing tag, the
        // point count and the points, with 64 and the new points.
        content.replace(QRegularExpression(QStringLiteral("(<command>DIPC 0,\"[^\"]*\",\\d+,\\d+,\\d+,\\d+,\\d+,)[^<]*")),
                        QStringLiteral("\\1") + QStringLiteral("64, ") + points.join(QLatin1Char(',')));
        // Proves that the expression matched. Without the longer curve, the write could end before
        // the signal arrives.
        QVERIFY(content.contains(QStringLiteral(",64, 65535,0,")));
        QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The changed file is written back whole. The program reads it later from the same path.
        changed.write(content.toUtf8());
        changed.close();
        const QString report = home.filePath(QStringLiteral("interrupted.jsonl"));
        QFile::remove(report);

        // A raw QProcess rather than cli(), because the signal must arrive while the program is
        // still running, and cli() only returns once it has ended.
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program(), {QStringLiteral("--port"), unit.portName(), QStringLiteral("--report"), report,
                                  QStringLiteral("import"), file});
        QVERIFY(process.waitForStarted(5000));
        QByteArray err;
        if (heard.isEmpty()) {
            const QByteArray progress = unit.portName().toUtf8() + ": " + stage.toUtf8();
            // readAllStandardError empties the buffer it reads, so the text collects in err across
            // retries. QTRY_VERIFY_WITH_TIMEOUT retries for up to 30 seconds.
            QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains(progress), 30000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(unit.errorOutput().contains(heard.toUtf8()), 30000);
        }
        // The signal goes straight to the program's process id, as it would from a shell or a
        // dropped session.
        QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);

        QVERIFY(process.waitForFinished(10000));
        // NormalExit with code 1 means the program handled the signal and ended by itself with a
        // failure, rather than being ended by the signal.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        // The rest of standard error, written after the signal, is added to what was read while
        // waiting.
        err += process.readAllStandardError();
        QVERIFY2(err.contains(unit.portName().toUtf8() + ": failed"), err.constData());
        QFile records(report);
        QVERIFY(records.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = records.readAll().trimmed().split('\n');
        // A single line: the one unit's record was written before the program ended.
        QCOMPARE(lines.size(), 1);
        const QJsonObject record = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(record.value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
        const QJsonArray details = record.value(QStringLiteral("details")).toArray();
        // The first detail names the signal and the stage, for example "terminated while writing".
        QVERIFY2(details.first().toString().startsWith(error), lines.first().constData());
        const bool wrote = !written.isEmpty();
        // partial is true exactly when the row expects written rows, and then one snapshot was
        // taken before them.
        QCOMPARE(record.value(QStringLiteral("partial")).toBool(), wrote);
        QCOMPARE(snapshotCount(), wrote ? 1 : 0);
        // Each row named was answered; the rows answered before the signal
        // are at least those the progress showed.
        const QStringList reached = record.value(QStringLiteral("written")).toVariant().toStringList();
        for (const QString& row : qAsConst(written))
            QVERIFY2(reached.contains(row), lines.first().constData());
        // The unit is read back: it holds 8=250 exactly when the record lists 8=250 as written, so
        // the record agrees with the unit.
        const Run held = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("8")});
        QCOMPARE(held.exitCode, 0);
        QCOMPARE(held.out.contains(QStringLiteral("8=250")), reached.contains(QStringLiteral("8=250")));
        // When nothing was written, the record names no snapshot and has no saved key at all.
        if (!wrote) {
            QVERIFY(record.value(QStringLiteral("snapshot")).toString().isEmpty());
            QVERIFY(!record.contains(QStringLiteral("saved")));
            return;
        }
        // toBool(true) turns a missing key into true, so only an explicit false passes. The import
        // ran without --save.
        QCOMPARE(record.value(QStringLiteral("saved")).toBool(true), false);
        const QString snapshot = record.value(QStringLiteral("snapshot")).toString();
        QVERIFY2(QFile::exists(snapshot), lines.first().constData());
        // The snapshot path contains a blank, so the printed command only runs if it quotes the
        // path for the shell.
        QVERIFY(snapshot.contains(QLatin1Char(' ')));

        // The command as printed, pasted into a shell.
        QString restore;
        // 22 is the length of the "to put the unit back: " prefix, so mid(22) leaves the command
        // itself.
        for (const QJsonValue& detail : details) {
            if (detail.toString().startsWith(QLatin1String("to put the unit back: ")))
                restore = detail.toString().mid(22);
        }
        // The command must start with the program's name, which the shell then finds on PATH.
        QVERIFY2(restore.startsWith(QLatin1String("ulvaris-cli ")), lines.first().constData());
        QProcess shell;
        QProcessEnvironment shellEnvironment = environment();
        // The program's own folder is put first on PATH, so the bare name in the printed command
        // resolves to the binary under test.
        shellEnvironment.insert(QStringLiteral("PATH"), QFileInfo(program()).absolutePath() + QLatin1Char(':')
                                                            + shellEnvironment.value(QStringLiteral("PATH")));
        shell.setProcessEnvironment(shellEnvironment);
        // /bin/sh -c runs the command exactly as printed, with the shell's own quoting rules.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), restore});
        // Reuses CliProcess's way of waiting for the process and collecting its exit code and
        // output.
        const Run restored = CliProcess::finish(shell);
        QVERIFY2(restored.exitCode == 0, qPrintable(restore + QLatin1Char('\n') + restored.err));
        // After the restore, the unit matches the snapshot taken before the interrupted import
        // again.
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), snapshot}).exitCode, 0);
    }

    // Each unit's record is in the report the moment its job ends: a
    // program killed later loses none of those.
    void recordOfAFinishedUnitSurvivesAKill()
    {
        // The fast unit runs at default settings. The slow one, at 9600 baud with added latency,
        // is still being read when the fast one is done.
        SimProcess fast;
        SimProcess slow;
        QVERIFY(fast.start());
        QVERIFY(slow.start({QStringLiteral("--baud"), QStringLiteral("9600"), QStringLiteral("--latency"),
                            QStringLiteral("300")}));
        const QString report = home.filePath(QStringLiteral("killed.jsonl"));
        QFile::remove(report);
        QProcess process;
        process.setProcessEnvironment(environment());
        // A single run over both units, with a report file given.
        process.start(program(), {QStringLiteral("--port"), fast.portName(), QStringLiteral("--port"),
                                  slow.portName(), QStringLiteral("--report"), report, QStringLiteral("info")});
        QVERIFY(process.waitForStarted(5000));
        // Counts newlines, that is finished records, in the report. A report not yet created
        // counts 0.
        const auto recordCount = [&report] {
            QFile file(report);
            return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
        };
        // Waits up to 20 seconds for the fast unit's record to appear.
        QTRY_COMPARE_WITH_TIMEOUT(recordCount(), 1, 20000);
        // Checked before the kill: the program must still be busy with the slow unit.
        QVERIFY(process.state() == QProcess::Running);
        // QProcess::kill sends SIGKILL, which the program cannot handle. Only records already
        // written when the signal lands survive it.
        process.kill();
        QVERIFY(process.waitForFinished(5000));

        QFile records(report);
        QVERIFY(records.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = records.readAll().trimmed().split('\n');
        // Exactly the fast unit's record. The slow unit never got one.
        QCOMPARE(lines.size(), 1);
        const QJsonObject record = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(record.value(QStringLiteral("port")).toString(), fast.portName());
        QCOMPARE(record.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    }

    void verifyTellsTheDifference()
    {
        SimProcess unit;
        QVERIFY(unit.start());
        const QString file = changedConfiguration(unit.portName());
        QVERIFY(!file.isEmpty());

        const Run differs = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), file});
        // Exit 4 means the unit and the file differ. Each line shows the unit's value, then the
        // file's.
        QCOMPARE(differs.exitCode, 4);
        QVERIFY2(differs.out.contains(QStringLiteral("Filter Time (8): unit 20, file 250")), qPrintable(differs.out));
        QVERIFY2(differs.out.contains(QStringLiteral("Averaging (9): unit 4, file 16")), qPrintable(differs.out));

        // A dry run shows the same and writes nothing.
        const Run dry = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("import"),
                             QStringLiteral("--dry-run"), file});
        // A dry run reports the same differences with the same exit code 4, and takes no snapshot
        // because it writes nothing.
        QCOMPARE(dry.exitCode, 4);
        QVERIFY(dry.out.contains(QStringLiteral("Filter Time (8): unit 20, file 250")));
        QCOMPARE(snapshotCount(), 0);

        const QString same = home.filePath(QStringLiteral("same.xml"));
        // A fresh export of the unit necessarily matches it, so verifying that file gives 0.
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("export"), same}).exitCode, 0);
        const Run matches = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), same});
        QCOMPARE(matches.exitCode, 0);
        QVERIFY2(matches.out.contains(unit.portName() + QStringLiteral(": ok")), qPrintable(matches.out));

        // The same file through a pipe: read once, and so read whole.
        QFile sameFile(same);
        QVERIFY(sameFile.open(QIODevice::ReadOnly));
        // "-" makes the program read the configuration from standard input, here fed with the
        // exported bytes.
        const Run piped = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), QStringLiteral("-")},
                              60000, sameFile.readAll());
        QCOMPARE(piped.exitCode, 0);
        QVERIFY2(piped.out.contains(unit.portName() + QStringLiteral(": ok")), qPrintable(piped.out + piped.err));
    }

    // "ok" means the unit holds the file: a row the unit cannot take (no
    // such parameter, read-only) makes an import differ, listed as skipped
    // with its reason, unless --skip-unfit accepts it.
    void unfitRowsAreNotOk_data()
    {
        // skipUnfit adds --skip-unfit. exitCode and result are what the import then reports.
        QTest::addColumn<bool>("skipUnfit");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("result");
        // Without the option, the two unfit rows make the import differ with exit 4. With it, the
        // result is ok and the exit code 0.
        QTest::newRow("plain") << false << 4 << QStringLiteral("differs");
        QTest::newRow("--skip-unfit") << true << 0 << QStringLiteral("ok");
    }

    void unfitRowsAreNotOk()
    {
        QFETCH(bool, skipUnfit);
        QFETCH(int, exitCode);
        QFETCH(QString, result);
        SimProcess unit;
        QVERIFY(unit.start());
        const QString path = changedConfiguration(unit.portName());
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        // Adds parameter 90 and parameter 12, which importWithNothingToWrite names as a parameter
        // the unit does not have and a read-only one, just before the closing tag.
        content.replace("</parameters>", "<parameter><number>90</number><value>1</value></parameter>"
                                         "<parameter><number>12</number><value>5</value></parameter></parameters>");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
        file.close();
        const QString report = home.filePath(QStringLiteral("unfit.jsonl"));
        QFile::remove(report);

        QStringList arguments{QStringLiteral("--port"), unit.portName(), QStringLiteral("--report"), report,
                              QStringLiteral("import"), path};
        if (skipUnfit)
            arguments.append(QStringLiteral("--skip-unfit"));
        const Run import = cli(arguments);

        QCOMPARE(import.exitCode, exitCode);
        QFile records(report);
        QVERIFY(records.open(QIODevice::ReadOnly));
        // trimmed strips the trailing newline, so the single record parses as one JSON document.
        const QByteArray line = records.readAll().trimmed();
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        QCOMPARE(record.value(QStringLiteral("result")).toString(), result);
        // The written rows and both skipped ones, each with its reason.
        QStringList reasons;
        // Each difference becomes "number:reason". The written rows 8 and 9 have empty reasons
        // ("8:"), while 90 and 12 must carry a non-empty one.
        for (const QJsonValue& row : record.value(QStringLiteral("differences")).toArray())
            reasons << QStringLiteral("%1:%2").arg(row[QStringLiteral("number")].toInt()).arg(row[QStringLiteral("reason")].toString());
        QVERIFY2(reasons.size() == 4 && reasons.contains(QStringLiteral("8:")) && reasons.contains(QStringLiteral("9:"))
                     && reasons.filter(QRegularExpression(QStringLiteral("^(90|12):.+"))).size() == 2,
                 line.constData());
        // Both unfit rows carry the "skipped: " marker somewhere in the line.
        QCOMPARE(QString::fromUtf8(line).count(QStringLiteral("skipped: ")), 2);
        // A SHA-256 digest written in hex is 64 characters long.
        QCOMPARE(record.value(QStringLiteral("file_sha256")).toString().size(), 64);
        // Values the unit took are in it either way.
        const Run get = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("8")});
        // Parameter 8 was written either way. The unfit rows decide only the result, not what
        // reaches the unit.
        QVERIFY2(get.out.contains(QStringLiteral("8=250")), qPrintable(get.out));
    }

    // Values are the data: on standard output, also with --quiet; the
    // progress goes to standard error, and --quiet silences only that.
    void valuesOnStandardOutput()
    {
        SimProcess unit;
        QVERIFY(unit.start());
        // --quiet comes before --port: global options go before the command.
        const Run quiet = cli({QStringLiteral("--quiet"), QStringLiteral("--port"), unit.portName(),
                               QStringLiteral("get"), QStringLiteral("8"), QStringLiteral("9")});
        QCOMPARE(quiet.exitCode, 0);
        // Each value is printed with a two-space indent, as number=value followed by the name in
        // parentheses.
        QVERIFY2(quiet.out.contains(QStringLiteral("  8=20 (Filter Time)\n  9=4 (Averaging)\n")), qPrintable(quiet.out));
        QVERIFY2(quiet.err.isEmpty(), qPrintable(quiet.err));

        // --json without --quiet: the record alone on standard output still parses as one
        // document, while the progress goes to standard error.
        const Run loud = cli({QStringLiteral("--json"), QStringLiteral("--port"), unit.portName(),
                              QStringLiteral("info")});
        QCOMPARE(loud.exitCode, 0);
        QVERIFY2(loud.err.contains(unit.portName() + QStringLiteral(": reading")), qPrintable(loud.err));
        const QJsonObject record = QJsonDocument::fromJson(loud.out.toUtf8()).object();
        QCOMPARE(record.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        QCOMPARE(record.value(QStringLiteral("firmware")).toString(), QStringLiteral("2.4"));
    }

    // A port is opened by the name a technician gives it in the shell: a
    // file in the working directory is that file, any other bare name is
    // looked for under /dev, and one that does not open is named as it was
    // looked for.
    void portIsTheOneNamed_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("error");
        QTest::newRow("a link in the working directory") << QStringLiteral("u1") << QString();
        QTest::newRow("a relative path") << QStringLiteral("./u1") << QString();
        // The expected message is built with strerror(ENOENT), so it follows the C library's
        // wording for a missing file.
        QTest::newRow("a name under /dev")
            << QStringLiteral("ttyUlvarisNone")
            << QStringLiteral("cannot open the port: /dev/ttyUlvarisNone: ")
                + QString::fromLocal8Bit(std::strerror(ENOENT)) + QLatin1Char('\n');
    }

    void portIsTheOneNamed()
    {
        QFETCH(QString, port);
        QFETCH(QString, error);
        SimProcess unit;
        QVERIFY(unit.start());
        QTemporaryDir dir;
        // u1, in a fresh temporary folder, is a link to the simulator's port.
        QVERIFY(QFile::link(unit.portName(), QDir(dir.path()).filePath(QStringLiteral("u1"))));
        const QString before = QDir::currentPath();
        // Changes the test process's own working directory for the one run. It is restored before
        // any check, so a failing check cannot leave it changed for the tests that follow.
        QVERIFY(QDir::setCurrent(dir.path()));
        const Run run = cli({QStringLiteral("--port"), port, QStringLiteral("get"), QStringLiteral("8")});
        QVERIFY(QDir::setCurrent(before));
        // An empty error means the name must open the unit and read parameter 8.
        if (error.isEmpty()) {
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.out.contains(QStringLiteral("  8=20 (Filter Time)\n")), qPrintable(run.out));
        } else {
            QVERIFY(run.exitCode != 0);
            QVERIFY2(run.err.contains(error), qPrintable(run.err));
        }
    }

    // `get` asks for what it gives, each value twice (never twice in a row,
    // so that one answer sent twice cannot confirm itself), and no more.
    void getReadsOnlyWhatItIsAsked()
    {
        FakeUnit unit;
        QVERIFY(unit.isValid());
        // The fake unit answers every request and records it, so the exact sequence can be
        // compared.
        const Run get = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("8")});
        QCOMPARE(get.exitCode, 0);
        // With its name and, where it has one, its unit.
        QVERIFY2(get.out.contains(QStringLiteral("  8=20 (Filter Time)\n")), qPrintable(get.out));
        // The link itself asks for the output configuration when it opens;
        // the description, read last, only names the value.
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("PAR 3"), QStringLiteral("VERSN"), QStringLiteral("PAR 8"),
                                               QStringLiteral("VERSN"), QStringLiteral("PAR 8"),
                                               QStringLiteral("PINFO 8")}));
        // Forgets the first run's requests. Later checks here look only at output, not at
        // requests.
        unit.clearRequests();
        const Run temperature
            = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("6")});
        // \1 forces the raw value and the °C value to be the same number, negative numbers
        // allowed.
        QVERIFY2(QRegularExpression(QStringLiteral("  6=(-?\\d+) \\(Board Temperature, \\1 °C\\)\n"))
                     .match(temperature.out)
                     .hasMatch(),
                 qPrintable(temperature.out));

        // A number the unit does not have is named as such.
        const Run missing = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("99")});
        // A parameter the unit lacks fails the job with exit 1 and a message naming the number.
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("the unit has no parameter 99")), qPrintable(missing.err));
    }

    // info and measure read who the unit is, not its whole configuration,
    // and name it in the record as a whole reading (export) does.
    void identityNamesTheUnit_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QStringList>("requests");
        // Names for the request strings, so that the expected sequences below stay readable.
        const QString version = QStringLiteral("VERSN");
        const QString par0 = QStringLiteral("PAR 0");
        const QString par2 = QStringLiteral("PAR 2");
        const QString par3 = QStringLiteral("PAR 3");
        // The link itself asks for the output configuration when it opens.
        QTest::newRow("info") << QStringList{QStringLiteral("info")}
                              << QStringList{par3, version, par0, par2, par3, version, par0, par2, par3, version};
        // For measure, rounds without PAR 3 after the opening. Only this prefix is compared, since
        // the samples follow it.
        QTest::newRow("measure") << QStringList{QStringLiteral("measure"), QStringLiteral("--samples"),
                                                QStringLiteral("3")}
                                 << QStringList{par3, version, par0, par2, version, par0, par2, version};
    }

    void identityNamesTheUnit()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, requests);
        FakeUnit unit;
        QVERIFY(unit.isValid());
        const QString report = home.filePath(QStringLiteral("identity.jsonl"));
        QFile::remove(report);
        const QString exported = home.filePath(QStringLiteral("identity.xml"));
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("--report"), report,
                      QStringLiteral("export"), exported})
                     .exitCode,
                 0);
        // Cleared so that the comparison starts with the requests of the command under test.
        unit.clearRequests();

        const Run run = cli(QStringList{QStringLiteral("--port"), unit.portName(), QStringLiteral("--report"), report}
                            + command);

        QCOMPARE(run.exitCode, 0);
        // mid(0, size) compares only the first requests and leaves out whatever the command sends
        // after them.
        QCOMPARE(unit.requests().mid(0, requests.size()), requests);
        // Nothing of the whole reading: no walk, no curve of the export.
        QVERIFY2(unit.requests().filter(QRegularExpression(QStringLiteral("^(PINFO [0-9]$|TCS|DIPC 0)"))).isEmpty(),
                 qPrintable(unit.requests().join(QLatin1Char('|'))));
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        // Two records, the export's and then the command's, in that order.
        QCOMPARE(lines.size(), 2);
        const QJsonObject whole = QJsonDocument::fromJson(lines.at(0)).object();
        const QJsonObject identity = QJsonDocument::fromJson(lines.at(1)).object();
        // unit, serial and firmware must be non-empty in the whole reading and equal in both
        // records.
        for (const QString& field : {QStringLiteral("unit"), QStringLiteral("serial"), QStringLiteral("firmware")}) {
            QVERIFY(!whole.value(field).toString().isEmpty());
            QCOMPARE(identity.value(field).toString(), whole.value(field).toString());
        }
    }

    // A description the unit refuses leaves the value, read twice alike,
    // without its name, and the numbers after it are described as before
    // (it once left the job waiting for ever).
    void getWithoutADescription()
    {
        FakeUnit unit;
        QVERIFY(unit.isValid());
        // Only the description of 8 is refused. PINFO 9 is still answered, so 9 keeps its name.
        unit.refuse(QStringLiteral("PINFO 8"));
        const Run get = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("8"),
                             QStringLiteral("9")});
        QCOMPARE(get.exitCode, 0);
        QVERIFY2(get.out.contains(QStringLiteral("  8=20 (no description)\n  9=4 (Averaging)\n")), qPrintable(get.out));
    }

    // `save` says whether the unit stored its settings: only a save
    // answered as a save counts; one garbled on the line is asked again.
    void saveRecordsWhetherTheUnitStored_data()
    {
        // garbled is how many SAVE answers get garbled; saves is how many SAVE requests the
        // program is expected to send.
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("garbled");
        QTest::addColumn<int>("saves");
        QTest::newRow("answered") << false << 0 << 1;
        QTest::newRow("answer garbled once") << false << 1 << 2;
        QTest::newRow("refused") << true << 0 << 1;
        // 100 garbled answers outlast the program's attempts. The expected six SAVE requests all
        // get garbled, so nothing counts as stored.
        QTest::newRow("never answered as a save") << false << 100 << 6;
    }

    void saveRecordsWhetherTheUnitStored()
    {
        QFETCH(bool, refused);
        QFETCH(int, garbled);
        QFETCH(int, saves);
        FakeUnit unit;
        QVERIFY(unit.isValid());
        if (refused)
            unit.refuse(QStringLiteral("SAVE 1"));
        // garbled-- > 0 tests, then decrements. With 1, the first SAVE gets the garbled "SAXE 1"
        // answer and the next one a normal answer; with 100, every SAVE gets a garbled answer.
        connect(&unit, &FakeUnit::requestReceived, this, [&unit, &garbled](const QString& request) {
            if (request == QLatin1String("SAVE 1") && garbled-- > 0)
                unit.replyNext(FakeUnit::ok(QStringLiteral("SAXE 1")));
        });
        const Run save = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("--json"), QStringLiteral("save")});
        // Stored only when the save was not refused and fewer than six attempts were needed.
        const bool stored = !refused && saves < 6;
        QCOMPARE(save.exitCode, stored ? 0 : 1);
        const QJsonObject record = QJsonDocument::fromJson(save.out.toUtf8()).object();
        // The default of toBool is the opposite of the expected value, so a missing saved key
        // fails the check.
        QCOMPARE(record.value(QStringLiteral("saved")).toBool(!stored), stored);
        // A refused save is sent five times. Otherwise the program sends SAVE once per garbled
        // answer plus the one that is understood, or six times when none is.
        QCOMPARE(unit.requests().count(QStringLiteral("SAVE 1")), refused ? 5 : saves);
    }

    // Two units at known distances measured at once: each mean against the
    // expected value, in millimetres through the curve each unit measures
    // with, and a unit outside the tolerance differs.
    void measureAgainstATarget()
    {
        SimProcess near;
        SimProcess far;
        // Targets of 35 and 36 with small noise. The expectation below is 35.0 ± 0.1, so only far
        // lies outside.
        QVERIFY(near.start({QStringLiteral("--target"), QStringLiteral("35"), QStringLiteral("--noise"),
                            QStringLiteral("0.02")}));
        QVERIFY(far.start({QStringLiteral("--target"), QStringLiteral("36"), QStringLiteral("--noise"),
                           QStringLiteral("0.02")}));
        const QString report = home.filePath(QStringLiteral("measure.jsonl"));
        const Run run = cli({QStringLiteral("--port"), near.portName(), QStringLiteral("--port"), far.portName(),
                             QStringLiteral("--report"), report, QStringLiteral("measure"), QStringLiteral("--samples"),
                             QStringLiteral("50"), QStringLiteral("--expect"), QStringLiteral("35.0"),
                             QStringLiteral("--tolerance"), QStringLiteral("0.1")});
        // Exit 4 because the far unit differs from the expectation, while the near unit is ok.
        QCOMPARE(run.exitCode, 4);
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QHash<QString, QJsonObject> records;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                const QJsonObject record = QJsonDocument::fromJson(line).object();
                records.insert(record.value(QStringLiteral("port")).toString(), record);
            }
        }
        QCOMPARE(records.size(), 2);
        // Finds the detail that starts with what followed by a blank and returns the rest of it,
        // or an empty string when there is none.
        const auto detail = [&](const QString& port, const QString& what) {
            for (const QJsonValue& value : records.value(port).value(QStringLiteral("details")).toArray()) {
                if (value.toString().startsWith(what + QLatin1Char(' ')))
                    return value.toString().mid(what.size() + 1);
            }
            return QString();
        };
        QCOMPARE(records.value(near.portName()).value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        QCOMPARE(records.value(far.portName()).value(QStringLiteral("result")).toString(), QStringLiteral("differs"));
        QVERIFY(!records.value(near.portName()).value(QStringLiteral("serial")).toString().isEmpty());
        QCOMPARE(detail(near.portName(), QStringLiteral("count")), QStringLiteral("50"));
        // section(' ', 0, 0) takes the first word, the number, without its unit.
        const double nearMean = detail(near.portName(), QStringLiteral("mean")).section(QLatin1Char(' '), 0, 0).toDouble();
        const double farMean = detail(far.portName(), QStringLiteral("mean")).section(QLatin1Char(' '), 0, 0).toDouble();
        QVERIFY2(qAbs(nearMean - 35.0) < 0.02, qPrintable(QString::number(nearMean)));
        QVERIFY2(qAbs(farMean - 36.0) < 0.02, qPrintable(QString::number(farMean)));
        const double deviation = detail(near.portName(), QStringLiteral("standard deviation"))
                                     .section(QLatin1Char(' '), 0, 0)
                                     .toDouble();
        // Noise of 0.02 should give a standard deviation between these bounds over 50 samples.
        QVERIFY2(deviation > 0.005 && deviation < 0.05, qPrintable(QString::number(deviation)));
        const QString verdict = detail(far.portName(), QStringLiteral("expected"));
        QVERIFY2(verdict.startsWith(QStringLiteral("35.0000 mm ± 0.1000 mm: the mean is ")), qPrintable(verdict));
        // section(-3, -3) takes the third word from the end, which must be about 1.0, the far
        // unit's 36 minus the expected 35.
        QVERIFY2(qAbs(verdict.section(QLatin1Char(' '), -3, -3).toDouble() - 1.0) < 0.02, qPrintable(verdict));
        // The data on standard output: each unit's figures.
        QVERIFY2(run.out.count(QStringLiteral("  count 50\n")) == 2, qPrintable(run.out));
    }

    // A unit that answers, but not in its protocol (another device on the
    // port, a wrong baud rate), is told apart from a silent one.
    void garbageIsNotSilence()
    {
        FakeUnit unit;
        QVERIFY(unit.isValid());
        // Every request gets the same line back, so the link hears answers that are not in the
        // protocol instead of silence.
        unit.setHandler([](const QString&) { return QByteArray("\x06" "ERR?\r\n"); });
        const Run run = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("info")});
        QCOMPARE(run.exitCode, 1);
        // The message quotes the last line received, without its framing bytes.
        QVERIFY2(run.err.contains(QStringLiteral("the unit answers, but not as the protocol asks (last line: \"ERR?\")")),
                 qPrintable(run.err));
    }

    // A snapshot goes back through the path of an import, and the unit then
    // holds what it held before.
    void restoreUndoesAnImport()
    {
        SimProcess unit;
        QVERIFY(unit.start());
        const QString original = home.filePath(QStringLiteral("original.xml"));
        // original keeps the unit's values from before the import, for the later checks.
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("export"), original}).exitCode, 0);
        const QString changed = changedConfiguration(unit.portName());
        QVERIFY(!changed.isEmpty());
        // The record names the snapshot kept before the writing and says
        // that the unit did not store the values; so does the terminal.
        const Run imported = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("--json"),
                                  QStringLiteral("import"), changed});
        QCOMPARE(imported.exitCode, 0);
        const QJsonObject record = QJsonDocument::fromJson(imported.out.toUtf8()).object();
        QVERIFY2(QFile::exists(record.value(QStringLiteral("snapshot")).toString()), qPrintable(imported.out));
        QCOMPARE(record.value(QStringLiteral("saved")).toBool(true), false);
        QCOMPARE(record.value(QStringLiteral("written")).toVariant().toStringList(),
                 (QStringList{QStringLiteral("8=250"), QStringLiteral("9=16")}));
        QVERIFY2(imported.err.contains(unit.portName() + QStringLiteral(": not saved in the unit")),
                 qPrintable(imported.err));
        // Exit 4: the unit now differs from its original values.
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), original}).exitCode, 4);
        // A file copied into the unit's folder by hand is newer, but not one
        // of the store's own: "latest" passes it by.
        const QStringList folders = QDir(snapshotsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        // The hand-copied file is newer than the import's snapshot, and it sits in the same
        // folder.
        QVERIFY(QFile::copy(changed, QDir(snapshotsFolder()).filePath(folders.first() + QStringLiteral("/copied.xml"))));

        // --save makes the restore store the values in the unit, so no "not saved" line may
        // appear.
        const Run restore = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("restore"),
                                 QStringLiteral("--save"), QStringLiteral("latest")});
        QCOMPARE(restore.exitCode, 0);
        QVERIFY2(!restore.err.contains(QStringLiteral("not saved")), qPrintable(restore.err));
        QVERIFY2(restore.out.contains(QStringLiteral("Filter Time (8): was 250, now 20")), qPrintable(restore.out));
        // The three snapshot files are then the import's, the hand-copied one and the restore's
        // own.
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), original}).exitCode, 0);
        // The restore kept a snapshot of its own before writing.
        QCOMPARE(snapshotCount(), 3);
    }

    // Two stations share one store: the bench, whose folder holds nothing
    // of the unit, restores the snapshot that the line kept before its
    // import, and both stations' records and snapshots are one history.
    void stationsShareAStore()
    {
        SimProcess unit;
        QVERIFY(unit.start());
        const QString original = home.filePath(QStringLiteral("shared-original.xml"));
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("export"), original}).exitCode, 0);
        const QString changed = changedConfiguration(unit.portName());
        QVERIFY(!changed.isEmpty());
        // One store address, a SQLite file in the home, given to every run that shares the
        // history.
        const QString store = QStringLiteral("--store=sqlite:") + home.filePath(QStringLiteral("shared.db"));

        const Run imported = cli({QStringLiteral("--port"), unit.portName(), store, QStringLiteral("--station"),
                                  QStringLiteral("line 2"), QStringLiteral("--json"), QStringLiteral("import"), changed});
        QCOMPARE(imported.exitCode, 0);
        const QString serial = QJsonDocument::fromJson(imported.out.toUtf8()).object().value(QStringLiteral("serial")).toString();
        QVERIFY(!serial.isEmpty());

        QTemporaryDir benchHome;
        // A second home, with snapshot folders that know nothing of the unit. Here bench is this
        // runner and hides the password constant of the same name.
        const CliProcess bench(benchHome.path());
        // latest is found in the shared store, because the bench's own folders are empty.
        const Run restored = bench.run({QStringLiteral("--port"), unit.portName(), store, QStringLiteral("--station"),
                                        QStringLiteral("bench"), QStringLiteral("--json"), QStringLiteral("restore"),
                                        QStringLiteral("latest")});
        QCOMPARE(restored.exitCode, 0);
        const QJsonObject record = QJsonDocument::fromJson(restored.out.toUtf8()).object();
        // The file of a snapshot taken from the store is named with a "store:" prefix rather than
        // a path.
        QVERIFY2(record.value(QStringLiteral("file")).toString().startsWith(QLatin1String("store:")),
                 qPrintable(restored.out));
        QVERIFY2(record.value(QStringLiteral("details")).toVariant().toStringList().first().contains(
                     QLatin1String("by station line 2")),
                 qPrintable(restored.out));
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("verify"), original}).exitCode, 0);

        // history takes a serial number and no port.
        const Run listed = bench.run({store, QStringLiteral("--json"), QStringLiteral("history"), serial});
        QCOMPARE(listed.exitCode, 0);
        const QJsonObject history = QJsonDocument::fromJson(listed.out.toUtf8()).object();
        const QJsonArray records = history.value(QStringLiteral("records")).toArray();
        const QJsonArray snapshots = history.value(QStringLiteral("snapshots")).toArray();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).toObject().value(QStringLiteral("command")).toString(), QStringLiteral("restore"));
        QCOMPARE(records.at(0).toObject().value(QStringLiteral("station")).toString(), QStringLiteral("bench"));
        QCOMPARE(records.at(1).toObject().value(QStringLiteral("station")).toString(), QStringLiteral("line 2"));
        // The import's file hash is kept in the store as reported.
        QCOMPARE(records.at(1).toObject().value(QStringLiteral("file_sha256")).toString(),
                 QJsonDocument::fromJson(imported.out.toUtf8()).object().value(QStringLiteral("file_sha256")).toString());
        QCOMPARE(snapshots.size(), 2);
        QCOMPARE(snapshots.at(0).toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("restore"));
        QCOMPARE(snapshots.at(1).toObject().value(QStringLiteral("station")).toString(), QStringLiteral("line 2"));
        // As text: one line each, newest first, the bench's restore on top.
        const Run text = cli({store, QStringLiteral("history"), serial});
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.last().contains(QLatin1String("\tline 2\trecord\timport\tok\t")), qPrintable(text.out));
        // Without a store there is no history to read.
        QCOMPARE(cli({QStringLiteral("history"), serial}).exitCode, 2);
    }

    // Files whose every difference is a row that an import never writes:
    // the job ends at once with a record (it used to wait for ever), and so
    // does the second unit of the same run.
    void importWithNothingToWrite_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("result");
        // The DAC offset, parameter 20, is a row an import never writes. Changing only it still
        // leaves the result ok.
        QTest::newRow("the unit's own DAC offset") << QStringLiteral("<number>20</number><value>40</value>") << 0
                                                  << QStringLiteral(": ok");
        // A parameter the unit lacks, or a read-only one, cannot be written either, so the result
        // is "differs" with exit 4.
        QTest::newRow("a parameter the unit does not have")
            << QStringLiteral("<number>90</number><value>1</value>") << 4 << QStringLiteral(": differs");
        QTest::newRow("read-only") << QStringLiteral("<number>12</number><value>5</value>") << 4
                                   << QStringLiteral(": differs");
    }

    void importWithNothingToWrite()
    {
        QFETCH(QString, parameter);
        QFETCH(int, exitCode);
        QFETCH(QString, result);
        SimProcess first;
        SimProcess second;
        // Two units, so that the check also covers the second unit of the same run.
        QVERIFY(first.start() && second.start());
        const QString path = home.filePath(QStringLiteral("left-out.xml"));
        QCOMPARE(cli({QStringLiteral("--port"), first.portName(), QStringLiteral("export"), path}).exitCode, 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray content = file.readAll();
        file.close();
        // The single added row becomes the file's only difference from the unit.
        content.replace("</parameters>", "<parameter>" + parameter.toUtf8() + "</parameter></parameters>");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size());
        file.close();

        const Run import = cli({QStringLiteral("--port"), first.portName(), QStringLiteral("--port"),
                                second.portName(), QStringLiteral("import"), path});
        // Both units get their result line on standard output, whichever exit code applies.
        QCOMPARE(import.exitCode, exitCode);
        QVERIFY2(import.out.contains(first.portName() + result), qPrintable(import.out + import.err));
        QVERIFY2(import.out.contains(second.portName() + result), qPrintable(import.out + import.err));
        // Nothing is written, so no snapshot is kept.
        QCOMPARE(snapshotCount(), 0);
    }

    // Checked before any port is opened: nothing reaches the unit.
    void unusableFileOpensNoPort_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("import of a broken file")
            << QStringLiteral("import") << QStringLiteral("broken.xml")
            << QStringLiteral("broken.xml is not a configuration that can be imported: line 1: ends too early");
        // It once ended the program with a stack overflow.
        QTest::newRow("verify of a file nested 25,000 deep")
            << QStringLiteral("verify") << QStringLiteral("deep.xml")
            << QStringLiteral("line 1: nests elements deeper than 16 levels");
        QTest::newRow("import of a file that resets the unit")
            << QStringLiteral("import") << QStringLiteral("reset.xml")
            << QStringLiteral("line 4: has the command line \"DEFLT\", which is neither a user curve nor a temperature curve");
        // broken.xml is a file, so no folder can be made under it. {port} is a placeholder in the
        // export path.
        QTest::newRow("export into a folder that cannot be made")
            << QStringLiteral("export") << QStringLiteral("broken.xml/{port}/unit.xml") << QStringLiteral("cannot be written");
    }

    void unusableFileOpensNoPort()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, error);
        FakeUnit unit;
        QVERIFY(unit.isValid());
        // All three files are written for every row, and each row uses one of them.
        QFile broken(home.filePath(QStringLiteral("broken.xml")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("<ulvaris><parameters><parameter><number>1</number></parameter>");
        broken.close();
        QFile deep(home.filePath(QStringLiteral("deep.xml")));
        QVERIFY(deep.open(QIODevice::WriteOnly));
        deep.write("<ulvaris>" + QByteArray("<a>").repeated(25000) + QByteArray("</a>").repeated(25000) + "</ulvaris>");
        deep.close();
        QFile reset(home.filePath(QStringLiteral("reset.xml")));
        QVERIFY(reset.open(QIODevice::WriteOnly));
        reset.write("<ulvaris>\n<parameters><parameter><number>8</number><value>20</value></parameter></parameters>\n"
                    "<commands>\n<command>DEFLT</command>\n</commands>\n</ulvaris>\n");
        reset.close();

        const Run run = cli({QStringLiteral("--port"), unit.portName(), command, home.filePath(file)});

        // Exit 3 means an unusable file, refused before the port is opened.
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // Whatever the refused run wrote would reach the unit before what a
        // later run writes: the unit hears one reading twice and nothing else.
        const QStringList info{QStringLiteral("--port"), unit.portName(), QStringLiteral("info")};
        // The fake unit's requests are not cleared before this run, so the list holds everything
        // since the unit started, including anything the refused run sent.
        QCOMPARE(cli(info).exitCode, 0);
        const QStringList afterRefusal = unit.requests();
        unit.clearRequests();
        QCOMPARE(cli(info).exitCode, 0);
        QVERIFY(!afterRefusal.isEmpty());
        // A clean run of info must produce exactly that same list, so the refused run added
        // nothing.
        QCOMPARE(afterRefusal, unit.requests());
    }

    // diff compares two files as the import's review compares a unit with
    // one, and opens no port. A is a file as an export writes it; B the
    // same with `from` replaced by `to`.
    void diffOfTwoFiles_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("out");
        QTest::newRow("alike") << QByteArray() << QByteArray() << QString();
        QTest::newRow("a parameter") << QByteArray("<value>250</value>") << QByteArray("<value>300</value>")
                                     << QStringLiteral("Filter Time (8): A 250, B 300\n");
        QTest::newRow("a value in its unit")
            << QByteArray("<value>20</value>") << QByteArray("<value>25</value>")
            << QStringLiteral("Norm Temperature (18): A 20 °C (20), B 25 °C (25)\n");
        QTest::newRow("a parameter in A alone")
            << QByteArray("<parameter><number>9</number><name>Averaging</name><value>4</value></parameter>")
            << QByteArray() << QStringLiteral("Averaging (9): A 4, B -\n");
        QTest::newRow("a curve point")
            << QByteArray("65535,65535</command>") << QByteArray("65535,60000</command>")
            << QStringLiteral("User curve: A 2 points, other values, B 2 points, other values\n");
        QTest::newRow("the temperature curve")
            << QByteArray("TCS 0,2,32768,5,65535,7") << QByteArray("TCS 0,2,32768,5,65535,7,65000,9")
            << QStringLiteral("Temperature curve: A 3 pairs, B 4 pairs\n");
    }

    void diffOfTwoFiles()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, out);
        // File A as an export writes it. Each row replaces one piece of it to make B.
        const QByteArray a = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ulvaris><parameters>"
                             "<parameter><number>8</number><name>Filter Time</name><value>250</value></parameter>"
                             "<parameter><number>9</number><name>Averaging</name><value>4</value></parameter>"
                             "<parameter><number>18</number><name>Norm Temperature</name><value>20</value></parameter>"
                             "</parameters><commands>"
                             "<command>DIPC 0,\"User\",32768,120,15,5,50,2,0,0,65535,65535</command>"
                             "<command>TCS 0,2,32768,5,65535,7</command></commands></ulvaris>\n";
        QByteArray b = a;
        // An empty from leaves B equal to A, which is the "alike" row.
        if (!from.isEmpty())
            b.replace(from, to);
        QFile fileA(home.filePath(QStringLiteral("a.xml")));
        QFile fileB(home.filePath(QStringLiteral("b.xml")));
        QVERIFY(fileA.open(QIODevice::WriteOnly) && fileA.write(a) == a.size());
        QVERIFY(fileB.open(QIODevice::WriteOnly) && fileB.write(b) == b.size());
        fileA.close();
        fileB.close();

        // diff takes two paths and no port.
        const Run run = cli({QStringLiteral("diff"), fileA.fileName(), fileB.fileName()});
        QCOMPARE(run.exitCode, out.isEmpty() ? 0 : 4);
        QCOMPARE(run.out, out);
        // The summary goes to standard error: "are alike", or "differ in 1 of" and a count.
        QVERIFY2(run.err.contains(out.isEmpty() ? QStringLiteral("are alike") : QStringLiteral("differ in 1 of")),
                 qPrintable(run.err));

        // The same rows for a script, B through standard input.
        const Run json = cli({QStringLiteral("--json"), QStringLiteral("diff"), fileA.fileName(), QStringLiteral("-")},
                             60000, b);
        QCOMPARE(json.exitCode, run.exitCode);
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(object.value(QStringLiteral("result")).toString(),
                 out.isEmpty() ? QStringLiteral("alike") : QStringLiteral("differs"));
        const QJsonArray rows = object.value(QStringLiteral("differences")).toArray();
        QCOMPARE(rows.size(), out.isEmpty() ? 0 : 1);
        for (const QJsonValue& row : rows) {
            // A side without the row is empty here, "-" in the text.
            const QString b = row[QStringLiteral("b")].toString();
            // Rebuilds the text line from the JSON fields: the name, then " (number)" only when
            // the row has a number, which curves lack, then A and B, with "-" for an empty side.
            QVERIFY2(out.contains(QStringLiteral("%1: A %2, B %3\n")
                                      .arg(row[QStringLiteral("name")].toString()
                                               + (row[QStringLiteral("number")].isUndefined()
                                                      ? QString()
                                                      : QStringLiteral(" (%1)").arg(row[QStringLiteral("number")].toInt())),
                                           row[QStringLiteral("a")].toString(), b.isEmpty() ? QStringLiteral("-") : b)),
                     qPrintable(json.out));
        }
    }

    void diffOfAnUnusableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // A null content writes no file, so bad stays missing.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("cannot be opened: No such file or directory");
        QTest::newRow("not XML") << QByteArray("Filter Time = 250\n")
                                 << QStringLiteral("line 1: is not well-formed XML");
        QTest::newRow("not a configuration") << QByteArray("<?xml version=\"1.0\"?>\n<ulvaris>\n<commands/>\n</ulvaris>\n")
                                             << QStringLiteral("line 2: has no \"parameters\" element");
    }

    void diffOfAnUnusableFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString good = changedConfigurationWithoutUnit();
        const QString bad = home.filePath(QStringLiteral("unusable.xml"));
        QFile::remove(bad);
        // isNull, not isEmpty: only the missing row's QByteArray() is null, and every other row
        // writes its file.
        if (!content.isNull()) {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        // Both orders, so the error names the unusable file whichever side it is on.
        for (const QStringList& files : {QStringList{good, bad}, QStringList{bad, good}}) {
            const Run run = cli(QStringList{QStringLiteral("diff")} + files);
            QCOMPARE(run.exitCode, 3);
            // The message starts with the program's name and a colon, and quotes the path as
            // given.
            QVERIFY2(run.err.startsWith(QStringLiteral("ulvaris-cli: %1 is not a configuration that can be compared: %2")
                                            .arg(bad, error)),
                     qPrintable(run.err));
            // Nothing goes to standard output, not even part of a comparison.
            QVERIFY(run.out.isEmpty());
        }
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        // An unknown command is refused even with a port given.
        QTest::newRow("unknown command") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/null"),
                                                        QStringLiteral("flash")};
        QTest::newRow("no port") << QStringList{QStringLiteral("info")};
        // A single export file cannot take two units.
        QTest::newRow("one export file for two units")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("--port"),
                           QStringLiteral("/dev/b"), QStringLiteral("export"), QStringLiteral("unit.xml")};
        // Two units may report the same identity: refused before either is
        // read.
        QTest::newRow("export names by identity alone")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("--port"),
                           QStringLiteral("/dev/b"), QStringLiteral("export"), QStringLiteral("{unit}.xml")};
        // An empty --port value is refused rather than looked up.
        QTest::newRow("an empty port") << QStringList{QStringLiteral("--port"), QString(), QStringLiteral("info")};
        // A link and its target are one unit; two jobs on it would fight.
        QTest::newRow("one device under two names")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--port"),
                           home.filePath(QStringLiteral("null-link")), QStringLiteral("info")};
        // get takes parameter numbers only.
        QTest::newRow("not a number") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"),
                                                     QStringLiteral("get"), QStringLiteral("x")};
        // set takes number=value. "1:3" does not fit that form.
        QTest::newRow("not number=value") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"),
                                                         QStringLiteral("set"), QStringLiteral("1:3")};
        // --save only fits commands that write, and verify is not one of them.
        QTest::newRow("save with verify") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"),
                                                         QStringLiteral("--save"), QStringLiteral("verify"),
                                                         QStringLiteral("f.xml")};
        // A report with an extension other than those accepted is refused before any unit is read.
        QTest::newRow("report of another kind")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("--report"),
                           QStringLiteral("r.txt"), QStringLiteral("info")};
        // A password never goes on a command line; the message does not
        // repeat it (see usageErrors).
        QTest::newRow("store address with a password")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("--store"),
                           QStringLiteral("postgresql://line:s3cret@db/plant"), QStringLiteral("info")};
        // A store scheme that is not supported is refused.
        QTest::newRow("store address of another kind")
            << QStringList{QStringLiteral("--store"), QStringLiteral("mysql://db/plant"), QStringLiteral("history"),
                           QStringLiteral("4711")};
        // history works on the store alone and takes no port.
        QTest::newRow("history of a port")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("--store"),
                           QStringLiteral("sqlite:h.db"), QStringLiteral("history"), QStringLiteral("4711")};
        // measure needs either --samples or --seconds, but not both.
        QTest::newRow("measure without an end")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("measure")};
        QTest::newRow("measure with both ends")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("measure"),
                           QStringLiteral("--samples"), QStringLiteral("5"), QStringLiteral("--seconds"),
                           QStringLiteral("5")};
        // --expect without --tolerance is refused.
        QTest::newRow("expect without tolerance")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("measure"),
                           QStringLiteral("--samples"), QStringLiteral("5"), QStringLiteral("--expect"),
                           QStringLiteral("35")};
        // The decimal comma form is refused rather than read as a number.
        QTest::newRow("a decimal comma")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("measure"),
                           QStringLiteral("--seconds"), QStringLiteral("2,5")};
        QTest::newRow("an unknown channel")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("measure"),
                           QStringLiteral("--channel"), QStringLiteral("speed"), QStringLiteral("--samples"),
                           QStringLiteral("5")};
        // measure's own options are refused when another command is given.
        QTest::newRow("measure's options elsewhere")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"), QStringLiteral("--samples"),
                           QStringLiteral("5"), QStringLiteral("info")};
        // diff takes no port, needs exactly two files, and can read standard input only once.
        QTest::newRow("diff with a port") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"),
                                                         QStringLiteral("diff"), QStringLiteral("a.xml"),
                                                         QStringLiteral("b.xml")};
        QTest::newRow("diff of one file") << QStringList{QStringLiteral("diff"), QStringLiteral("a.xml")};
        QTest::newRow("diff of standard input twice")
            << QStringList{QStringLiteral("diff"), QStringLiteral("-"), QStringLiteral("-")};
        // The same path given twice names one device.
        QTest::newRow("a port twice") << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/a"),
                                                     QStringLiteral("--port"), QStringLiteral("/dev/a"),
                                                     QStringLiteral("info")};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run run = cli(arguments);
        // Exit 2 means a usage error. The message always starts with the program's name, and never
        // contains the password from the store address row.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith(QStringLiteral("ulvaris-cli: ")));
        QVERIFY2(!run.err.contains(QLatin1String("s3cret")), qPrintable(run.err));
    }

    // Raw writes need the service password, from a file, checked against
    // the settings the window uses; without it nothing reaches the unit.
    void setNeedsTheServicePassword()
    {
        // The settings file the program checks the password against, in the config folder under
        // the home.
        QDir().mkpath(home.filePath(QStringLiteral("config/Kavendra GmbH")));
        QSettings settings(home.filePath(QStringLiteral("config/Kavendra GmbH/Ulvaris Configurator.conf")),
                           QSettings::IniFormat);
        // PasswordHash::make builds the stored hash from the password and a fixed salt, so the
        // right file matches it.
        settings.setValue(QStringLiteral("ulvaris/servicePasswordHash"),
                          PasswordHash::make(bench, QByteArrayLiteral("cli-test-salt"), 1000));
        settings.sync();
        const QString wrong = home.filePath(QStringLiteral("wrong"));
        const QString right = home.filePath(QStringLiteral("right"));
        // Writes both password files, the wrong guess and the right password, each followed by a
        // newline.
        for (const auto& [path, text] : {std::pair{wrong, QStringLiteral("guess")}, std::pair{right, bench}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8() + "\n");
            // Owner read and write only (0600), so that the permission check passes until the test
            // widens it.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        SimProcess unit;
        QVERIFY(unit.start());
        const QStringList set{QStringLiteral("--port"), unit.portName(), QStringLiteral("set"),
                              QStringLiteral("8=123"), QStringLiteral("9=70")};

        // Without --password-file, set refuses with exit 1 and a message about the service
        // password.
        const Run none = cli(set);
        QCOMPARE(none.exitCode, 1);
        QVERIFY2(none.err.contains(QStringLiteral("service password")), qPrintable(none.err));
        // A wrong password is refused, no snapshot is taken, and parameter 8 keeps its 20.
        const Run guessed = cli(QStringList{QStringLiteral("--password-file"), wrong} + set);
        QCOMPARE(guessed.exitCode, 1);
        QCOMPARE(snapshotCount(), 0);
        QCOMPARE(cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("8")}).out
                     .contains(QStringLiteral("8=20")),
                 true);

        // A secret that others can read is no secret: refused, even when
        // it is the right one, with the way to mend it.
        QVERIFY(QFile::setPermissions(right, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ReadOther));
        const Run exposed = cli(QStringList{QStringLiteral("--password-file"), right} + set);
        QCOMPARE(exposed.exitCode, 1);
        // The message gives the chmod 600 command for this exact path.
        QVERIFY2(exposed.err.contains(QStringLiteral("chmod 600 ") + right), qPrintable(exposed.err));
        QCOMPARE(snapshotCount(), 0);
        // Back to 0600, so the next runs fail or pass on their values alone.
        QVERIFY(QFile::setPermissions(right, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // 70 is beyond the maximum of 64 that the unit describes: refused
        // before anything is written, the fitting 8=123 included.
        const Run beyond = cli(QStringList{QStringLiteral("--password-file"), right} + set);
        // 9=70 is out of range, so the whole set fails before anything is written, 8=123 included.
        QCOMPARE(beyond.exitCode, 1);
        QVERIFY2(beyond.err.contains(QStringLiteral("parameter 9 (Averaging): 70 is outside its range 1 to 64; nothing "
                                                    "was written")),
                 qPrintable(beyond.err));
        QCOMPARE(snapshotCount(), 0);

        // 9=64 is within range. --json puts the record on standard output.
        const Run allowed = cli(QStringList{QStringLiteral("--password-file"), right, QStringLiteral("--port"),
                                            unit.portName(), QStringLiteral("--json"), QStringLiteral("set"),
                                            QStringLiteral("8=123"), QStringLiteral("9=64")});
        QCOMPARE(allowed.exitCode, 0);
        const QJsonObject record = QJsonDocument::fromJson(allowed.out.toUtf8()).object();
        QCOMPARE(record.value(QStringLiteral("written")).toVariant().toStringList(),
                 (QStringList{QStringLiteral("8=123"), QStringLiteral("9=64")}));
        // No --save was given, so the values reach the unit but are not stored.
        QCOMPARE(record.value(QStringLiteral("saved")).toBool(true), false);
        QVERIFY(QFile::exists(record.value(QStringLiteral("snapshot")).toString()));
        // One snapshot, taken before this write only. The refused runs took none.
        QCOMPARE(snapshotCount(), 1);
        const Run after = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("get"), QStringLiteral("8"),
                               QStringLiteral("9")});
        QCOMPARE(after.exitCode, 0);
        QVERIFY2(after.out.contains(QStringLiteral("8=123")) && after.out.contains(QStringLiteral("9=64")),
                 qPrintable(after.out));
    }

    // A firmware text that holds terminal escapes (retitle, clear the
    // screen) reaches neither the terminal nor the report raw.
    void unitTextIsPrintedEscaped()
    {
        FakeUnit unit;
        QVERIFY(unit.isValid());
        // The version text contains ESC and BEL control bytes, which the program must print
        // escaped as text.
        unit.reply(QStringLiteral("VERSN"), FakeUnit::ok(QStringLiteral("VERSN \"2.4\x1b]0;owned\x07\x1b[2J\"")));
        // A .csv report, so the escaping is also checked in the CSV writer.
        const QString report = home.filePath(QStringLiteral("escapes.csv"));

        const Run run = cli({QStringLiteral("--port"), unit.portName(), QStringLiteral("--report"), report,
                             QStringLiteral("info")});

        QCOMPARE(run.exitCode, 0);
        // Control bytes show as "\x1b" and "\x07", four characters each.
        QVERIFY2(run.out.contains(QStringLiteral("firmware 2.4\\x1b]0;owned\\x07\\x1b[2J")), qPrintable(run.out));
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray records = file.readAll();
        QVERIFY2(records.contains("2.4\\x1b]0;owned\\x07\\x1b[2J"), records.constData());
        // No raw ESC or BEL in standard output, standard error or the report.
        for (const QByteArray& text : {run.out.toUtf8(), run.err.toUtf8(), records}) {
            QVERIFY(!text.contains('\x1b'));
            QVERIFY(!text.contains('\x07'));
        }
    }

    void reportRecords()
    {
        // Filled field by field, so the CSV and JSON lines can be compared exactly.
        JobRecord record;
        record.port = QStringLiteral("/dev/ttyUSB0");
        record.unit = QStringLiteral("sn-7_fw-2.4");
        record.firmware = QStringLiteral("2.4");
        record.command = QStringLiteral("verify");
        record.result = JobRecord::Result::Differs;
        record.details = QStringList{QStringLiteral("Name \"A, B\": unit 1, file 2"), QStringLiteral("second")};
        record.durationMs = 2150;
        record.started = QDateTime(QDate(2026, 12, 13), QTime(7, 0), Qt::UTC);

        record.serialNumber = QStringLiteral("7");
        record.station = QStringLiteral("line 4");
        record.programVersion = QStringLiteral("1.0.0");
        // The details are joined with "; " into one field. It contains a comma and quotes, so it
        // is wrapped in quotes with each inner quote doubled. Unset fields stay empty columns.
        QCOMPARE(ReportWriter::csvLine(record),
                 QByteArray("/dev/ttyUSB0,sn-7_fw-2.4,2.4,verify,differs,\"Name \"\"A, B\"\": unit 1, file 2; second\","
                            "2150,2026-12-13T07:00:00.000Z,7,,,,false,,line 4,,1.0.0,,,,,,,,,,\n"));
        const QJsonObject json = QJsonDocument::fromJson(ReportWriter::jsonLine(record)).object();
        QCOMPARE(json.value(QStringLiteral("result")).toString(), QStringLiteral("differs"));
        QCOMPARE(json.value(QStringLiteral("details")).toArray().at(0).toString(), record.details.first());
        QCOMPARE(json.value(QStringLiteral("duration_ms")).toInt(), 2150);
        // A record whose saved was never set has no saved key in JSON.
        QVERIFY(!json.contains(QStringLiteral("saved")));

        // Figures as numbers, each in its own column whatever the command;
        // whether a write was saved, for a command that wrote.
        JobRecord measured = record;
        // Figures are stored as numbers: count 50 and mean 35.0125.
        measured.figures = {{QStringLiteral("count"), 50}, {QStringLiteral("mean"), 35.0125}};
        measured.saved = false;
        const QJsonObject figures = QJsonDocument::fromJson(ReportWriter::jsonLine(measured)).object();
        QCOMPARE(figures.value(QStringLiteral("figures")).toObject().value(QStringLiteral("mean")).toDouble(), 35.0125);
        QCOMPARE(figures.value(QStringLiteral("saved")).toBool(true), false);
        // Here the saved column reads false, and the figures fill their own columns right after
        // it, with empty columns to the end.
        QVERIFY(ReportWriter::csvLine(measured).endsWith(",1.0.0,false,50,35.0125,,,,,,,\n"));

        // A new CSV file starts with its header; later runs only append.
        const QString path = home.filePath(QStringLiteral("report.csv"));
        QString error;
        // The first append creates the file with the header, and the second appends only a line.
        QVERIFY(ReportWriter::append(path, {record}, &error));
        QVERIFY(ReportWriter::append(path, {record}, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the header once, followed by the two lines.
        QCOMPARE(file.readAll(), ReportWriter::csvHeader() + ReportWriter::csvLine(record) + ReportWriter::csvLine(record));
    }
};

// Builds a main that runs every private slot of TestCli. The generated moc file below provides the
// meta-object the slots need.
QTEST_MAIN(TestCli)
#include "tst_cli.moc"
