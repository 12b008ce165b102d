/*
 * Drives the terminal page against a fake unit and against signals emitted straight on the device.
 * Checks the log's lines, colours, hex view, search, filter, bound and saving, and the input's
 * history. Lines written to the unit are logged after "< " and lines read after "> ". The page
 * keeps the lines so it can redraw the log when the hex view is switched. Each test starts with an
 * open link and a cleared log, and history() reads the input's history back as a list by pressing
 * Up.
 */
#include "commands/cmdpar.h"
#include "controls/historylineedit.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "tabs/tabterminal.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTextBlock>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QtTest>

class TestTabTerminal : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        FakeUnit unit;
        Device device;
        TabTerminal page{&device};
        QPlainTextEdit* output = page.findChild<QPlainTextEdit*>(QStringLiteral("output"));
        HistoryLineEdit* input = page.findChild<HistoryLineEdit*>(QStringLiteral("input"));
        QPushButton* sendButton = page.findChild<QPushButton*>(QStringLiteral("sendButton"));

        Fixture()
        {
            // Opening the link sets off traffic that the page logs; the clear afterwards gives
            // each test an empty log.
            QVERIFY(unit.open(device));
            clear();
        }
        // As the user clears it: the lines kept for the hex view go too.
        void clear() { QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton); }
        QStringList logLines() const
        {
            // Empty lines are dropped, so an empty log gives an empty list.
            return output->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QStringList history()
        {
            // Up walks from the newest entry and stops at the oldest; no two
            // neighbouring entries are equal.
            QTest::keyClick(input, Qt::Key_Up);
            // The first Up gives the newest entry.
            QStringList entries{input->text()};
            for (;;) {
                QTest::keyClick(input, Qt::Key_Up);
                // An Up that leaves the text unchanged means the oldest entry has been reached.
                if (input->text() == entries.last())
                    return entries;
                entries << input->text();
            }
        }
    };

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void typedCommandAndAnswerAreLogged()
    {
        Fixture f;
        f.unit.reply(QStringLiteral("VERSN"), FakeUnit::ok(QStringLiteral("VERSN \"2.1b\"")));
        QTest::keyClicks(f.input, QStringLiteral("VERSN"));
        QTest::keyClick(f.input, Qt::Key_Return);
        QVERIFY(f.unit.waitForRequests(1));
        QCOMPARE(f.unit.requests().first(), QStringLiteral("VERSN"));
        // The request, the unit's acknowledgement shown as [ACK], then its answer.
        QTRY_COMPARE(f.logLines(), (QStringList{QStringLiteral("< VERSN"), QStringLiteral("> [ACK]"),
                                                QStringLiteral("> VERSN \"2.1b\"")}));
        // Sending empties the input.
        QVERIFY(f.input->text().isEmpty());
    }

    // A typo is the unit's to refuse; the link stays for the next line.
    void unknownCommandIsRefused()
    {
        Fixture f;
        f.unit.setHandler([](const QString& request) {
            return request == QLatin1String("VERSN") ? FakeUnit::ok(QStringLiteral("VERSN \"2.1b\""))
                                                     : FakeUnit::nak();
        });
        QSignalSpy timeout(&f.device, &Device::sigTimeout);
        QTest::keyClicks(f.input, QStringLiteral("VRESN"));
        QTest::keyClick(f.input, Qt::Key_Return);
        QTRY_VERIFY(f.logLines().contains(QStringLiteral("! The unit refused \"VRESN\"; the link stays open.")));
        QStringList expected;
        // The request is tried five times, each try and its NAK logged, before the line saying it
        // was refused.
        for (int i = 0; i < 5; ++i)
            expected << QStringLiteral("< VRESN") << QStringLiteral("> [NAK]");
        expected << QStringLiteral("! The unit refused \"VRESN\"; the link stays open.");
        QCOMPARE(f.logLines(), expected);
        QVERIFY(f.device.isOpen());
        // A refusal neither closes the link nor counts as a timeout.
        QCOMPARE(timeout.count(), 0);

        // After clearing, a correct command goes through as usual.
        f.clear();
        QTest::keyClicks(f.input, QStringLiteral("VERSN"));
        QTest::keyClick(f.input, Qt::Key_Return);
        QTRY_COMPARE(f.logLines(), (QStringList{QStringLiteral("< VERSN"), QStringLiteral("> [ACK]"),
                                                QStringLiteral("> VERSN \"2.1b\"")}));
    }

    void emptyInputSendsNothing()
    {
        Fixture f;
        f.unit.reply(QStringLiteral("VERSN"), FakeUnit::ok(QStringLiteral("VERSN \"2.1b\"")));
        QTest::keyClick(f.input, Qt::Key_Return);
        // Neither Return nor the button sends an empty input.
        QTest::mouseClick(f.sendButton, Qt::LeftButton);
        QVERIFY(f.output->toPlainText().isEmpty());
        // The next line typed is the first on the line and in the log.
        QTest::keyClicks(f.input, QStringLiteral("VERSN"));
        QTest::keyClick(f.input, Qt::Key_Return);
        QTRY_COMPARE(f.logLines(), (QStringList{QStringLiteral("< VERSN"), QStringLiteral("> [ACK]"),
                                                QStringLiteral("> VERSN \"2.1b\"")}));
        // Only the later VERSN ever reached the unit.
        QCOMPARE(f.unit.requests(), QStringList{QStringLiteral("VERSN")});
    }

    void blankLineIsSentAsTyped_data()
    {
        QTest::addColumn<bool>("withReturn");
        QTest::addColumn<QStringList>("history");
        // The oldest entry is the device's own read at connection.
        QTest::newRow("return") << true << QStringList{QString(), QStringLiteral("   "), QStringLiteral("PAR 3")};
        QTest::newRow("send button") << false << QStringList{QString(), QStringLiteral("PAR 3")};
    }

    void blankLineIsSentAsTyped()
    {
        QFETCH(bool, withReturn);
        QFETCH(QStringList, history);
        Fixture f;
        QSignalSpy written(&f.device, &Device::sigRawDataWritten);
        f.input->setText(QStringLiteral("   "));
        if (withReturn)
            QTest::keyClick(f.input, Qt::Key_Return);
        else
            QTest::mouseClick(f.sendButton, Qt::LeftButton);
        // The line goes out exactly as typed, untrimmed, with a newline appended.
        QCOMPARE(written.value(0).value(0).toString(), QStringLiteral("   \n"));
        // The log line for it shows only the direction mark.
        QCOMPARE(f.output->toPlainText(), QStringLiteral("< "));
        QCOMPARE(f.history(), history);
    }

    void controlBytesShowAsMarkers()
    {
        Fixture f;
        QSignalSpy abandoned(&f.device, &Device::sigAbandonedMessage);
        // The length is given explicitly so the zero byte is kept; no request is pending, so the
        // device abandons the message.
        f.unit.send(QByteArray("x\x15y\x01z\x7f\x00!\r\n", 11));
        QVERIFY(abandoned.wait(2000));
        // The NAK byte shows as its marker, other control bytes as \x escapes, and the line ending
        // is not shown.
        QCOMPARE(f.logLines(), QStringList{QStringLiteral("> x[NAK]y\\x01z\\x7f\\x00!")});
    }

    // What a line holds, as text and as its bytes, in the colour of its
    // direction; the log shows the kept lines again as the view changes.
    void linesAsTextAndHex_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("request") << true << QStringLiteral("PAR 3\n") << QStringLiteral("< PAR 3")
                                 << QStringLiteral("< 50 41 52 20 33 0A");
        QTest::newRow("answer") << false << QStringLiteral("PAR 3, 0\r") << QStringLiteral("> PAR 3, 0")
                                << QStringLiteral("> 50 41 52 20 33 2C 20 30 0D");
        QTest::newRow("ACK") << false << QStringLiteral("\x06") << QStringLiteral("> [ACK]") << QStringLiteral("> 06");
        QTest::newRow("NAK") << false << QStringLiteral("\x15") << QStringLiteral("> [NAK]") << QStringLiteral("> 15");
        QTest::newRow("control bytes") << false << QString::fromLatin1("x\x01y\x7f", 4) << QStringLiteral("> x\\x01y\\x7f")
                                       << QStringLiteral("> 78 01 79 7F");
        QTest::newRow("non-ASCII") << false << QStringLiteral("25 \u00b0C") << QStringLiteral("> 25 \u00b0C")
                                   << QStringLiteral("> 32 35 20 C2 B0 43");
    }

    void linesAsTextAndHex()
    {
        QFETCH(bool, written);
        QFETCH(QString, data);
        QFETCH(QString, text);
        QFETCH(QString, hex);
        Fixture f;
        auto* hexBox = f.page.findChild<QCheckBox*>(QStringLiteral("hexBox"));
        emit f.device.sigRawDataRead(QStringLiteral("before"));
        if (written)
            emit f.device.sigRawDataWritten(data);
        else
            emit f.device.sigRawDataRead(data);
        QCOMPARE(f.logLines().value(1), text);
        hexBox->setChecked(true);
        QCOMPARE(f.logLines(), (QStringList{QStringLiteral("> 62 65 66 6F 72 65"), hex}));
        // A line that comes while the hex view is shown is shown in hex.
        emit f.device.sigRawDataRead(QStringLiteral("\x06"));
        QCOMPARE(f.logLines().value(2), QStringLiteral("> 06"));
        hexBox->setChecked(false);
        // Switching back redraws all three lines as text, including the one that came in during
        // the hex view.
        QCOMPARE(f.logLines(), (QStringList{QStringLiteral("> before"), text, QStringLiteral("> [ACK]")}));

        // Each direction in its colour, the legend's in the same.
        const QColor base = f.output->palette().color(QPalette::Base);
        const QColor window = f.page.palette().color(QPalette::Window);
        // Log text is coloured against the editor's Base colour, the legend against the page's
        // Window colour.
        const QColor expected = written ? TabTerminal::writtenColor(base) : TabTerminal::readColor(base);
        const QTextBlock block = f.output->document()->findBlockByNumber(1);
        QCOMPARE(block.begin().fragment().charFormat().foreground().color(), expected);
        const auto* legend = f.page.findChild<QLabel*>(written ? QStringLiteral("writtenLegend")
                                                               : QStringLiteral("readLegend"));
        QCOMPARE(legend->text(), written ? QStringLiteral("< to the unit") : QStringLiteral("> from the unit"));
        QCOMPARE(legend->palette().color(QPalette::WindowText),
                 written ? TabTerminal::writtenColor(window) : TabTerminal::readColor(window));
    }

    // Two colours apart from each other and from the base, on a light and
    // on a dark palette.
    void directionColoursAreReadable_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::newRow("light") << QColor(Qt::white);
        QTest::newRow("dark") << QColor(0x20, 0x20, 0x20);
    }

    void directionColoursAreReadable()
    {
        QFETCH(QColor, base);
        const QColor written = TabTerminal::writtenColor(base);
        const QColor read = TabTerminal::readColor(base);
        QVERIFY(written != read);
        // Hues must lie more than 90 apart, and each lightness more than 90 from the base, on both
        // palettes.
        QVERIFY(qAbs(written.hue() - read.hue()) > 90);
        for (const QColor& color : {written, read})
            QVERIFY2(qAbs(color.lightness() - base.lightness()) > 90, qPrintable(color.name()));
    }

    // Return and F3 find the next hit, Shift+F3 the one before, both
    // wrapping round; the hit is selected and marked.
    void findInTheLog()
    {
        Fixture f;
        f.page.show();
        // The page must be the active window for its shortcuts, such as Ctrl+F, to fire.
        QApplication::setActiveWindow(&f.page);
        QVERIFY(QTest::qWaitForWindowActive(&f.page));
        for (const char* line : {"PAR 14, 100", "VERSN \"2.1b\"", "PAR 15, 200"})
            emit f.device.sigRawDataRead(QString::fromLatin1(line));
        auto* find = f.page.findChild<QLineEdit*>(QStringLiteral("findField"));
        auto* status = f.page.findChild<QLabel*>(QStringLiteral("findStatus"));
        const auto hitLine = [&f] {
            // Gives -1 unless exactly one hit is marked; otherwise gives the line that the cursor,
            // and so the selection, is on.
            return f.output->extraSelections().size() == 1 ? f.output->textCursor().blockNumber() : -1;
        };

        QTest::keyClick(f.input, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->hasFocus());
        QTest::keyClicks(find, QStringLiteral("par"));
        QCOMPARE(hitLine(), 0);
        QCOMPARE(f.output->textCursor().selectedText(), QStringLiteral("PAR"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(hitLine(), 2);
        QVERIFY(status->text().isEmpty());
        QTest::keyClick(find, Qt::Key_F3);
        QCOMPARE(hitLine(), 0);
        QCOMPARE(status->text(), QStringLiteral("Continued from the start"));
        QTest::keyClick(find, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(hitLine(), 2);
        QCOMPARE(status->text(), QStringLiteral("Continued from the end"));
        QTest::keyClick(f.input, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(hitLine(), 0);

        find->clear();
        QTest::keyClicks(find, QStringLiteral("PAR 16"));
        QCOMPARE(status->text(), QStringLiteral("Not found"));
        // A miss removes the mark.
        QVERIFY(f.output->extraSelections().isEmpty());
        // Found in the hex view as shown there.
        f.page.findChild<QCheckBox*>(QStringLiteral("hexBox"))->setChecked(true);
        find->setText(QStringLiteral("32 2E 31"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(hitLine(), 1);
    }

    void otherComponentsTrafficIsLoggedAndRemembered()
    {
        Fixture f;
        CmdPar command(&f.device);
        f.unit.reply(QStringLiteral("PAR 24"), FakeUnit::ok(QStringLiteral("PAR 24, 100")));
        QSignalSpy read(&command, &CmdPar::sigParRead);
        command.read(24);
        // The exchange of another component is logged in full.
        QVERIFY(read.wait(2000));
        QCOMPARE(f.logLines(), (QStringList{QStringLiteral("< PAR 24"), QStringLiteral("> [ACK]"),
                                            QStringLiteral("> PAR 24, 100")}));
        QTest::keyClick(f.input, Qt::Key_Up);
        // Its request also becomes the newest history entry.
        QCOMPARE(f.input->text(), QStringLiteral("PAR 24"));
    }

    // With the filter on, the other pages' polling stays out of the log;
    // this page's own exchange is shown whole.
    void ownTrafficOnly()
    {
        Fixture f;
        f.page.findChild<QCheckBox*>(QStringLiteral("ownTrafficBox"))->setChecked(true);
        f.unit.reply(QStringLiteral("PAR 24"), FakeUnit::ok(QStringLiteral("PAR 24, 100")));
        f.unit.reply(QStringLiteral("VERSN"), FakeUnit::ok(QStringLiteral("VERSN \"2.1b\"")));
        CmdPar before(&f.device);
        CmdPar after(&f.device);
        QSignalSpy read(&after, &CmdPar::sigParRead);
        before.read(24);
        QTest::keyClicks(f.input, QStringLiteral("VERSN"));
        QTest::keyClick(f.input, Qt::Key_Return);
        after.read(24);
        // Waiting for the last read means all three exchanges are over.
        QVERIFY(read.wait(3000));
        // Both reads by other components are left out, and the typed command's exchange is kept
        // whole.
        QCOMPARE(f.logLines(), (QStringList{QStringLiteral("< VERSN"), QStringLiteral("> [ACK]"),
                                            QStringLiteral("> VERSN \"2.1b\"")}));
    }

    void logIsBoundedAndSaved()
    {
        Fixture f;
        f.page.findChild<QCheckBox*>(QStringLiteral("timeStampBox"))->setChecked(true);
        for (int i = 0; i < TabTerminal::maxLogLines + 10; ++i)
            emit f.device.sigRawDataRead(QStringLiteral("line %1").arg(i));
        const QStringList lines = f.logLines();
        QCOMPARE(lines.size(), TabTerminal::maxLogLines);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} > line 20009$"))
                     .match(lines.last()).hasMatch(), qPrintable(lines.last()));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("terminal.log"));
        QVERIFY(f.page.saveLog(file));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(QString::fromUtf8(saved.readAll()), f.output->toPlainText() + QLatin1Char('\n'));
        // Saving into a directory that does not exist fails and returns false.
        QVERIFY(!f.page.saveLog(dir.filePath(QStringLiteral("missing/terminal.log"))));

        // The hex view shows the same kept lines, and is saved as shown.
        f.page.findChild<QCheckBox*>(QStringLiteral("hexBox"))->setChecked(true);
        const QStringList hexLines = f.logLines();
        QCOMPARE(hexLines.size(), TabTerminal::maxLogLines);
        // mid(13) skips the 12-character time stamp and the space after it.
        QCOMPARE(hexLines.last().mid(13), QStringLiteral("> 6C 69 6E 65 20 32 30 30 30 39"));
        QCOMPARE(hexLines.first().mid(13), QStringLiteral("> 6C 69 6E 65 20 31 30"));
        QVERIFY(f.page.saveLog(file));
        saved.close();
        QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
        // The file holds the lines as shown, each followed by a newline.
        QCOMPARE(QString::fromUtf8(saved.readAll()), hexLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // A name typed without a suffix is saved as a text file.
    void saveButtonAddsTheSuffix()
    {
        Fixture f;
        emit f.device.sigRawDataRead(QStringLiteral("line"));
        QTemporaryDir dir;
        // The next file dialog returns a name that has no suffix.
        answerNextFileDialog(dir.filePath(QStringLiteral("log")));
        QTest::mouseClick(f.page.findChild<QPushButton*>(QStringLiteral("saveLogButton")), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("log.txt"))));
        // The .txt file is the only one written; nothing is saved under the bare name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("log.txt")});
    }

    void clearEmptiesLogButKeepsHistory()
    {
        Fixture f;
        f.input->setText(QStringLiteral("HELLO"));
        QTest::keyClick(f.input, Qt::Key_Return);
        QVERIFY(!f.output->toPlainText().isEmpty());
        QTest::mouseClick(f.page.findChild<QPushButton*>(QStringLiteral("clearButton")), Qt::LeftButton);
        QVERIFY(f.output->toPlainText().isEmpty());
        QTest::keyClick(f.input, Qt::Key_Up);
        // Clearing the log leaves the history intact.
        QCOMPARE(f.input->text(), QStringLiteral("HELLO"));
    }
};

QTEST_MAIN(TestTabTerminal)
#include "tst_tabterminal.moc"
