/*
 * Checks CompareDialog, the widget that lists a Comparison's rows, by finding its children through
 * their object names ("differences", "actionButton", "summary", "originBanner", "sides") and
 * reading what they show. The helper comparison() builds one unit and one file whose two values
 * give one row that fits and one beyond the unit's range. It can also add a serial-number
 * parameter, so the dialog can tell where the file came from. In Choose mode the tests tick rows
 * with the space key, as a user would, and read choice() back. View mode and the constructor for
 * two configurations are checked to offer nothing to tick or write.
 */
#include "tabs/comparedialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A unit with two settings and a file that changes both, one beyond range.
// With a serial number, the file names the unit it was read from.
Comparison comparison(const QString& fileSerial = QString())
{
    UnitConfiguration unit;
    ParameterInfo address;
    address.number = 1;
    address.name = QStringLiteral("Bus Address");
    address.writable = true;
    address.minimum = 1;
    address.maximum = 247;
    address.value = 1;
    // Copied from the address, so it is also writable with minimum 1; only the number, name,
    // maximum (64) and value (4) differ.
    ParameterInfo averaging = address;
    averaging.number = 9;
    averaging.name = QStringLiteral("Averaging");
    averaging.maximum = 64;
    averaging.value = 4;
    ParameterInfo serial;
    serial.name = QStringLiteral("Serial Number");
    // The unit's own serial number, which the banner test sets the file's number against.
    serial.value = 24011731;
    unit.descriptions = {serial, address, averaging};
    unit.firmware = QStringLiteral("1.4.2");
    Configuration file;
    // Entries are {number, name, value} with no names: 17 lies within 1 to 247 and fits, while 100
    // exceeds Averaging's maximum of 64. The dialog thus gets one fitting row and one out-of-range
    // row.
    file.parameters = {{1, QString(), 17}, {9, QString(), 100}};
    if (!fileSerial.isEmpty())
        file.parameters.prepend({0, QStringLiteral("Serial Number"), fileSerial.toInt()});
    return Comparison::between(unit, file);
}

// Toggles a row's check box as a user does, with the space key.
void pressSpace(QTreeWidget* rows, int row)
{
    // The space key acts on the current item, so the row is first made current in column 0, the
    // column with the check box.
    rows->setCurrentItem(rows->topLevelItem(row), 0);
    QTest::keyClick(rows, Qt::Key_Space);
}

}

