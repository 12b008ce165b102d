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
};

QTEST_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
