/*
 * Drives a TransferPanel against a FakeUnit opened on a Device, clicking its buttons and watching
 * the Device's signals and the unit's request log. Each dialog the click opens is answered before
 * the click through answerNextFileDialog and closeNextMessageBox, since it appears during the
 * click's handling.
 */
#include "commands/cmdpar.h"
#include "dialogs.h"
#include "fakeunit.h"
#include "link/device.h"
#include "tabs/comparedialog.h"
#include "tabs/transferpanel.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The transfer panel on its own against a fake unit: its buttons rest while
// a transfer runs, the progress bar shows only then, and an import writes
// nothing until its review is accepted.
class TestTransferPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so the panel touches no real user
        // settings or files.
        QStandardPaths::setTestModeEnabled(true);
    }

    void exportShowsItsProgressAndResult()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unit.xml"));
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        TransferPanel panel(&device, nullptr, nullptr);
        auto* progress = panel.findChild<QProgressBar*>(QStringLiteral("transferProgress"));
        QVERIFY(progress->isHidden());
        // The spies are made before the click so that no signal emitted during it is missed.
        QSignalSpy progressed(&device, &Device::sigImportExportProgress);
        QSignalSpy running(&device, &Device::sigImportExportRunning);
        answerNextFileDialog(file);
        QString title;
        // title stays empty until the result box has been shown and closed, which marks the end of
        // the export below.
        closeNextMessageBox(&title);
        QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        // Once the running signal has arrived, all three buttons must be disabled and the bar
        // shown.
        QVERIFY(running.wait());
        for (const char* name : {"exportButton", "importButton", "historyButton"})
            QVERIFY2(!panel.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(!progress->isHidden());
        QVERIFY(progressed.wait());
        QVERIFY(progress->value() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 10000);
        QCOMPARE(title, QStringLiteral("Export"));
        for (const char* name : {"exportButton", "importButton", "historyButton"})
            QVERIFY2(panel.findChild<QWidget*>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(progress->isHidden());
        QVERIFY(QFile::exists(file));
    }

    void cancelledReviewWritesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("unit.xml"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The import would write parameter 16 as 40000 and send TCS 0,0; the test checks that
            // neither reaches the unit.
            out.write("<ulvaris><parameters>"
                      "<parameter><number>16</number><value>40000</value></parameter>"
                      "</parameters><commands><command>TCS 0,0</command></commands></ulvaris>");
        }
        FakeUnit unit;
        unit.setParameter(16, 0, 65535, 0);
        Device device;
        QVERIFY(unit.open(device));
        TransferPanel panel(&device, nullptr, nullptr);
        answerNextFileDialog(file);
        QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
        // The review dialog appears as a child of the panel only after the file has been read,
        // hence the polling wait.
        QTRY_VERIFY_WITH_TIMEOUT(panel.findChild<CompareDialog*>(), 10000);
        auto* review = panel.findChild<CompareDialog*>();
        QTRY_VERIFY(review->isVisible());
        // Rejecting stands for the user cancelling the review.
        review->reject();
        QTRY_VERIFY(panel.findChild<QPushButton*>(QStringLiteral("importButton"))->isEnabled());

        // A read after the cancel is answered with nothing written before it.
        auto* later = new CmdPar(&device);
        QSignalSpy answered(later, &CmdPar::sigParRead);
        later->read(30);
        QVERIFY(answered.wait());
        // The filters include the comma, so they match only writes such as "PAR 16,40000" and not
        // plain reads.
        QVERIFY2(unit.requests().filter(QStringLiteral("PAR 16,")).isEmpty()
                     && unit.requests().filter(QStringLiteral("TCS 0,")).isEmpty(),
                 qPrintable(unit.requests().join(QLatin1Char('|'))));
        // The last request must be the read itself, with nothing sent after it.
        QCOMPARE(unit.requests().last(), QStringLiteral("PAR 30"));
    }
};

QTEST_MAIN(TestTransferPanel)
#include "tst_transferpanel.moc"
