#include "tabs/comparedialog.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A unit with two settings and a file that changes both, one beyond range.
Comparison comparison()
{
    UnitConfiguration unit;
    ParameterInfo address;
    address.number = 1;
    address.name = QStringLiteral("Bus Address");
    address.writable = true;
    address.minimum = 1;
    address.maximum = 247;
    address.value = 1;
    ParameterInfo averaging = address;
    averaging.number = 9;
    averaging.name = QStringLiteral("Averaging");
    averaging.maximum = 64;
    averaging.value = 4;
    unit.descriptions = {address, averaging};
    Configuration file;
    file.parameters = {{1, QString(), 17}, {9, QString(), 100}};
    return Comparison::between(unit, file);
}

}

class TestCompareDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void choosingRows()
    {
        CompareDialog dialog(comparison(), CompareDialog::Mode::Choose, CompareDialog::Source::File,
                             QStringLiteral("Import"));
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("differences"));
        auto* action = dialog.findChild<QPushButton*>(QStringLiteral("actionButton"));
        QCOMPARE(rows->topLevelItemCount(), 2);
        QCOMPARE(rows->topLevelItem(1)->text(4), QStringLiteral("Outside the unit's range 1 to 64."));
        QCOMPARE(dialog.choice(), (QVector<bool>{true, false}));
        QVERIFY(action->isEnabled());

        // Nothing checked: nothing to write, so no button to write it.
        rows->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(dialog.choice(), (QVector<bool>{false, false}));
        QVERIFY(!action->isEnabled());
        rows->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(dialog.choice(), (QVector<bool>{false, true}));
        QVERIFY(action->isEnabled());
    }

    void viewingOnly()
    {
        CompareDialog dialog(comparison(), CompareDialog::Mode::View, CompareDialog::Source::Snapshot,
                             QStringLiteral("Compare"));
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("differences"));
        QCOMPARE(rows->topLevelItemCount(), 2);
        QCOMPARE(rows->headerItem()->text(3), QStringLiteral("Snapshot"));
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("actionButton")));
        QCOMPARE(rows->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant());
    }
};

QTEST_MAIN(TestCompareDialog)
#include "tst_comparedialog.moc"
