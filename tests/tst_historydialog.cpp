/*
 * Tests the history dialog against a fake unit, each case with a store of its own. Every case
 * opens the unit on a Device, reads its configuration with readUnit and saves snapshots into a
 * SnapshotStore in a temporary folder. Only then does it build the dialog, call reload and look up
 * its child widgets by object name. The order matters: snapshots are saved before reload, and
 * between two saves the clock is made to move on, so the two are told apart and listed newest
 * first. Helpers read a comparison's tree back as strings, make a configuration differing in
 * chosen parameters, and check that a comparison offers nothing to write.
 */
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "openlink.h"
#include "runs/snapshotstore.h"
#include "store/sharedstore.h"
#include "tabs/comparedialog.h"
#include "tabs/historydialog.h"
#include "unit/parameternumbers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The configuration history against a fake unit, with a store of its own.
class TestHistoryDialog : public QObject
{
    Q_OBJECT

    // Each row as "number|name|A|B".
    static QStringList shownRows(const CompareDialog* dialog)
    {
        // Columns 0 to 3 hold number, name, value in A and value in B, so a row reads like
        // "8|Filter Time|20|250".
        const auto* rows = dialog->findChild<QTreeWidget*>(QStringLiteral("differences"));
        QStringList result;
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = rows->topLevelItem(i);
            result.append(QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|')));
        }
        // Wrong headers are not failed here but added as an extra row, so the caller's QCOMPARE
        // against the expected rows shows them.
        if (rows->headerItem()->text(2) != QLatin1String("In A") || rows->headerItem()->text(3) != QLatin1String("In B"))
            result.append(QStringLiteral("headers %1, %2").arg(rows->headerItem()->text(2), rows->headerItem()->text(3)));
        return result;
    }

    // The unit as read, with one parameter's value changed.
    static UnitConfiguration withValue(UnitConfiguration unit, int number, int value)
    {
        // The configuration is taken by value, so only the copy changes; a number that no
        // description has leaves the copy as read.
        for (ParameterInfo& info : unit.descriptions) {
            if (info.number == number)
                info.value = value;
        }
        return unit;
    }

    // Close is the one button, and no row can be checked to be written.
    static void assertViewOnly(const CompareDialog* dialog)
    {
        // Exactly one button, and it must be the standard Close; any button that could apply or
        // write would raise the count.
        const QList<QPushButton*> buttons = dialog->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(dialog->findChild<QDialogButtonBox*>()->standardButton(buttons.first()), QDialogButtonBox::Close);
        const auto* rows = dialog->findChild<QTreeWidget*>(QStringLiteral("differences"));
        // An item without CheckStateRole data has no checkbox at all; a checkbox, even unchecked,
        // would hold a value here.
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            QCOMPARE(rows->topLevelItem(i)->data(0, Qt::CheckStateRole), QVariant());
    }

private slots:
    // Keeps QStandardPaths in its test locations, so the dialog's settings and files stay apart
    // from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A list filled for one unit is not offered for restoring once the link
    // has dropped, and is filled anew for the unit connected next.
    void followsTheLink()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        SnapshotStore store(root.path());
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> before = readUnit(device);
        QVERIFY(before);
        QString path;
        QString error;
        // One snapshot exists before the dialog is built, so reload has exactly one to list.
        QVERIFY2(store.save(*before, SnapshotStore::Reason::Save, &path, &error), qPrintable(error));

