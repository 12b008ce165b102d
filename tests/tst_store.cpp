/*
 * Qt Test cases for the shared store of job records and configuration snapshots, run against an
 * SQLite file and against a PostgreSQL cluster that PgCluster creates in initTestCase; when that
 * fails, the PostgreSQL rows are skipped with its error. freshStore gives each store its own
 * address by counting up made, and open parses such an address and builds a SharedStore for a
 * named station, with a queue folder under the temporary home. Records and snapshots are kept
 * through the store, and the cases wait for the station's queue folder to empty before asking for
 * a serial number's history. history() gets that answer from sigHistory. Further cases cover
 * address parsing, the queue's bound and the refusal of a newer schema.
 */
#include "pgcluster.h"
#include "store/sharedstore.h"
#include "store/sqlstore.h"
#include "store/storeaddress.h"
#include "store/storequeue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The shared store through real databases: an SQLite file, and a PostgreSQL
// server that the test makes and starts itself (skipped, and said so, where
// the package is not installed).
class TestStore : public QObject
{
    Q_OBJECT

private:
    // Holds the SQLite files and every queue folder; QTemporaryDir removes it with the test
    // object.
    QTemporaryDir home;
    // Null when the cluster could not be made; skipWithoutPostgres tests exactly that.
    std::unique_ptr<PgCluster> postgres;
    QString postgresError;
    // Counts the stores made; the cases also use it to give each store its own queue folder name.
    int made = 0;

    // A store of the row's kind, new and empty for each test.
    QString freshStore(const QString& kind)
    {
        // Numbering starts at 1 and never repeats, so no case reuses another's file or database.
        const int n = ++made;
        if (kind == QLatin1String("sqlite"))
            return QStringLiteral("sqlite:") + home.filePath(QStringLiteral("store-%1.db").arg(n));
        // One server for the whole test; each test its own database.
        const QString name = QStringLiteral("store%1").arg(n);
        // The database name is a fixed prefix and a number, nothing from outside.
        postgres->query(QStringLiteral("CREATE DATABASE ") + name);
        // The server's address names the default postgres database; replacing that part points the
        // address at the database just made.
        return postgres->address().replace(QLatin1String("/postgres"), QLatin1Char('/') + name);
    }

