#include "cmdany.h"
#include "cmdpar.h"
#include "device.h"
#include "simprocess.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegExp>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

// The program's device link and commands against the simulator program on a
// pseudo-terminal, with the line faults the simulator can play.
namespace {

const QString pinfoForm = QStringLiteral("pinfo (\\d+),\"([^\"]*)\",\"(R?W?)\",(-?\\d+),(-?\\d+),(-?\\d+)");
const QString versionForm = QStringLiteral("VERSN \"([^\"]*)\"");
const QString tcsForm = QStringLiteral("TCS ((?:-?\\d+, ?-?\\d+,?)+)");

QStringList captures(const QString& form, const QString& line)
{
    QRegExp pattern(form, Qt::CaseInsensitive);
    return pattern.exactMatch(line) ? pattern.capturedTexts() : QStringList();
}

// Settings that affect nothing else the test looks at.
const QVector<int> settings = {1, 8, 9, 14, 15, 16, 17, 18, 19, 22, 25, 26, 27, 30, 31, 32};

struct Limits
{
    int minimum = 0;
    int maximum = 0;
};

} // namespace

class TestSimulatorLink : public QObject
{
    Q_OBJECT

private:
    // One request at a time, the way the pages use the link. On a give-up the
    // link is reopened, as the calibration page does, and the request sent
    // again.
    bool exchange(const std::function<void()>& send)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            delivered = false;
            gaveUp = false;
            waiting = true;
            send();
            QEventLoop loop;
            settled = &loop;
            // The device gives a request up after five transmissions a
            // second apart, and one queued behind the output-mode read of a
            // reopened link waits for that one's too.
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
            settled = nullptr;
            waiting = false;
            if (!delivered && !gaveUp) {
                failure = QStringLiteral("neither an answer nor a give-up");
                return false;
            }
            if (delivered)
                return true;
            if (!device->open(sim->portName())) {
                failure = QStringLiteral("cannot reopen");
                return false;
            }
        }
        failure = QStringLiteral("given up again and again");
        return false;
    }

    bool readPar(int number) { return exchange([=] { par->read(number); }); }
    bool writePar(int number, int value) { return exchange([=] { par->write(number, value); }); }
    bool sendLine(const QString& line) { return exchange([=] { any->send(line + QLatin1Char('\n')); }); }

    // The generic command takes any line as its answer; a garbled one is
    // asked for again, as a reader of the terminal would.
    bool sendLine(const QString& line, const QString& form, QStringList* result)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!sendLine(line))
                return false;
            *result = captures(form, anyAnswer);
            if (!result->isEmpty())
                return true;
        }
        failure = QStringLiteral("no answer of the form of %1").arg(line);
        return false;
    }

    QString randomCurve(QRandomGenerator& random, int round)
    {
        const int count = random.bounded(7);
        QVector<int> xs;
        while (xs.size() < count) {
            const int x = random.bounded(65536);
            if (!xs.contains(x))
                xs.append(x);
        }
        std::sort(xs.begin(), xs.end());
        const int min = random.bounded(100);
        QString line = QStringLiteral("DIPC 0,\"Run %1\",%2,%3,%4,%5,%6,%7")
                           .arg(round)
                           .arg(random.bounded(65536))
                           .arg(random.bounded(20000))
                           .arg(random.bounded(2000))
                           .arg(min)
                           .arg(min + 1 + random.bounded(2000))
                           .arg(count);
        for (int x : xs)
            line += QStringLiteral(",%1,%2").arg(random.bounded(65536)).arg(x);
        return line;
    }

    QString randomTemperatureCurve(QRandomGenerator& random)
    {
        QString line = QStringLiteral("TCS %1,%2").arg(random.bounded(65536)).arg(random.bounded(-50, 51));
        for (int i = random.bounded(5); i > 0; --i)
            line += QStringLiteral(",%1,%2").arg(random.bounded(65536)).arg(random.bounded(-50, 51));
        return line;
    }

    SimProcess* sim = nullptr;
    Device* device = nullptr;
    CmdPar* par = nullptr;
    CmdAny* any = nullptr;
    QEventLoop* settled = nullptr;
    bool waiting = false;
    bool delivered = false;
    bool gaveUp = false;
    int parNumber = -1;
    int parValue = 0;
    QString anyAnswer;
    QString failure;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        QVERIFY2(QFileInfo(SimProcess::program()).isExecutable(), qPrintable(SimProcess::program()));
    }

    void faultyLineDeliversOnlyTrueValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("requests");
        // Whether the generic command takes part; it cannot tell a garbled
        // line from an answer.
        QTest::addColumn<bool>("generic");
        QTest::addColumn<bool>("givesUp");
        QTest::newRow("NAKs, lost requests, split answers")
            << QStringList{"--nak-rate", "0.1", "--drop-rate", "0.1", "--split", "--seed", "1"} << 150 << true << false;
        QTest::newRow("garbled answers on a 9600 baud line")
            << QStringList{"--garbage-rate", "0.2", "--baud", "9600", "--split", "--seed", "2"} << 100 << false << false;
        // Five NAKs in a row exhaust a request's transmissions.
        QTest::newRow("so many NAKs that requests are given up")
            << QStringList{"--nak-rate", "0.6", "--split", "--seed", "3"} << 100 << true << true;
    }

    void faultyLineDeliversOnlyTrueValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, requests);
        QFETCH(bool, generic);
        QFETCH(bool, givesUp);

        SimProcess simulator;
        QVERIFY(simulator.start(arguments));
        Device link;
        CmdPar parCommand(&link);
        CmdAny anyCommand(&link);
        sim = &simulator;
        device = &link;
        par = &parCommand;
        any = &anyCommand;
        connect(par, &CmdPar::sigParRead, this, [this](int number, int value) {
            if (!waiting)
                return;
            parNumber = number;
            parValue = value;
            delivered = true;
            if (settled)
                settled->quit();
        });
        connect(any, &CmdAny::sigResponse, this, [this](const QString& line) {
            if (!waiting)
                return;
            anyAnswer = line;
            delivered = true;
            if (settled)
                settled->quit();
        });
        int giveUps = 0;
        connect(device, &Device::sigTimeout, this, [this, &giveUps] {
            ++giveUps;
            if (!waiting)
                return;
            gaveUp = true;
            if (settled)
                settled->quit();
        });
        QVERIFY(device->open(sim->portName()));

        QMap<int, Limits> limits;
        QMap<int, int> values;
        for (int number : settings) {
            QStringList c;
            QVERIFY2(sendLine(QStringLiteral("PINFO %1").arg(number), pinfoForm, &c), qPrintable(failure));
            QCOMPARE(c.at(1).toInt(), number);
            QCOMPARE(c.at(3), QStringLiteral("RW"));
            limits[number] = {c.at(4).toInt(), c.at(5).toInt()};
            values[number] = c.at(6).toInt();
        }
        QString userCurve;
        QString temperatureCurve;

        QRandomGenerator random(7);
        for (int round = 0; round < requests; ++round) {
            const int kind = random.bounded(generic ? 10 : 8);
            const int number = settings.at(random.bounded(settings.size()));
            const Limits range = limits.value(number);
            if (kind < 4) {
                const int value = random.bounded(range.minimum - 100, range.maximum + 101);
                QVERIFY2(writePar(number, value), qPrintable(failure));
                QCOMPARE(parNumber, number);
                QCOMPARE(parValue, std::clamp(value, range.minimum, range.maximum));
                values[number] = parValue;
            } else if (kind < 8) {
                QVERIFY2(readPar(number), qPrintable(failure));
                QCOMPARE(parNumber, number);
                QCOMPARE(parValue, values.value(number));
            } else if (kind == 8) {
                if (userCurve.isEmpty() || random.bounded(2)) {
                    const QString written = randomCurve(random, round);
                    QVERIFY2(sendLine(written), qPrintable(failure));
                    QCOMPARE(anyAnswer, written);
                    userCurve = written;
                } else {
                    QVERIFY2(sendLine(QStringLiteral("DIPC 0")), qPrintable(failure));
                    QCOMPARE(anyAnswer, userCurve);
                }
            } else {
                if (temperatureCurve.isEmpty() || random.bounded(2)) {
                    const QString written = randomTemperatureCurve(random);
                    QVERIFY2(sendLine(written), qPrintable(failure));
                    QCOMPARE(anyAnswer, written);
                    temperatureCurve = written;
                } else {
                    QVERIFY2(sendLine(QStringLiteral("TCS")), qPrintable(failure));
                    QCOMPARE(anyAnswer, temperatureCurve);
                }
            }
        }

        for (int number : settings) {
            QVERIFY2(readPar(number), qPrintable(failure));
            QCOMPARE(parValue, values.value(number));
        }
        if (givesUp)
            QVERIFY(giveUps > 0);
    }

    void stopsCleanlyAndRemovesItsLink_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("terminated") << int(SIGTERM);
        QTest::newRow("interrupted") << int(SIGINT);
    }

    void stopsCleanlyAndRemovesItsLink()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("unit"));
        SimProcess simulator;
        QVERIFY(simulator.start({QStringLiteral("--link"), link}));
        QCOMPARE(QFileInfo(link).symLinkTarget(), simulator.portName());

        Device device;
        CmdAny version(&device);
        QSignalSpy answers(&version, &CmdAny::sigResponse);
        QVERIFY(device.open(link));
        version.send(QStringLiteral("VERSN\n"));
        QVERIFY(answers.wait(5000));
        QVERIFY2(!captures(versionForm, answers.at(0).at(0).toString()).isEmpty(),
                 qPrintable(answers.at(0).at(0).toString()));
        device.close();

        QVERIFY(simulator.stop(signalNumber));
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void verboseLogsEveryRequestAndAnswer()
    {
        SimProcess simulator;
        QVERIFY(simulator.start({QStringLiteral("--verbose")}));
        Device device;
        CmdAny command(&device);
        QSignalSpy answers(&command, &CmdAny::sigResponse);
        QVERIFY(device.open(simulator.portName()));
        command.send(QStringLiteral("TCS\n"));
        QVERIFY(answers.wait(5000));
        const QString answer = answers.at(0).at(0).toString();
        QVERIFY(!captures(tcsForm, answer).isEmpty());
        QTRY_VERIFY(simulator.errorOutput().contains("-> [ACK]" + answer.toUtf8()));
        QVERIFY(simulator.errorOutput().contains("<- TCS"));
    }
};

QTEST_GUILESS_MAIN(TestSimulatorLink)
#include "tst_simulatorlink.moc"