        HistoryDialog dialog(&device, store);
        dialog.show();
        dialog.reload();
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("snapshots"));
        auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("restoreButton"));
        // QTRY_COMPARE allows the list to fill after reload has returned.
        QTRY_COMPARE(list->topLevelItemCount(), 1);
        QVERIFY(restore->isEnabled());

        // Closing the link empties the list and disables restore at once, with no waiting.
        device.close();
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!restore->isEnabled());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("historyStatus"))->text(),
                 QStringLiteral("No unit is connected."));

        // Reopening the unit refills the list with no further reload call.
        QVERIFY(unit.open(device));
        QTRY_COMPARE(list->topLevelItemCount(), 1);
        QVERIFY(restore->isEnabled());
    }
    // Where stations share a store, the list holds every station's
    // snapshots of the unit, says which station took each, and restores
    // another station's as it restores its own.
    void listsEveryStationsSnapshots()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> before = readUnit(device);
        QVERIFY(before);
        // Parameter 8 at 250 instead of the unit's 20 tells the line's snapshot apart from the
        // bench's.
        const UnitConfiguration lineState = withValue(*before, 8, 250);
        StoreAddress address;
        QString error;
        // Both stations use one sqlite database in the temporary folder, each under its own
        // station name with its own queue folder.
        QVERIFY(StoreAddress::parse(QStringLiteral("sqlite:") + root.filePath(QStringLiteral("shared.db")), &address,
                                    &error));
        SharedStore line(address, QStringLiteral("line 2"), root.filePath(QStringLiteral("line-queue")));
        SharedStore bench(address, QStringLiteral("bench"), root.filePath(QStringLiteral("bench-queue")));
        SnapshotStore lineStore(root.filePath(QStringLiteral("line")));
        lineStore.setShared(&line);
        SnapshotStore benchStore(root.filePath(QStringLiteral("bench")));
        benchStore.setShared(&bench);
        QString path;
        QVERIFY2(lineStore.save(lineState, SnapshotStore::Reason::Import, &path, &error), qPrintable(error));
        // Waiting until the line's queue folder is empty lets its snapshot reach the shared
        // database before the bench saves.
        QTRY_COMPARE(QDir(line.queueFolder()).entryList(QDir::Files).size(), 0);
        const QDateTime saved = QDateTime::currentDateTimeUtc();
        // The clock must move on by at least a millisecond, so the bench's snapshot is the newer
        // and is listed first.
        QTRY_VERIFY(QDateTime::currentDateTimeUtc() > saved);
        QVERIFY2(benchStore.save(*before, SnapshotStore::Reason::Save, &path, &error), qPrintable(error));

        HistoryDialog dialog(&device, benchStore);
        dialog.show();
        dialog.reload();
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("snapshots"));
        // Row 0 is the bench's own, row 1 the line's; column 3 names the station, and column 2
        // reads "1" for the line's snapshot, which differs from the unit in parameter 8 alone.
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QVERIFY(!list->isColumnHidden(3));
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("this station"));
        QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("line 2"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("1"));

        // The restored Configuration is sigRestore's first argument; the case takes it from the
        // spy and looks for parameter 8.
        QSignalSpy restored(&dialog, &HistoryDialog::sigRestore);
        list->clearSelection();
        list->topLevelItem(1)->setSelected(true);
        auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("restoreButton"));
        QVERIFY(restore->isEnabled());
        restore->click();
        QCOMPARE(restored.size(), 1);
        const Configuration chosen = restored.first().first().value<Configuration>();
        // Stays -1 if parameter 8 is missing, which fails the compare against 250.
        int filterTime = -1;
        for (const Configuration::Parameter& parameter : chosen.parameters) {
            if (parameter.number == 8)
                filterTime = parameter.value;
        }
        QCOMPARE(filterTime, 250);
    }

    // Two entries, snapshots or a file added to the list, are compared with
    // each other, the older as A, in the review's columns and units, only to
    // view: nothing in the comparison can write to the unit.
    void comparesTwoEntries()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        SnapshotStore store(root.path());
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> before = readUnit(device);
        QVERIFY(before);
        // The newer snapshot differs in two parameters: 8 set to 250 and NormTemperature set to
        // 25, where the unit reads 20 for both.
        const UnitConfiguration after = withValue(withValue(*before, 8, 250), Par::NormTemperature, 25);
        QString older;
        QString newer;
        QString error;
        QVERIFY2(store.save(*before, SnapshotStore::Reason::Save, &older, &error), qPrintable(error));
        // Snapshots are named by the millisecond.
        const QDateTime saved = QDateTime::currentDateTimeUtc();
        QTRY_VERIFY(QDateTime::currentDateTimeUtc() > saved);
        QVERIFY2(store.save(after, SnapshotStore::Reason::Import, &newer, &error), qPrintable(error));

        HistoryDialog dialog(&device, store);
        dialog.show();
        dialog.reload();
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("snapshots"));
        auto* compare = dialog.findChild<QPushButton*>(QStringLiteral("compareButton"));
        auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("restoreButton"));
        auto* saveAs = dialog.findChild<QPushButton*>(QStringLiteral("saveAsButton"));
        auto* withFile = dialog.findChild<QPushButton*>(QStringLiteral("compareFileButton"));
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QVERIFY(compare->isEnabled() && restore->isEnabled() && withFile->isEnabled());

        // With both entries chosen, only compare stays enabled; restore, save-as and
        // compare-with-file each work on a single entry.
        list->selectAll();
        QVERIFY(compare->isEnabled());
        QVERIFY(!restore->isEnabled());
        QVERIFY(!saveAs->isEnabled());
        QVERIFY(!withFile->isEnabled());
        compare->click();
        // The older snapshot is A and the newer B; a temperature shows with its unit and the raw
        // value in brackets, as in "20 °C (20)".
        const QStringList rows{QStringLiteral("8|Filter Time|20|250"),
                               QStringLiteral("18|Norm Temperature|20 °C (20)|25 °C (25)")};
        QTRY_VERIFY(dialog.findChild<CompareDialog*>());
        auto* shown = dialog.findChild<CompareDialog*>();
        QCOMPARE(shownRows(shown), rows);
        const QString sides = shown->findChild<QLabel*>(QStringLiteral("sides"))->text();
        // The sides label names each snapshot with its reason text, A first and B after a <br>
        // line break.
        QVERIFY2(sides.startsWith(QStringLiteral("A: the snapshot of "))
                     && sides.contains(QStringLiteral("(%1)<br>B: the snapshot of ")
                                           .arg(SnapshotStore::reasonText(SnapshotStore::Reason::Save)))
                     && sides.endsWith(QStringLiteral("(%1)").arg(SnapshotStore::reasonText(SnapshotStore::Reason::Import))),
                 qPrintable(sides));
        assertViewOnly(shown);
        // A QCOMPARE failing inside assertViewOnly returns only from the helper, so the failure is
        // checked here to end the case.
        QVERIFY(!QTest::currentTestFailed());
        shown->close();
        // The old window must be gone before the next comparison, or findChild below could return
        // it.
        QTRY_VERIFY(!dialog.findChild<CompareDialog*>());

        // A file joins the list and is compared with the entry chosen.
        const QString file = root.filePath(QStringLiteral("bench.xml"));
        // The file is a copy of the newer snapshot, so comparing it with the older one gives the
        // same two rows.
        QVERIFY(QFile::copy(newer, file));
        list->clearSelection();
        // Row 1 is the older snapshot, row 0 the newer.
        list->topLevelItem(1)->setSelected(true);
        answerNextFileDialog(file);
        withFile->click();
        QTRY_VERIFY(dialog.findChild<CompareDialog*>());
        shown = dialog.findChild<CompareDialog*>();
        QCOMPARE(shownRows(shown), rows);
        QVERIFY(shown->findChild<QLabel*>(QStringLiteral("sides"))->text().endsWith(
            QStringLiteral("B: the file %1").arg(QDir::toNativeSeparators(file))));
        assertViewOnly(shown);
        // The file joins the list as a third entry, at the top, named "File bench.xml".
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("File bench.xml"));
        // A file is compared, never restored.
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        QVERIFY(compare->isEnabled());
        QVERIFY(!restore->isEnabled());
    }

    // Snapshot files that once crashed or froze the window (nested 25,000
    // deep, 60,000 attributes, 34,000 lines) are listed as unreadable,
    // each with its reason, beside the good one.
    void listsHostileSnapshotsAsUnreadable()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        SnapshotStore store(root.path());
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> before = readUnit(device);
        QVERIFY(before);
        QString path;
        QString error;
        QVERIFY2(store.save(*before, SnapshotStore::Reason::Save, &path, &error), qPrintable(error));
        QByteArray attributes;
        // Each attribute reads like a0="" with a leading space, 60,000 of them on the root
        // element.
        for (int i = 0; i < 60000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        const QByteArray hostile[] = {
            "<ulvaris>" + QByteArray("<a>").repeated(25000) + QByteArray("</a>").repeated(25000) + "</ulvaris>",
            "<ulvaris" + attributes + "/>",
            "<ulvaris><parameters><parameter><number>8</number><value>20</value></parameter></parameters><commands>"
                + QByteArray("<command>TCS 0,0</command>\n").repeated(34791) + "</commands></ulvaris>",
        };
        // The files are written straight into the unit's folder, not through save, under names in
        // the store's own pattern so that reload lists them.
        const QDir folder(store.folder(SnapshotStore::unitKey(*before)));
        for (int i = 0; i < 3; ++i) {
            // Dated the first to the third of January 2020, all are older than the snapshot just
            // saved, so the good one is row 0 and the hostile ones follow newest first: the
            // command list, the attributes, the nesting.
            QFile file(folder.filePath(QStringLiteral("2020010%1-000000-000_import.xml").arg(i + 1)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(hostile[i]), qint64(hostile[i].size()));
        }

        HistoryDialog dialog(&device, store);
        dialog.show();
        dialog.reload();
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("snapshots"));
        QTRY_COMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("0"));
        // In row order 1 to 3, matching the files from newest to oldest.
        const QStringList reasons{QStringLiteral("more than 4096 elements"), QStringLiteral("longer than 16384 bytes"),
            QStringLiteral("deeper than 16 levels")};
        for (int row = 1; row < 4; ++row) {
            // Each hostile row shows "unreadable" in column 2 and gives its reason in that
            // column's tooltip.
            QCOMPARE(list->topLevelItem(row)->text(2), QStringLiteral("unreadable"));
            QVERIFY2(list->topLevelItem(row)->toolTip(2).contains(reasons.at(row - 1)),
                qPrintable(list->topLevelItem(row)->toolTip(2)));
        }
    }
};

// Creates the application the widgets need and runs every private slot in turn.
QTEST_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
