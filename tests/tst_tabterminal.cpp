#include "commands/cmdpar.h"
#include "controls/historylineedit.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "tabs/tabterminal.h"

#include <QCheckBox>
#include <QDir>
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
            QVERIFY(unit.open(device));
            output->clear();
        }
        QStringList logLines() const
        {
            return output->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QStringList history()
        {
            // Up walks from the newest entry and stops at the oldest; no two
            // neighbouring entries are equal.
            QTest::keyClick(input, Qt::Key_Up);
            QStringList entries{input->text()};
            for (;;) {
                QTest::keyClick(input, Qt::Key_Up);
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
        QTRY_COMPARE(f.logLines(), (QStringList{QStringLiteral("< VERSN"), QStringLiteral("> [ACK]"),
                                                QStringLiteral("> VERSN \"2.1b\"")}));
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
        for (int i = 0; i < 5; ++i)
            expected << QStringLiteral("< VRESN") << QStringLiteral("> [NAK]");
        expected << QStringLiteral("! The unit refused \"VRESN\"; the link stays open.");
        QCOMPARE(f.logLines(), expected);
        QVERIFY(f.device.isOpen());
        QCOMPARE(timeout.count(), 0);

        f.output->clear();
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
        QTest::mouseClick(f.sendButton, Qt::LeftButton);
        QVERIFY(f.output->toPlainText().isEmpty());
        // The next line typed is the first on the line and in the log.
        QTest::keyClicks(f.input, QStringLiteral("VERSN"));
        QTest::keyClick(f.input, Qt::Key_Return);
        QTRY_COMPARE(f.logLines(), (QStringList{QStringLiteral("< VERSN"), QStringLiteral("> [ACK]"),
                                                QStringLiteral("> VERSN \"2.1b\"")}));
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
        QCOMPARE(written.value(0).value(0).toString(), QStringLiteral("   \n"));
        QCOMPARE(f.output->toPlainText(), QStringLiteral("< "));
        QCOMPARE(f.history(), history);
    }

    void controlBytesShowAsMarkers()
    {
        Fixture f;
        QSignalSpy abandoned(&f.device, &Device::sigAbandonedMessage);
        f.unit.send(QByteArray("x\x15y\x01z\x7f\x00!\r\n", 11));
        QVERIFY(abandoned.wait(2000));
        QCOMPARE(f.logLines(), QStringList{QStringLiteral("> x[NAK]y\\x01z\\x7f\\x00!")});
    }

    void otherComponentsTrafficIsLoggedAndRemembered()
    {
        Fixture f;
        CmdPar command(&f.device);
        f.unit.reply(QStringLiteral("PAR 24"), FakeUnit::ok(QStringLiteral("PAR 24, 100")));
        QSignalSpy read(&command, &CmdPar::sigParRead);
        command.read(24);
        QVERIFY(read.wait(2000));
        QCOMPARE(f.logLines(), (QStringList{QStringLiteral("< PAR 24"), QStringLiteral("> [ACK]"),
                                            QStringLiteral("> PAR 24, 100")}));
        QTest::keyClick(f.input, Qt::Key_Up);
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
        QVERIFY(read.wait(3000));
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
        QVERIFY(!f.page.saveLog(dir.filePath(QStringLiteral("missing/terminal.log"))));
    }

    // A name typed without a suffix is saved as a text file.
    void saveButtonAddsTheSuffix()
    {
        Fixture f;
        emit f.device.sigRawDataRead(QStringLiteral("line"));
        QTemporaryDir dir;
        answerNextFileDialog(dir.filePath(QStringLiteral("log")));
        QTest::mouseClick(f.page.findChild<QPushButton*>(QStringLiteral("saveLogButton")), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("log.txt"))));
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
        QCOMPARE(f.input->text(), QStringLiteral("HELLO"));
    }
};

QTEST_MAIN(TestTabTerminal)
#include "tst_tabterminal.moc"
