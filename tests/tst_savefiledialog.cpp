/*
 * Opens the save dialog over a window, picks a filter either through selectNameFilter or by arrow
 * keys in the dialog's file-type box, then accepts a typed name inside a temporary directory. It
 * checks the file name that fileSelected carries, and the filter the dialog reports as chosen.
 * That filter is read inside the fileSelected handler, so it must already be set when the signal
 * fires. The dialog is made with new and watched through a QPointer, which turns null once the
 * dialog has deleted itself.
 */
#include "controls/savefiledialog.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The save dialog of every page: a name without a suffix gets the one of
// the filter chosen, whether the program or the user chose it, and the page
// learns which filter that was.
class TestSaveFileDialog : public QObject
{
    Q_OBJECT

private slots:
    // Sends the standard locations the dialog may fall back on to test folders.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    // Each row gives the filters offered, the index chosen, whether the keys chose it, the name
    // typed and the file name expected; a name that already ends in one of the filter's suffixes,
    // as session.log does, keeps it.
    void nameTakesTheChosenFilter_data()
    {
        const QStringList configuration{QStringLiteral("Configuration files (*.xml)")};
        const QStringList log{QStringLiteral("Text files (*.txt *.log)")};
        const QStringList pictures{QStringLiteral("PNG pictures (*.png)"), QStringLiteral("SVG drawings (*.svg)")};
        const QStringList points{QStringLiteral("CSV files (*.csv)")};
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("configuration") << configuration << 0 << false << "exp" << "exp.xml";
        QTest::newRow("log") << log << 0 << false << "log" << "log.txt";
        QTest::newRow("log with a suffix of its own") << log << 0 << false << "session.log" << "session.log";
        QTest::newRow("picture") << pictures << 0 << false << "plot" << "plot.png";
        QTest::newRow("drawing") << pictures << 1 << false << "plot" << "plot.svg";
        QTest::newRow("drawing chosen in the box") << pictures << 1 << true << "plot" << "plot.svg";
        QTest::newRow("points") << points << 0 << false << "points" << "points.csv";
    }

    void nameTakesTheChosenFilter()
    {
        QFETCH(QStringList, filters);
        QFETCH(int, chosen);
        QFETCH(bool, byUser);
        QFETCH(QString, typed);
        QTemporaryDir dir;
        QWidget window;
        QPointer<SaveFileDialog> dialog = new SaveFileDialog(&window, QStringLiteral("Save"), filters);
        int chosenWhenSelected = -1;
        // Read at the moment of selection, so the row shows whether the page already knows the
        // filter when the file name reaches it.
        connect(dialog, &QFileDialog::fileSelected, this, [&] { chosenWhenSelected = dialog->chosenFilter(); });
        QSignalSpy selected(dialog.data(), &QFileDialog::fileSelected);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (byUser) {
            // Looked up by object name; the row fails if the dialog has no such box.
            auto* box = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(box);
            box->setFocus();
            // From the first entry each Down press moves one filter on, so `chosen` presses land
            // on index `chosen`.
            for (int i = 0; i < chosen; ++i)
                QTest::keyClick(box, Qt::Key_Down);
        } else {
            dialog->selectNameFilter(filters.at(chosen));
        }
        if (QWidget* focus = dialog->focusWidget())
            focus->clearFocus();
        dialog->selectFile(dir.filePath(typed));
        dialog->accept();

        QCOMPARE(selected.count(), 1);
        // QTEST compares against the current row's "saved" column.
        QTEST(QFileInfo(selected.first().first().toString()).fileName(), "saved");
        QCOMPARE(chosenWhenSelected, chosen);
        // It goes by itself once closed.
        QTRY_VERIFY(!dialog);
    }
};

QTEST_MAIN(TestSaveFileDialog)
#include "tst_savefiledialog.moc"
