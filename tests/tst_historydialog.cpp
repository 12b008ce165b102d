#include "fakeunit.h"
#include "link/device.h"
#include "openlink.h"
#include "runs/snapshotstore.h"
#include "tabs/historydialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The configuration history against a fake unit, with a store of its own.
class TestHistoryDialog : public QObject
{
    Q_OBJECT

private slots:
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
        QVERIFY2(store.save(*before, SnapshotStore::Reason::Save, &path, &error), qPrintable(error));

        HistoryDialog dialog(&device, store);
        dialog.show();
        dialog.reload();
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("snapshots"));
        auto* restore = dialog.findChild<QPushButton*>(QStringLiteral("restoreButton"));
        QTRY_COMPARE(list->topLevelItemCount(), 1);
        QVERIFY(restore->isEnabled());

        device.close();
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!restore->isEnabled());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("historyStatus"))->text(),
                 QStringLiteral("No unit is connected."));

        QVERIFY(unit.open(device));
        QTRY_COMPARE(list->topLevelItemCount(), 1);
        QVERIFY(restore->isEnabled());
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
        for (int i = 0; i < 60000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        const QByteArray hostile[] = {
            "<ulvaris>" + QByteArray("<a>").repeated(25000) + QByteArray("</a>").repeated(25000) + "</ulvaris>",
            "<ulvaris" + attributes + "/>",
            "<ulvaris><parameters><parameter><number>8</number><value>20</value></parameter></parameters><commands>"
                + QByteArray("<command>TCS 0,0</command>\n").repeated(34791) + "</commands></ulvaris>",
        };
        const QDir folder(store.folder(SnapshotStore::unitKey(*before)));
        for (int i = 0; i < 3; ++i) {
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
        const QStringList reasons{QStringLiteral("more than 4096 elements"), QStringLiteral("longer than 16384 bytes"),
            QStringLiteral("deeper than 16 levels")};
        for (int row = 1; row < 4; ++row) {
            QCOMPARE(list->topLevelItem(row)->text(2), QStringLiteral("unreadable"));
            QVERIFY2(list->topLevelItem(row)->toolTip(2).contains(reasons.at(row - 1)),
                qPrintable(list->topLevelItem(row)->toolTip(2)));
        }
    }
};

QTEST_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