    // Shared by the store cases' data functions, so each case runs once for SQLite and once for
    // PostgreSQL.
    void addKinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }

    bool skipWithoutPostgres(const QString& kind)
    {
        return kind == QLatin1String("postgresql") && !postgres;
    }

    std::unique_ptr<SharedStore> open(const QString& url, const QString& station, const QString& queue)
    {
        StoreAddress address;
        QString error;
        // A bad address gives null, which the callers catch with QVERIFY.
        if (!StoreAddress::parse(url, &address, &error))
            return nullptr;
        return std::make_unique<SharedStore>(address, station, home.filePath(queue));
    }

    static JobRecord record(const QString& serial, const QString& station, const QDateTime& time)
    {
        // Every field gets a non-default value: quotes, a semicolon and a newline in the file
        // name, non-ASCII text, a difference numbered -1 with an empty reason. The read-back then
        // checks escaping and empty values too.
        JobRecord record;
        record.port = QStringLiteral("/dev/ttyUSB0");
        record.unit = QStringLiteral("sn-%1_fw-2.4").arg(serial);
        record.serialNumber = serial;
        record.firmware = QStringLiteral("2.4");
        record.command = QStringLiteral("import");
        record.result = JobRecord::Result::Differs;
        record.details = QStringList{QStringLiteral("Filter Time (8): was 20, now 250")};
        record.differences = {{8, QStringLiteral("Filter Time"), QStringLiteral("20"), QStringLiteral("250"),
                               QStringLiteral("read-only")},
                              {-1, QStringLiteral("User curve"), QStringLiteral("2 points"),
                               QStringLiteral("3 points"), QString()}};
        record.file = QStringLiteral("/srv/line 2/it's \"a\" file;\n.xml");
        // 64 characters, the length of a SHA-256 digest in hex.
        record.fileSha256 = QStringLiteral("ab").repeated(32);
        record.snapshot = QStringLiteral("/snapshots/x.xml");
        record.partial = true;
        record.written = QStringList{QStringLiteral("8=250"), QStringLiteral("DIPC 0")};
        record.saved = false;
        record.figures = {{QStringLiteral("count"), 50}, {QStringLiteral("mean"), 35.25}};
        record.station = station;
        record.operatorName = QStringLiteral("Jürgen");
        record.programVersion = QStringLiteral("1.4.2");
        record.durationMs = 4321;
        record.started = time;
        return record;
    }

    static StoredSnapshot snapshot(const QString& serial, const QDateTime& time, const QByteArray& content)
    {
        StoredSnapshot snapshot;
        snapshot.serialNumber = serial;
        snapshot.firmware = QStringLiteral("2.4");
        snapshot.unit = QStringLiteral("sn-%1_fw-2.4").arg(serial);
        snapshot.time = time;
        snapshot.reason = QStringLiteral("import");
        snapshot.configuration = content;
        // The digest is taken from the content itself, so stored and computed values can be
        // compared.
        snapshot.sha256 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        return snapshot;
    }

    // The store's answer about a serial number.
    static StoreHistory history(SharedStore* store, const QString& serial, QString* error)
    {
        // The spy is attached before the request, so an early answer is not missed.
        QSignalSpy answered(store, &SharedStore::sigHistory);
        const int request = store->requestHistory(serial);
        // The answer's arguments are request id, history and error text; a wrong id or no answer
        // within 20 s gives an empty history and leaves the error as it was.
        if (!answered.wait(20000) || answered.first().at(0).toInt() != request)
            return StoreHistory();
        *error = answered.first().at(2).toString();
        return answered.first().at(1).value<StoreHistory>();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(home.isValid());
        postgres = std::make_unique<PgCluster>();
        // Failure, for example where PostgreSQL is not installed, only skips the PostgreSQL rows;
        // the SQLite rows still run.
        if (!postgres->create(&postgresError)) {
            qWarning("PostgreSQL rows are skipped: %s", qPrintable(postgresError));
            postgres.reset();
        }
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("shown");
        // An empty address is valid and shows as empty.
        QTest::newRow("none") << QString() << true << QString();
        QTest::newRow("postgresql") << QStringLiteral("postgresql://line@db.plant:5433/ulvaris") << true
                                    << QStringLiteral("postgresql://line@db.plant:5433/ulvaris");
        // A missing port is filled in as 5432 in the shown form.
        QTest::newRow("default port, no user") << QStringLiteral("postgresql://db/ulvaris") << true
                                               << QStringLiteral("postgresql://db:5432/ulvaris");
        QTest::newRow("sqlite") << QStringLiteral("sqlite:/srv/history.db") << true
                                << QStringLiteral("sqlite:/srv/history.db");
        QTest::newRow("no database") << QStringLiteral("postgresql://db") << false << QString();
        QTest::newRow("port out of range") << QStringLiteral("postgresql://db:70000/x") << false << QString();
        QTest::newRow("options") << QStringLiteral("postgresql://db/x?sslmode=disable") << false << QString();
        QTest::newRow("other scheme") << QStringLiteral("mysql://db/x") << false << QString();
        QTest::newRow("sqlite without a file") << QStringLiteral("sqlite:") << false << QString();
        QTest::newRow("password") << QStringLiteral("postgresql://line:s3cret@db/x") << false << QString();
    }

    // A password in the address is refused and never repeated.
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, shown);
        StoreAddress address;
        QString error;
        QCOMPARE(StoreAddress::parse(text, &address, &error), valid);
        if (valid)
            QCOMPARE(address.text(), shown);
        else
            QVERIFY(!error.isEmpty());
        // Checked in every row, so the error text never repeats the password from the last row.
        QVERIFY2(!error.contains(QLatin1String("s3cret")), qPrintable(error));
    }

    void recordsAndSnapshotsReadBack_data() { addKinds(); }

    // Every field comes back as it went in, a hostile serial number and
    // file name included: they stay data.
    void recordsAndSnapshotsReadBack()
    {
        QFETCH(QString, kind);
        if (skipWithoutPostgres(kind))
            QSKIP(qPrintable(postgresError));
        // A serial number carrying a quote, parentheses, a semicolon and a comment marker; it must
        // come back unchanged and leave the tables as they were.
        const QString hostile = QStringLiteral("4711'); DROP TABLE records; --");
        auto store = open(freshStore(kind), QStringLiteral("line 2"), QStringLiteral("queue-%1").arg(made));
        QVERIFY(store);
        // The milliseconds make sure the store keeps sub-second time.
        const QDateTime time = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00.125Z"), Qt::ISODateWithMs);
        const JobRecord written = record(hostile, QStringLiteral("line 2"), time);
        // Non-ASCII bytes and a trailing newline, compared byte for byte after reading back.
        const QByteArray content = "<ulvaris>\xc3\xa4</ulvaris>\n";
        QString error;
        QVERIFY(store->keepRecord(written, &error));
        QVERIFY(store->keepSnapshot(snapshot(hostile, time.addMSecs(5), content), &error));
        // An empty queue folder means everything kept has been handed to the store.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(store->queueFolder()).entryList(QDir::Files).size(), 0, 20000);

        const StoreHistory found = history(store.get(), hostile, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(found.records.size(), 1);
        const JobRecord& read = found.records.first();
        QVERIFY(!read.uid.isEmpty());
        QCOMPARE(read.started, time);
        QCOMPARE(read.serialNumber, hostile);
        // Pointers to members let one loop compare all the plain string fields.
        for (const auto& field : {&JobRecord::port, &JobRecord::unit, &JobRecord::firmware, &JobRecord::command,
                                  &JobRecord::file, &JobRecord::fileSha256, &JobRecord::snapshot, &JobRecord::station,
                                  &JobRecord::operatorName, &JobRecord::programVersion})
            QCOMPARE(read.*field, written.*field);
        QCOMPARE(read.result, written.result);
        QCOMPARE(read.details, written.details);
        QCOMPARE(read.partial, written.partial);
        QCOMPARE(read.written, written.written);
        QCOMPARE(read.saved, written.saved);
        QCOMPARE(read.figures, written.figures);
        QCOMPARE(read.durationMs, written.durationMs);
        QCOMPARE(read.differences.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(read.differences.at(i).number, written.differences.at(i).number);
            QCOMPARE(read.differences.at(i).name, written.differences.at(i).name);
            QCOMPARE(read.differences.at(i).unitValue, written.differences.at(i).unitValue);
            QCOMPARE(read.differences.at(i).fileValue, written.differences.at(i).fileValue);
            QCOMPARE(read.differences.at(i).reason, written.differences.at(i).reason);
        }

        QCOMPARE(found.snapshots.size(), 1);
        const StoredSnapshot& taken = found.snapshots.first();
        QCOMPARE(taken.serialNumber, hostile);
        QCOMPARE(taken.firmware, QStringLiteral("2.4"));
        QCOMPARE(taken.unit, QStringLiteral("sn-%1_fw-2.4").arg(hostile));
        QCOMPARE(taken.time, time.addMSecs(5));
        QCOMPARE(taken.station, QStringLiteral("line 2"));
        QCOMPARE(taken.reason, QStringLiteral("import"));
        QCOMPARE(taken.configuration, content);
        QCOMPARE(taken.sha256, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
        // The tables are all there still, and another unit has nothing.
        QCOMPARE(history(store.get(), QStringLiteral("4711"), &error).records.size(), 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void historyAcrossStations_data() { addKinds(); }

    // Two stations write at once; a third reads both, newest first.
    void historyAcrossStations()
    {
        QFETCH(QString, kind);
        if (skipWithoutPostgres(kind))
            QSKIP(qPrintable(postgresError));
        const QString url = freshStore(kind);
        auto line = open(url, QStringLiteral("line"), QStringLiteral("queue-line-%1").arg(made));
        auto bench = open(url, QStringLiteral("bench"), QStringLiteral("queue-bench-%1").arg(made));
        QVERIFY(line && bench);
        const QDateTime start = QDateTime::currentDateTimeUtc();
        QString error;
        for (int i = 0; i < 20; ++i) {
            // Even i writes from line, odd i from bench, one second apart.
            SharedStore* station = i % 2 ? bench.get() : line.get();
            QVERIFY(station->keepRecord(record(QStringLiteral("24011731"), station->station(), start.addSecs(i)), &error));
            QVERIFY(station->keepSnapshot(snapshot(QStringLiteral("24011731"), start.addSecs(i),
                                                   QByteArray::number(i)), &error));
        }
        QTRY_COMPARE_WITH_TIMEOUT(QDir(line->queueFolder()).entryList(QDir::Files).size(), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(QDir(bench->queueFolder()).entryList(QDir::Files).size(), 0, 20000);

        // The third station only reads; its own queue stays empty.
        auto office = open(url, QStringLiteral("office"), QStringLiteral("queue-office-%1").arg(made));
        const StoreHistory found = history(office.get(), QStringLiteral("24011731"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(found.records.size(), 20);
        QCOMPARE(found.snapshots.size(), 20);
        for (int i = 0; i < 20; ++i) {
            // Newest first: index 0 holds i = 19, written by bench.
            QCOMPARE(found.records.at(i).started, start.addSecs(19 - i));
            QCOMPARE(found.records.at(i).station, (19 - i) % 2 ? QStringLiteral("bench") : QStringLiteral("line"));
            QCOMPARE(found.snapshots.at(i).configuration, QByteArray::number(19 - i));
            QCOMPARE(found.snapshots.at(i).station, (19 - i) % 2 ? QStringLiteral("bench") : QStringLiteral("line"));
        }
    }

    void storeAwayLosesNothing_data() { addKinds(); }

    // The store goes away mid-run and comes back: the station goes on,
    // keeps what it could not hand over on disk (across a restart of the
    // program too), and hands it over once, nothing twice.
    void storeAwayLosesNothing()
    {
        QFETCH(QString, kind);
        if (skipWithoutPostgres(kind))
            QSKIP(qPrintable(postgresError));
        const bool sqlite = kind == QLatin1String("sqlite");
        // An SQLite store on a share that is not mounted is away.
        const QString share = home.filePath(QStringLiteral("share-%1").arg(made + 1));
        QString url = freshStore(kind);
        if (sqlite) {
            // For SQLite the new address is replaced by a file inside the share folder, so
            // removing the folder takes the store away.
            url = QStringLiteral("sqlite:") + share + QStringLiteral("/history.db");
            QVERIFY(QDir().mkpath(share));
        }
        const QString queue = QStringLiteral("queue-away-%1").arg(made);
        const QString serial = QStringLiteral("5150");
        const QDateTime start = QDateTime::currentDateTimeUtc();
        QString error;
        auto station = open(url, QStringLiteral("line"), queue);
        QVERIFY(station->keepRecord(record(serial, QStringLiteral("line"), start), &error));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(station->queueFolder()).entryList(QDir::Files).size(), 0, 20000);

        if (sqlite)
            QVERIFY(QDir(share).removeRecursively());
        else
            QVERIFY2(postgres->stop(&error), qPrintable(error));
        // keepRecord still succeeds while the store is away.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(station->keepRecord(record(serial, QStringLiteral("line"), start.addSecs(i)), &error));
        // The five records stay on disk as .json files in the queue.
        QTRY_VERIFY_WITH_TIMEOUT(!station->isReachable(), 20000);
        QCOMPARE(QDir(station->queueFolder()).entryList({QStringLiteral("*.json")}, QDir::Files).size(), 5);

        if (sqlite) {
            // The program ends while the store is away, and starts again
            // once the share is back, the file as it was before it went
            // (here: made anew, with the first record in it).
            station.reset();
            QVERIFY(QDir().mkpath(share));
            // A station with another queue rebuilds the file with the first record, as it was
            // before the share went.
            auto first = open(url, QStringLiteral("line"), QStringLiteral("queue-first-%1").arg(made));
            QVERIFY(first->keepRecord(record(serial, QStringLiteral("line"), start), &error));
            QTRY_COMPARE_WITH_TIMEOUT(QDir(first->queueFolder()).entryList(QDir::Files).size(), 0, 20000);
            // Reopening on the old queue must hand over the five waiting records.
            station = open(url, QStringLiteral("line"), queue);
        } else {
            // The server comes back while the program runs on.
            QVERIFY2(postgres->start(&error), qPrintable(error));
        }
        QTRY_COMPARE_WITH_TIMEOUT(QDir(station->queueFolder()).entryList(QDir::Files).size(), 0, 20000);
        QTRY_VERIFY(station->isReachable());
        StoreHistory found = history(station.get(), serial, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The first record plus the five queued ones.
        QCOMPARE(found.records.size(), 6);

        // An item handed over already and queued again (a program killed
        // between the store's commit and the queue's removal) stays once.
        JobRecord again = found.records.first();
        // A second StoreQueue on the same folder puts back a copy of a record already handed over.
        StoreQueue copy(station->queueFolder());
        QJsonObject item = again.toJson();
        // The copy keeps its uid, which is what lets the store see it is the same record.
        item.insert(QStringLiteral("uid"), again.uid);
        QVERIFY(copy.put(QStringLiteral("record"), again.uid, item, &error));
        QVERIFY(station->keepRecord(record(serial, QStringLiteral("line"), start.addSecs(9)), &error));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(station->queueFolder()).entryList(QDir::Files).size(), 0, 20000);
        found = history(station.get(), serial, &error);
        // The seven are the six from before plus the new one; the copy is not stored again.
        QCOMPARE(found.records.size(), 7);
        QStringList uids;
        for (const JobRecord& each : found.records)
            uids.append(each.uid);
        uids.removeDuplicates();
        QCOMPARE(uids.size(), 7);
    }

    // A full queue takes nothing more and says why; nothing is dropped from
    // it to make room.
    void queueIsBounded()
    {
        // A queue bounded to two items.
        StoreQueue queue(home.filePath(QStringLiteral("bounded")), 2);
        QString error;
        QVERIFY(queue.put(QStringLiteral("record"), QStringLiteral("a"), {{QStringLiteral("x"), 1}}, &error));
        QVERIFY(queue.put(QStringLiteral("record"), QStringLiteral("b"), {{QStringLiteral("x"), 2}}, &error));
        QVERIFY(!queue.put(QStringLiteral("record"), QStringLiteral("c"), {{QStringLiteral("x"), 3}}, &error));
        // The refusal names the bound.
        QVERIFY2(error.contains(QLatin1String("2 items")), qPrintable(error));
        QCOMPARE(queue.count(), 2);
        QString kind;
        QJsonObject item;
        // The oldest item is still the first waiting, so nothing was dropped.
        QVERIFY(queue.read(queue.waiting().first(), &kind, &item));
        QCOMPARE(item.value(QStringLiteral("x")).toInt(), 1);
    }

    // A store made by a newer program is not written by an older one.
    void newerSchemaIsRefused()
    {
        const QString url = freshStore(QStringLiteral("sqlite"));
        StoreAddress address;
        QString error;
        QVERIFY(StoreAddress::parse(url, &address, &error));
        {
            // The first open creates the tables, the schema table among them.
            SqlStore store(address, QStringLiteral("newer-schema"));
            QVERIFY2(store.open(&error), qPrintable(error));
        }
        {
            // A connection of its own name, so it cannot clash with the store's.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raise"));
            db.setDatabaseName(address.path());
            QVERIFY(db.open());
            // Inserts a schema version above any this program writes.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO ulvaris_schema (version) VALUES (99)")));
            db.close();
        }
        // Removed only after the db handle has gone out of scope, since Qt warns when a connection
        // in use is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("raise"));
        SqlStore store(address, QStringLiteral("newer-schema-2"));
        QVERIFY(!store.open(&error));
        QVERIFY2(error.contains(QLatin1String("newer program")), qPrintable(error));
    }
};

// No widgets here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
