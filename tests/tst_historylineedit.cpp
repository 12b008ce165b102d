/*
 * Tests HistoryLineEdit, the terminal's input line, and its history keys. A table of cases fills
 * the history, sets a starting text, then plays key presses or typed text and records the line's
 * text after each step, comparing that list with the expected one. Two more cases check that
 * Return is still passed on as returnPressed and that a full history drops its oldest entry.
 */
#include "controls/historylineedit.h"

#include <QSignalSpy>
#include <QtTest>

// The terminal's input line and its history keys.
class TestHistoryLineEdit : public QObject
{
    Q_OBJECT

private:
    // "Up", "Down", "Return" and "Enter" press that key; anything else is
    // typed as text.
    static void press(HistoryLineEdit& edit, const QString& step)
    {
        if (step == "Up")
            QTest::keyClick(&edit, Qt::Key_Up);
        else if (step == "Down")
            QTest::keyClick(&edit, Qt::Key_Down);
        else if (step == "Return")
            QTest::keyClick(&edit, Qt::Key_Return);
        else if (step == "Enter")
            QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClicks(&edit, step);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void keys_data()
    {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");

        const QStringList abc{"A", "B", "C"};
        QTest::newRow("up with an empty history") << QStringList() << "abc"
            << QStringList{"Up"} << QStringList{"abc"};
        // Up past the oldest stays on "A"; Down past the newest leaves an empty line.
        QTest::newRow("up to the oldest and down past the newest") << abc << ""
            << QStringList{"Up", "Up", "Up", "Up", "Down", "Down", "Down"}
            << QStringList{"C", "B", "A", "A", "B", "C", ""};
        QTest::newRow("down while not browsing clears") << abc << "abc"
            << QStringList{"Down"} << QStringList{""};
        // Typing "x" while on "B" gives "Bx", and the next Up starts again from the newest, "C".
        QTest::newRow("an edit ends browsing") << abc << ""
            << QStringList{"Up", "Up", "x", "Up"} << QStringList{"C", "B", "Bx", "C"};
        QTest::newRow("return stores the line") << abc << "D"
            << QStringList{"Return", "Up", "Up"} << QStringList{"D", "D", "C"};
        QTest::newRow("keypad enter stores the line") << abc << "D"
            << QStringList{"Enter", "Up", "Up"} << QStringList{"D", "D", "C"};
        // Return while on "B" stores "B" as the newest, so Up shows "B" and then "C".
        QTest::newRow("return ends browsing") << abc << ""
            << QStringList{"Up", "Up", "Return", "Up", "Up"} << QStringList{"C", "B", "B", "B", "C"};
        QTest::newRow("the same line twice is stored once") << abc << "C"
            << QStringList{"Return", "Up", "Up"} << QStringList{"C", "C", "B"};
        QTest::newRow("an empty line is stored") << abc << ""
            << QStringList{"Return", "Up", "Up"} << QStringList{"", "", "C"};
        // "X" typed after "Y" is stored again, so from newest the history reads "X", "Y", "X" and
        // Up stops at the oldest "X".
        QTest::newRow("a line may recur when not adjacent") << QStringList{"X", "Y"} << "X"
            << QStringList{"Return", "Up", "Up", "Up", "Up"} << QStringList{"X", "X", "Y", "X", "X"};
    }

    void keys()
    {
        QFETCH(QStringList, history);
        QFETCH(QString, typed);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);

        // The argument is the history's size, as oldestEntryMakesRoom relies on.
        HistoryLineEdit edit(100);
        for (const QString& entry : history)
            edit.addToHistory(entry);
        // Set after the history is filled, so every step starts from this text.
        edit.setText(typed);

        QStringList seen;
        for (const QString& step : steps) {
            press(edit, step);
            seen << edit.text();
        }
        QCOMPARE(seen, shown);
    }

    void returnIsPassedOn()
    {
        HistoryLineEdit edit(100);
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
    }

    void oldestEntryMakesRoom()
    {
        const int size = 100;
        HistoryLineEdit edit(size);
        // Adds 101 entries, "0" to "100", to a history of 100, so "0" is dropped.
        for (int i = 0; i <= size; ++i)
            edit.addToHistory(QString::number(i));

        // 100 presses of Up reach the oldest entry left, "1"; one more press stays there.
        for (int i = 0; i < size; ++i)
            QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(edit.text(), QStringLiteral("1"));
        QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(edit.text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestHistoryLineEdit)
#include "tst_historylineedit.moc"