class TestCompareDialog : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points every QStandardPaths location at test folders, so nothing looked up during
    // the test reaches the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void choosingRows()
    {
        CompareDialog dialog(comparison(), CompareDialog::Mode::Choose, CompareDialog::Source::File,
                             QStringLiteral("Import"));
        dialog.show();
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("differences"));
        auto* action = dialog.findChild<QPushButton*>(QStringLiteral("actionButton"));
        // Row 1 is Averaging: its file value 100 lies beyond 1 to 64, so column 4 says why. The
        // default choice ticks only the fitting row 0.
        QCOMPARE(rows->topLevelItemCount(), 2);
        QCOMPARE(rows->topLevelItem(1)->text(4), QStringLiteral("Outside the unit's range 1 to 64."));
        // Column 3's header follows the Source passed in, here File; the snapshot case below shows
        // the other wording.
        QCOMPARE(rows->headerItem()->text(2), QStringLiteral("In the unit"));
        QCOMPARE(rows->headerItem()->text(3), QStringLiteral("In the file"));
        QCOMPARE(dialog.choice(), (QVector<bool>{true, false}));
        QVERIFY(action->isEnabled());
        // Lines break between the counts, never inside one.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("summary"))->text(),
                 QStringLiteral("2 read from the file · 1 to change · 0 unchanged · 0 read-only · 0 not in the unit · "
                                "1 outside the range")
                     .replace(QRegularExpression(QStringLiteral("(?<! ·) (?!· )")), QString(QChar(QChar::Nbsp))));
        // The file does not say where it comes from: no banner.
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("originBanner")));

        // A row that does not fit cannot be ticked, and is never chosen.
        pressSpace(rows, 1);
        // Row 1 does not fit, so the key press leaves it unchecked.
        QCOMPARE(rows->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Even a check set in code, past the key handling, does not reach choice(): it still
        // reports only row 0.
        rows->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QCOMPARE(dialog.choice(), (QVector<bool>{true, false}));

        // Nothing checked: nothing to write, so no button to write it.
        pressSpace(rows, 0);
        // Unticking the one fitting row leaves nothing chosen, so the action button turns off.
        QCOMPARE(rows->topLevelItem(0)->checkState(0), Qt::Unchecked);
        QCOMPARE(dialog.choice(), (QVector<bool>{false, false}));
        QVERIFY(!action->isEnabled());
        // A second press ticks row 0 again and re-enables the button, so the button follows each
        // change of the ticks, not only the first.
        pressSpace(rows, 0);
        QCOMPARE(dialog.choice(), (QVector<bool>{true, false}));
        QVERIFY(action->isEnabled());
    }

    void fileOfAnotherUnitSaysSo()
    {
        // The file names serial 23999999 while the unit reports 24011731, so the banner shows both
        // sides. The file carries no firmware, hence "firmware unknown".
        CompareDialog other(comparison(QStringLiteral("23999999")), CompareDialog::Mode::Choose,
                            CompareDialog::Source::File, QStringLiteral("Import"));
        auto* banner = other.findChild<QLabel*>(QStringLiteral("originBanner"));
        QVERIFY(banner);
        QVERIFY(banner->text().contains(QStringLiteral("serial number 23999999, firmware unknown")));
        QVERIFY(banner->text().contains(QStringLiteral("serial number 24011731, firmware 1.4.2")));
        // The serial number is no row: the banner says it.
        QCOMPARE(other.findChild<QTreeWidget*>(QStringLiteral("differences"))->topLevelItemCount(), 2);

        // With the unit's own serial there is no banner. The summary still starts with 2 read from
        // the file, although the file holds 3 parameters: the serial-number parameter is not
        // counted.
        CompareDialog same(comparison(QStringLiteral("24011731")), CompareDialog::Mode::Choose,
                           CompareDialog::Source::File, QStringLiteral("Import"));
        QVERIFY(!same.findChild<QLabel*>(QStringLiteral("originBanner")));
        // The expected space is made non-breaking, since the summary keeps each count on one line.
        QVERIFY(same.findChild<QLabel*>(QStringLiteral("summary"))->text().startsWith(
            QStringLiteral("2 read from").replace(QLatin1Char(' '), QChar(QChar::Nbsp))));
    }

    void viewingOnly()
    {
        // View mode with a snapshot as source: the header names the snapshot, no action button
        // exists, and rows carry no check-state data (an empty QVariant), so Qt draws no check
        // box.
        CompareDialog dialog(comparison(), CompareDialog::Mode::View, CompareDialog::Source::Snapshot,
                             QStringLiteral("Compare"));
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("differences"));
        QCOMPARE(rows->topLevelItemCount(), 2);
        QCOMPARE(rows->headerItem()->text(3), QStringLiteral("In the snapshot"));
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("actionButton")));
        QCOMPARE(rows->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant());
    }

    // Two configurations side by side: named in the header, a value that
    // one side lacks says so, and there is nothing to write.
    void twoConfigurations()
    {
        // A holds Filter Time 20 and Averaging 4, B only Filter Time 250: one row for the changed
        // value and one for the value B lacks, shown as "none".
        Configuration a;
        a.parameters = {{8, QStringLiteral("Filter Time"), 20}, {9, QStringLiteral("Averaging"), 4}};
        Configuration b;
        b.parameters = {{8, QStringLiteral("Filter Time"), 250}};
        // This constructor takes two display names instead of a mode and source; the "sides" label
        // joins them with <br>.
        CompareDialog dialog(Comparison::ofConfigurations(a, b), QStringLiteral("old.xml"), QStringLiteral("new.xml"));
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("differences"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("sides"))->text(), QStringLiteral("A: old.xml<br>B: new.xml"));
        QCOMPARE(rows->topLevelItemCount(), 2);
        QCOMPARE(rows->topLevelItem(0)->text(2), QStringLiteral("20"));
        QCOMPARE(rows->topLevelItem(0)->text(3), QStringLiteral("250"));
        QCOMPARE(rows->topLevelItem(1)->text(1), QStringLiteral("Averaging"));
        QCOMPARE(rows->topLevelItem(1)->text(3), QStringLiteral("none"));
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("actionButton")));
        // choice() still has one entry per row, each false, since nothing here can be written.
        QCOMPARE(dialog.choice(), (QVector<bool>{false, false}));
    }
};

QTEST_MAIN(TestCompareDialog)
#include "tst_comparedialog.moc"
