/*
 * Tests SnapshotStore through its public calls. A store rooted in a temporary folder saves
 * UnitConfiguration readings under a per-unit key, and list reads that key's folder back, newest
 * first, as entries with a path, time, reason and optional parsed configuration. The helper unit
 * builds one fixed reading whose serial number and firmware feed that key, and each test calls it
 * afresh. The tests cover which parameters a snapshot keeps, how the key cleans reported text,
 * pruning down to SnapshotStore::kept while tolerating foreign files, and the error text when the
 * root cannot be a folder.
 */
#include "runs/snapshotstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds four parameters: read-only serial number 0, writable bus address 1, DAC offset 20 and
// read-only measured distance 24. The serial text goes through toInt, so an empty serial would
// still yield parameter 0 with value 0.
UnitConfiguration unit(const QString& serial = QStringLiteral("24011731"), const QString& firmware = QStringLiteral("1.4.2"))
{
    UnitConfiguration u;
    ParameterInfo number;
    number.number = 0;
    number.name = QStringLiteral("Serial Number");
    number.value = serial.toInt();
    ParameterInfo address;
    address.number = 1;
    address.name = QStringLiteral("Bus Address");
    address.writable = true;
    address.value = 17;
    // Copying the address carries writable = true over, so the offset is writable too.
    ParameterInfo dacOffset = address;
    dacOffset.number = 20;
    dacOffset.name = QStringLiteral("DAC Offset");
    dacOffset.value = -37;
    ParameterInfo measured;
    measured.number = 24;
    measured.name = QStringLiteral("Distance");
    measured.value = 45875;
    u.descriptions = {number, address, dacOffset, measured};
    u.commands = QStringList{QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,0"), QStringLiteral("TCS 0,0")};
    u.firmware = firmware;
    return u;
}

// A failing QVERIFY here leaves only this helper and still marks the calling test as failed; the
// file is closed when QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}

class TestSnapshotStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths return test-specific locations, so the default-root test
        // never touches real application data.
        QStandardPaths::setTestModeEnabled(true);
    }

    void savedSnapshotListsBack()
    {
        QTemporaryDir dir;
        SnapshotStore store(dir.path());
        QString path;
        QString error;
        QVERIFY(store.save(unit(), SnapshotStore::Reason::FactoryReset, &path, &error));
        // The second save overwrites path, so it names the newest snapshot.
        QVERIFY(store.save(unit(), SnapshotStore::Reason::Save, &path, &error));

        const QVector<SnapshotStore::Entry> entries = store.list(SnapshotStore::unitKey(unit()));
        QCOMPARE(entries.size(), 2);
        // Newest first.
        QCOMPARE(entries.at(0).path, path);
        QCOMPARE(entries.at(0).reason, SnapshotStore::Reason::Save);
        QCOMPARE(entries.at(1).reason, SnapshotStore::Reason::FactoryReset);
        QVERIFY(entries.at(0).time >= entries.at(1).time);
        // Allows ten minutes of slack between the stored time and the current UTC clock.
        QVERIFY(qAbs(entries.at(0).time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
        // What undoes any change on this unit alone: the writable parameter,
        // the unit's own offset and the serial number that says whose they
        // are, both lines and the firmware; no measured value.
        const std::optional<Configuration>& kept = entries.at(0).configuration;
        QVERIFY(kept);
        // Three of four: the measured distance, parameter 24, is not kept.
        QCOMPARE(kept->parameters.size(), 3);
        QCOMPARE(kept->parameters.at(0).number, 0);
        QCOMPARE(kept->parameters.at(1).number, 1);
        QCOMPARE(kept->parameters.at(1).value, 17);
        QCOMPARE(kept->parameters.at(2).number, 20);
        QCOMPARE(kept->parameters.at(2).value, -37);
        QCOMPARE(kept->serialNumber(), QStringLiteral("24011731"));
        QCOMPARE(kept->firmware, QStringLiteral("1.4.2"));
        QCOMPARE(kept->commands, unit().commands);
        // An export of the same reading leaves all of that out.
        const Configuration exported = unit().configuration();
        QCOMPARE(exported.parameters.size(), 1);
        QVERIFY(exported.firmware.isEmpty());
        // Another unit's list is its own.
        QVERIFY(store.list(SnapshotStore::unitKey(unit(QStringLiteral("5")))).isEmpty());
    }

    void defaultRootIsTheApplicationsDataFolder()
    {
        const SnapshotStore store;
        QCOMPARE(store.root(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/snapshots"));
    }

    // The unit reports these texts; none of them may lead outside the store.
    void unitKey_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << QStringLiteral("24011731") << QStringLiteral("1.4.2")
                               << QStringLiteral("sn-24011731_fw-1.4.2");
        QTest::newRow("no serial number") << QString() << QStringLiteral("1.4.2") << QStringLiteral("sn-unknown_fw-1.4.2");
        QTest::newRow("no version") << QStringLiteral("7") << QString() << QStringLiteral("sn-7_fw-unknown");
        // Slashes become underscores while dots stay, and the sn- prefix means the key can never
        // be just "..".
        QTest::newRow("a path in the version") << QStringLiteral("7") << QStringLiteral("../../etc")
                                                << QStringLiteral("sn-7_fw-.._.._etc");
        QTest::newRow("blanks and quotes") << QStringLiteral("7") << QStringLiteral("V 2 \"beta\"")
                                            << QStringLiteral("sn-7_fw-V_2__beta_");
    }

    void unitKey()
    {
        QFETCH(QString, serial);
        QFETCH(QString, firmware);
        QFETCH(QString, key);
        UnitConfiguration u = unit(serial, firmware);
        // Dropping parameter 0 leaves no serial at all, which is what produces "unknown" instead
        // of a key built from 0.
        if (serial.isEmpty())
            u.descriptions.removeFirst();
        QCOMPARE(SnapshotStore::unitKey(u), key);
        // The key names a folder, so it must hold no separator.
        QVERIFY(!key.contains(QLatin1Char('/')));
    }

    // The newest snapshots stay; damaged and foreign files are listed as
    // unreadable, a valid configuration put there by hand with its file's
    // time, and only the store's own files are ever removed.
    void boundedAndTolerant()
    {
        QTemporaryDir dir;
        SnapshotStore store(dir.path());
        const QString key = SnapshotStore::unitKey(unit());
        const QDir folder(store.folder(key));
        QVERIFY(QDir().mkpath(folder.path()));
        const QByteArray valid = "<ulvaris><parameters><parameter><number>1</number><value>3</value></parameter>"
                                 "</parameters><commands><command>TCS 0,0</command></commands></ulvaris>";
        // Store-named imports one second apart. With the damaged save and the new restore, the
        // store owns kept + 6 files, so pruning removes the six oldest, i = 0 to 5.
        for (int i = 0; i < SnapshotStore::kept + 4; ++i) {
            const QString name = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i).toString(
                                     QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral("_import.xml");
            writeFile(folder.filePath(name), valid);
        }
        // Its name's time, five minutes in, is later than every import's, so it is among the
        // newest and survives pruning despite being unreadable.
        writeFile(folder.filePath(QStringLiteral("20260101-000500-000_save.xml")), "<ulvaris><parameters>");
        writeFile(folder.filePath(QStringLiteral("notes.txt")), "bench 4");
        // Not in the store's naming pattern, so its listed time comes from the file's modification
        // time, set earlier than all the others below.
        writeFile(folder.filePath(QStringLiteral("copied by hand.xml")), valid);
        QFile copied(folder.filePath(QStringLiteral("copied by hand.xml")));
        const QDateTime copiedTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
        QVERIFY(copied.open(QIODevice::ReadWrite));
        QVERIFY(copied.setFileTime(copiedTime, QFileDevice::FileModificationTime));
        copied.close();

        QString path;
        QString error;
        // Saving is what triggers pruning of the folder.
        QVERIFY(store.save(unit(), SnapshotStore::Reason::Restore, &path, &error));

        const QVector<SnapshotStore::Entry> entries = store.list(key);
        // Kept store files plus notes.txt and the hand copy, which are listed but never removed.
        QCOMPARE(entries.size(), SnapshotStore::kept + 2);
        QCOMPARE(entries.first().path, path);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(QFile::exists(copied.fileName()));
        // The oldest by its time, readable, its reason unknown.
        const SnapshotStore::Entry& byHand = entries.last();
        QCOMPARE(byHand.path, QFileInfo(copied).absoluteFilePath());
        QCOMPARE(byHand.time, copiedTime);
        QCOMPARE(byHand.reason, SnapshotStore::Reason::Unknown);
        QVERIFY(byHand.configuration);
        QCOMPARE(byHand.configuration->parameters.at(0).value, 3);
        // 106 of the store's own: the oldest six went. The damaged file is
        // among the newest and stays.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("20260101-000005-000_import.xml"))));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("20260101-000006-000_import.xml"))));
        // Expected to count notes.txt and the damaged save.
        int unreadable = 0;
        for (const SnapshotStore::Entry& entry : entries)
            unreadable += entry.configuration ? 0 : 1;
        QCOMPARE(unreadable, 2);
    }

    void unwritableStoreSaysSo()
    {
        QTemporaryDir dir;
        // A plain file as root means the store cannot create its folders there, so save must
        // return false and fill error.
        const QString blocker = dir.filePath(QStringLiteral("file"));
        writeFile(blocker, "not a folder");
        SnapshotStore store(blocker);
        QString path;
        QString error;
        QVERIFY(!store.save(unit(), SnapshotStore::Reason::Save, &path, &error));
        QVERIFY(!error.isEmpty());
    }
};

// QTEST_MAIN runs the slots in declaration order, with initTestCase first; the moc include is
// needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestSnapshotStore)
#include "tst_snapshotstore.moc"
