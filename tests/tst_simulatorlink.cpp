/*
 * Runs the simulator as its own process on a pseudo-terminal and drives it two ways. Through the
 * program's Device and command classes, each result is checked against a SimUnit twin that answers
 * the same requests with no line in between. Through RawLine, the port's bytes are read unchecked
 * to show each fault the simulator plays. The randomized test sends one request at a time through
 * exchange(), which waits while arrived(), settle() and refuse() record what the commands and the
 * device report, and any extra answer is kept as a stray. Other tests cover the models' request
 * chains and the simulator's symlink, log, mirror, state-file and option handling.
 */
#include "commands/cmdany.h"
#include "commands/cmdcinfo.h"
#include "commands/cmdcinfocount.h"
#include "commands/cmdcurve.h"
#include "commands/cmdpar.h"
#include "commands/cmdparcount.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdtcs.h"
#include "commands/cmdversion.h"
#include "curveprint.h"
#include "link/device.h"
#include "models/curve.h"
#include "models/parametermodel.h"
#include "models/sensormodel.h"
#include "openlink.h"
#include "simprocess.h"
#include "simunit.h"
#include "statefile.h"
#include "unit/parameterinfo.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <optional>

// The program's device link, commands and models against the simulator
// program on a pseudo-terminal, with the line faults the simulator can play.
namespace {

// Parameters that change only when written, so that a twin of the unit
// without a line in between knows their values too.
const QVector<int> settings = {1, 8, 9, 14, 15, 16, 17, 18, 19, 22, 25, 26, 27, 30, 31, 32};

// Every command's result as one text, so that what came over the line and
// what the twin unit says compare with a readable difference.
QString show(int number, int value)
{
    // A PAR read and a PAR write both report through sigParRead, so one text shape serves both.
    return QStringLiteral("PAR %1 = %2").arg(number).arg(value);
}

QString show(const ParameterInfo& info, bool withValue)
{
    // Only settings show their value; any other parameter's value reads as "(live)", since the
    // line and the twin may read it at different moments.
    return QStringLiteral("parameter %1 \"%2\" %3 %4..%5 = %6, unit %7, factor %8, decimals %9, step %10")
        .arg(info.number)
        .arg(info.name)
        .arg(info.writable ? QStringLiteral("RW") : QStringLiteral("R"))
        .arg(info.minimum)
        .arg(info.maximum)
        .arg(withValue ? QString::number(info.value) : QStringLiteral("(live)"))
        .arg(info.unit)
        .arg(info.factor)
        .arg(info.decimals)
        .arg(info.step);
}

QString show(const TemperatureCurve& curve)
{
    return QStringLiteral("temperature curve: ") + pointsText(curve);
}

QVector<QPoint> sortedByDistance(QVector<QPoint> points)
{
    // Orders by raw distance alone; std::sort keeps no order among equal x, which is why the
    // random curve writes never hold two points with the same x.
    std::sort(points.begin(), points.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    return points;
}

// Control bytes spelled out, as the simulator's traffic log shows them.
QString printable(const QByteArray& bytes)
{
    // 0x06 and 0x15 are the ASCII ACK and NAK bytes that open a reply; CR and LF are escaped so
    // that a whole exchange compares as one line of text.
    QString text = QString::fromUtf8(bytes);
    text.replace(QChar(0x06), QLatin1String("[ACK]"));
    text.replace(QChar(0x15), QLatin1String("[NAK]"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

// The port as a program that checks nothing sees it: every byte as it comes.
struct RawLine
{
    bool open(const QString& path)
    {
        port.setPortName(path);
        if (!port.open(QIODevice::ReadWrite))
            return false;
        // Everything is appended as it comes, so received also holds bytes that waited in the port
        // from before the open.
        QObject::connect(&port, &QSerialPort::readyRead, [this] { received += port.readAll(); });
        return true;
    }

    // A request goes out as the text with a bare LF, with nothing added in front.
    void send(const QString& request) { port.write(request.toUtf8() + '\n'); }

    // The whole frames so far, without their line ends.
    QList<QByteArray> frames() const
    {
        // The piece after the last LF is an unfinished frame, or empty when the data ends in LF,
        // and removeLast drops it; split always gives at least one piece. Example:
        // "\x06A\r\n\x06B" splits into "\x06A\r" and "\x06B", leaving the single frame "\x06A".
        QList<QByteArray> list = received.split('\n');
        list.removeLast();
        for (QByteArray& frame : list)
            frame.chop(frame.endsWith('\r') ? 1 : 0);
        return list;
    }

    QSerialPort port;
    QByteArray received;
};

// What the unit remembers, as one text to compare, without the DAC output,
// which follows the measurement.
QString remembered(const UnitState& state)
{
    // A SimUnit set to the state answers DIPC 0 and TCS, so the user curve and the temperature
    // curve compare in the simulator's own wording.
    SimUnit unit;
    unit.setState(state);
    QStringList lines;
    for (int n = 0; n < state.parameters.size(); ++n) {
        // Indexed by position in the state's parameter list; read-only parameters are not
        // remembered.
        if (state.parameters.at(n).writable && n != Par::DacOutput)
            lines << show(n, state.value(n));
    }
    lines << *unit.answer(QStringLiteral("DIPC 0")) << *unit.answer(QStringLiteral("TCS"));
    return lines.join(QLatin1Char('\n'));
}

QString mirrored(const QString& path)
{
    UnitState state = UnitState::factory();
    QString error;
    // A missing file or a failed load gives a marker text that never equals remembered(), so the
    // QCOMPARE using it fails with the load error shown.
    if (!QFile::exists(path) || !StateFile::load(state, path, &error))
        return QStringLiteral("<no mirror: %1>").arg(error);
    return remembered(state);
}

// One of each command, all reporting into `reply`.
struct Commands
{
    // Every command reports through the same report lambda, which writes the text into *reply and
    // then calls arrived, so reply must outlive the commands. The live set's arrived drives the
    // waiting in exchange(); the twin set passes a no-op, since twinReply reads twinText as soon
    // as process() returns.
    explicit Commands(Device* device, QString* reply, const std::function<void()>& arrived)
        : par(device)
        , parCount(device)
        , pinfo(device)
        , cinfoCount(device)
        , cinfo(device)
        , curve(device)
        , version(device)
        , tcs(device)
        , any(device)
    {
        // Captures the pointer and the callback by value, so the lambda does not depend on the
        // constructor's parameters after it returns.
        const auto report = [reply, arrived](const QString& text) {
            *reply = text;
            arrived();
        };
        QObject::connect(&par, &CmdPar::sigParRead, [=](int n, int v) { report(show(n, v)); });
        QObject::connect(&parCount, &CmdParCount::sigParCountRead,
                         [=](int count) { report(QStringLiteral("%1 parameters").arg(count)); });
        QObject::connect(&pinfo, &CmdPinfo::sigPinfoRead,
                         [=](ParameterInfo& info) { report(show(info, settings.contains(info.number))); });
        QObject::connect(&cinfoCount, &CmdCinfoCount::sigCinfoCountRead,
                         [=](int count) { report(QStringLiteral("%1 curves").arg(count)); });
        QObject::connect(&cinfo, &CmdCinfo::sigCinfoRead, [=](const QString& name, int length) {
            report(QStringLiteral("\"%1\" of %2 points").arg(name).arg(length));
        });
        QObject::connect(&curve, &CmdCurve::sigCurveRead,
                         [=](const QVector<QPoint>& points, const CurveInfo& info) { report(curveText(points, info)); });
        QObject::connect(&version, &CmdVersion::sigVersnRead,
                         [=](const QString& text) { report(QStringLiteral("version %1").arg(text)); });
        QObject::connect(&tcs, &CmdTcs::sigCurveRead, [=](const TemperatureCurve& curve) { report(show(curve)); });
        // The generic command hands its line through as it came, so a garbled answer reaches reply
        // unchanged.
        QObject::connect(&any, &CmdAny::sigResponse, [=](const QString& line) { report(line); });
    }

    CmdPar par;
    CmdParCount parCount;
    CmdPinfo pinfo;
    CmdCinfoCount cinfoCount;
    CmdCinfo cinfo;
    CmdCurve curve;
    CmdVersion version;
    CmdTcs tcs;
    CmdAny any;
};

} // namespace

class TestSimulatorLink : public QObject
{
    Q_OBJECT

private:
    // One request at a time, the way the pages use the link. On a give-up the
    // link is reopened, as the calibration page does, and the request sent
    // again; after a refusal the link stays and the request is sent again.
    bool exchange(const std::function<void()>& send)
    {
        // Up to four sends: a request that is given up or refused is sent again, and only a fourth
        // give-up in a row fails the check.
        for (int attempt = 0; attempt < 4; ++attempt) {
            // Reset before send(), since a command may report from inside send(), before the event
            // loop exists.
            delivered = false;
            gaveUp = false;
            refused = false;
            failureExpected = false;
            waiting = true;
            send();
            QEventLoop loop;
            // Lets arrived() and settle() end this loop; it is cleared again before the loop goes
            // out of scope, so no later report quits a loop that is gone.
            settled = &loop;
            // The device gives a request up after five transmissions a
            // second apart, and one queued behind the output-mode read of a
            // reopened link waits for that one's too.
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            // An answer or a give-up that came during send() found settled still null and quit
            // nothing; without this test exec would wait the whole 20 seconds.
            if (!delivered && !gaveUp)
                loop.exec();
            settled = nullptr;
            waiting = false;
            if (!delivered && !gaveUp) {
                failure = QStringLiteral("neither an answer nor a give-up");
                return false;
            }
            if (delivered)
                return true;
            // After a timeout, or after a refusal that left the link closed, the link is opened
            // again; a refusal on a link that is still open retries on the same link.
            if ((!refused || !device->isOpen()) && !device->open(sim->portName())) {
                failure = QStringLiteral("cannot reopen");
                return false;
            }
        }
        failure = QStringLiteral("given up again and again");
        return false;
    }

    // Reached from every live command's report, after reply has been written.
    void arrived()
    {
        // The refused command's own failure report, not an answer.
        if (failureExpected) {
            failureExpected = false;
            return;
        }
        // A second answer to one request, or one that nobody waits for, is
        // a value that reached the wrong reader.
        if (!waiting || delivered) {
            strays.append(reply);
            return;
        }
        // Only the first answer while waiting counts; it ends the loop if exec runs, or else
        // exchange() sees delivered right after send().
        delivered = true;
        if (settled)
            settled->quit();
    }

    // A refusal counts as a give-up; the failure report that may follow is swallowed by arrived()
    // instead of passing for a stray. If no report comes, the next attempt clears the flag.
    void refuse()
    {
        refused = true;
        failureExpected = true;
        settle();
    }

    void settle()
    {
        gaveUp = true;
        if (settled)
            settled->quit();
    }

    // What the twin unit answers to the same request, through a command of
    // the same kind that never goes on the line. State-changing requests
    // change the twin too.
    QString twinReply(Command& command, const QString& request)
    {
        // Cleared first, so a twin command that matches but reports nothing gives an empty text
        // that differs from the live reply.
        twinText.clear();
        const std::optional<QString> line = twin->answer(request);
        // nullopt from the twin stands for a NAK; the marker text never equals a live reply.
        if (!line)
            return QStringLiteral("<NAK for %1>").arg(request);
        // matches() decides whether the line is this command's answer; process() then makes the
        // twin command report through its lambda into twinText.
        if (!command.matches(*line))
            return QStringLiteral("<unrecognised %1>").arg(*line);
        command.process(*line);
        return twinText;
    }

    // Point at objects local to faultyLineDeliversOnlyTrueValues and own nothing; exchange() and
    // its handlers use them only while that test runs.
    SimProcess* sim = nullptr;
    Device* device = nullptr;
    SimUnit* twin = nullptr;
    QEventLoop* settled = nullptr;
    // True only while exchange() waits on one request; an answer outside that time is a stray.
    bool waiting = false;
    bool delivered = false;
    bool gaveUp = false;
    bool refused = false;
    // A refused generic command reports its failure text next.
    bool failureExpected = false;
    QString reply;
    QString twinText;
    // Must stay empty: the faulty-line test fails at its end with every stray listed.
    QStringList strays;
    QString failure;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
        // Every test starts the simulator, so a missing or non-executable program stops the run
        // here with its path shown.
        QVERIFY2(QFileInfo(SimProcess::program()).isExecutable(), qPrintable(SimProcess::program()));
    }

    // requests is the number of random rounds; givesUp rows must see at least one timeout or
    // refusal.
    void faultyLineDeliversOnlyTrueValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("requests");
        // Whether the generic command takes part; it cannot tell a garbled
        // line from an answer.
        QTest::addColumn<bool>("generic");
        QTest::addColumn<bool>("givesUp");
        QTest::newRow("NAKs, lost requests, split answers")
            << QStringList{"--nak-rate", "0.1", "--drop-rate", "0.1", "--split", "--seed", "1"} << 70 << true << false;
        QTest::newRow("garbled answers on a 9600 baud line")
            << QStringList{"--garbage-rate", "0.2", "--baud", "9600", "--split", "--seed", "2"} << 50 << false << false;
        // Five NAKs in a row exhaust a request's transmissions: the unit
        // refused it.
        QTest::newRow("so many NAKs that requests are refused")
            << QStringList{"--nak-rate", "0.6", "--split", "--seed", "3"} << 70 << true << true;
    }

    void faultyLineDeliversOnlyTrueValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, requests);
        QFETCH(bool, generic);
        QFETCH(bool, givesUp);

        SimProcess simulator;
        QVERIFY(simulator.start(arguments));
        SimUnit twinUnit;
        Device link;
        Device twinLink;
        sim = &simulator;
        device = &link;
        twin = &twinUnit;
        strays.clear();
        // The twin commands sit on a device that is never opened; twinReply feeds them the twin's
        // lines directly.
        Commands live(&link, &reply, [this] { arrived(); });
        Commands other(&twinLink, &twinText, [] {});
        int giveUps = 0;
        // Timeouts and refusals both count as give-ups, and either one ends the current wait in
        // exchange().
        connect(device, &Device::sigTimeout, this, [this, &giveUps] {
            ++giveUps;
            settle();
        });
        connect(device, &Device::sigRefused, this, [this, &giveUps] {
            ++giveUps;
            refuse();
        });
        QVERIFY(device->open(sim->portName()));

        // A reference into the twin's state, so each round sees the changes the twin took from
        // earlier requests.
        const UnitState& unit = twin->state();
        // The request goes over the line; the twin is asked what the command
        // actually wrote.
        const auto check = [this](const std::function<void()>& send, Command& liveCommand, Command& twinCommand) {
            if (!exchange(send)) {
                QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(liveCommand.request().trimmed(), failure)),
                             __FILE__, __LINE__);
                return false;
            }
            const QString request = liveCommand.request().trimmed();
            const QString expected = twinReply(twinCommand, request);
            // twinReply also changes the twin for writes, so it runs once per request, in the
            // order the requests went on the line.
            if (reply != expected) {
                QTest::qFail(qPrintable(QStringLiteral("%1: got %2, the unit holds %3").arg(request, reply, expected)),
                             __FILE__, __LINE__);
                return false;
            }
            return true;
        };

        // Fixed seed 7: every row sends the same sequence of requests as long as the answers
        // agree; only the line's faults differ.
        QRandomGenerator random(7);
        // Kind 12, the default case, uses the generic command and is left out where the row's line
        // garbles answers.
        const int kinds = generic ? 13 : 12;
        for (int round = 0; round < requests; ++round) {
            const int number = settings.at(random.bounded(settings.size()));
            const int curveIndex = random.bounded(unit.curves.size());
            // The twin's user curve, curve 0, as it stands before this round's request changes it.
            const QVector<QPoint> userPoints = unit.curves.at(0).points;
            switch (random.bounded(kinds)) {
            case 0: {
                const SimParameter& p = unit.parameters.at(number);
                // Values reach 100 beyond either limit, so writes out of range are tried; with
                // limits 0 and 1000, writing 1050 must read back 1000.
                const int value = random.bounded(p.minimum - 100, p.maximum + 101);
                if (!check([&] { live.par.write(number, value); }, live.par, other.par))
                    return;
                QCOMPARE(reply, show(number, std::clamp(value, p.minimum, p.maximum)));
                break;
            }
            case 1:
                if (!check([&] { live.par.read(number); }, live.par, other.par))
                    return;
                break;
            case 2: {
                const int described = random.bounded(unit.parameters.size());
                if (!check([&] { live.pinfo.read(described); }, live.pinfo, other.pinfo))
                    return;
                break;
            }
            case 3:
                if (!check([&] { live.parCount.read(); }, live.parCount, other.parCount))
                    return;
                break;
            case 4:
                // Half the time the curve count, otherwise the name of the curve drawn above.
                if (random.bounded(2)) {
                    if (!check([&] { live.cinfoCount.read(); }, live.cinfoCount, other.cinfoCount))
                        return;
                } else if (!check([&] { live.cinfo.read(curveIndex); }, live.cinfo, other.cinfo)) {
                    return;
                }
                break;
            case 5:
                // Two steps on the line: the curve's name, then the curve.
                if (!check([&] { live.curve.sltReadCurve(curveIndex); }, live.curve, other.curve))
                    return;
                break;
            case 6: {
                CurveInfo info;
                info.index = 0;
                info.valid = true;
                info.name = QStringLiteral("Run %1").arg(round);
                info.current = random.bounded(65536);
                info.sensorResistance = random.bounded(20000);
                info.cableResistance = random.bounded(2000);
                info.min = random.bounded(100);
                // max always exceeds min, by 1 to 2000.
                info.max = info.min + 1 + random.bounded(2000);
                QVector<QPoint> points;
                // Up to six tries; a point whose x is taken already is skipped, so distances stay
                // unique.
                for (int i = random.bounded(7); i > 0; --i) {
                    const QPoint p(random.bounded(65536), random.bounded(65536));
                    if (std::none_of(points.cbegin(), points.cend(), [&p](const QPoint& q) { return q.x() == p.x(); }))
                        points.append(p);
                }
                if (!check([&] { live.curve.write(points, info); }, live.curve, other.curve))
                    return;
                // The unit answers with the points ordered by distance, whatever order they were
                // sent in.
                QCOMPARE(reply, curveText(sortedByDistance(points), info));
                break;
            }
            case 7: {
                // One time in three the distance of an existing user point is taught again,
                // otherwise any raw distance; with no user points a random distance is drawn and
                // the second draw is skipped.
                const int x = userPoints.isEmpty() || random.bounded(3) ? random.bounded(65536)
                                                                        : userPoints.at(random.bounded(userPoints.size())).x();
                if (!check([&] { live.curve.sltTeach(x); }, live.curve, other.curve))
                    return;
                // Checks only that a point at x appears in the answer; its second value is not
                // compared.
                QVERIFY2(reply.contains(QStringLiteral(" (%1,").arg(x)), qPrintable(reply));
                break;
            }
            case 8: {
                // Three times in four an existing distance is deleted; the rest try a random one,
                // which is usually not on the curve.
                const int x = userPoints.isEmpty() || !random.bounded(4) ? random.bounded(65536)
                                                                         : userPoints.at(random.bounded(userPoints.size())).x();
                if (!check([&] { live.curve.sltDeletePoint(x); }, live.curve, other.curve))
                    return;
                // The expected curve is the user points less every point at x, with a default
                // CurveInfo.
                QVector<QPoint> left = userPoints;
                left.erase(std::remove_if(left.begin(), left.end(), [x](const QPoint& p) { return p.x() == x; }),
                           left.end());
                QCOMPARE(reply, curveText(left, CurveInfo()));
                break;
            }
            case 9:
                if (!check([&] { live.version.read(); }, live.version, other.version))
                    return;
                break;
            case 10:
                if (!check([&] { live.tcs.read(); }, live.tcs, other.tcs))
                    return;
                break;
            case 11: {
                // One time in four the temperature curve is cleared, and the unit then reports it
                // as the single pair {0, 0}.
                if (!random.bounded(4)) {
                    if (!check([&] { live.tcs.clear(); }, live.tcs, other.tcs))
                        return;
                    QCOMPARE(reply, show(TemperatureCurve{{0, 0}}));
                    break;
                }
                TemperatureCurve pairs;
                // One to five pairs, each with an offset from -50 to 50.
                for (int i = 1 + random.bounded(5); i > 0; --i)
                    pairs.append({random.bounded(65536), random.bounded(-50, 51)});
                if (!check([&] { live.tcs.write(pairs); }, live.tcs, other.tcs))
                    return;
                QCOMPARE(reply, show(pairs));
                break;
            }
            default: {
                // The lines an export records and an import sends back.
                const QString line = random.bounded(2) ? QStringLiteral("DIPC 0") : QStringLiteral("TCS");
                if (!check([&] { live.any.send(line + QLatin1Char('\n')); }, live.any, other.any))
                    return;
                break;
            }
            }
        }

        // What the unit holds at the end is what it was told.
        for (int number : settings) {
            if (!check([&] { live.par.read(number); }, live.par, other.par))
                return;
        }
        if (!check([&] { live.curve.sltReadCurve(0); }, live.curve, other.curve))
            return;
        if (!check([&] { live.tcs.read(); }, live.tcs, other.tcs))
            return;

        // A second answer to one request, or an answer that nobody waited for, fails the row.
        QVERIFY2(strays.isEmpty(), qPrintable(strays.join(QLatin1Char('\n'))));
        if (givesUp)
            QVERIFY(giveUps > 0);
    }

    // The models fill themselves by chains of requests; a NAK anywhere in a
    // chain must not cost a row.
    void modelsShowWhatTheUnitHolds()
    {
        SimProcess simulator;
        QVERIFY(simulator.start({"--nak-rate", "0.1", "--split", "--seed", "4"}));
        SimUnit twinUnit;
        const UnitState& unit = twinUnit.state();
        Device link;
        QVERIFY(openAnswered(link, simulator.portName()));

        ParameterModel parameters(&link);
        // reload() starts the chain of requests; isLoading() is polled for up to 20 seconds.
        parameters.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!parameters.isLoading(), 20000);
        QCOMPARE(parameters.rowCount(), unit.parameters.size());
        for (int row = 0; row < unit.parameters.size(); ++row) {
            const SimParameter& p = unit.parameters.at(row);
            QCOMPARE(parameters.headerData(row, Qt::Vertical).toInt(), row);
            QCOMPARE(parameters.index(row, 0).data().toString(), p.name);
            QCOMPARE(parameters.index(row, 1).data().toString(), p.writable ? QStringLiteral("RW") : QStringLiteral("R"));
            QCOMPARE(parameters.index(row, 2).data().toInt(), p.minimum);
            QCOMPARE(parameters.index(row, 3).data().toInt(), p.maximum);
            // Only settings hold still, so only their values are compared.
            if (settings.contains(row))
                QCOMPARE(parameters.index(row, 4).data().toDouble(), double(p.value));
            QCOMPARE(bool(parameters.flags(parameters.index(row, 4)) & Qt::ItemIsEditable), p.writable);
        }
        // An edit shows what the unit took, not what was typed.
        const QModelIndex lower = parameters.index(14, 4);
        // 500 above the maximum of parameter 14; the cell must settle on the maximum itself.
        QVERIFY(parameters.setData(lower, double(unit.parameters.at(14).maximum) + 500.0));
        QTRY_COMPARE_WITH_TIMEOUT(lower.data().toDouble(), double(unit.parameters.at(14).maximum), 10000);

        SensorModel sensors(&link);
        sensors.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!sensors.isLoading(), 20000);
        QCOMPARE(sensors.rowCount(), unit.curves.size());
        for (int row = 0; row < unit.curves.size(); ++row)
            QCOMPARE(sensors.index(row).data().toString(), unit.curves.at(row).name);

        Curve stored(&link);
        QSignalSpy storedChanged(&stored, &Curve::sigDataChanged);
        // Curve 1 is a stored curve; the model shows the raw limits divided by ten, so a raw max
        // of 1200 reads 120.0.
        stored.read(1);
        QVERIFY(storedChanged.wait(10000));
        const SimCurve& first = unit.curves.at(1);
        QCOMPARE(stored.rawPoints(), first.points);
        QCOMPARE(stored.info().index, 1);
        QCOMPARE(stored.info().name, first.name);
        QCOMPARE(stored.info().current, first.current);
        QCOMPARE(stored.info().sensorResistance, first.sensorResistance);
        QCOMPARE(stored.info().cableResistance, first.cableResistance);
        QCOMPARE(stored.min(), first.min / 10.0);
        QCOMPARE(stored.max(), first.max / 10.0);
        // The last point lies at the far end of the range.
        QCOMPARE(stored.points().last().x(), first.max / 10.0);

        // Teaching the user curve point by point, then deleting one; the
        // twin unit is taught the same raw distances.
        Curve user(&link);
        QSignalSpy userChanged(&user, &Curve::sigDataChanged);
        // read(-1) ends up with the info of curve 0, the user curve, going by the name compared.
        user.read(-1);
        QVERIFY(userChanged.wait(10000));
        QCOMPARE(user.info().name, unit.curves.at(0).name);
        const double span = user.max() - user.min();
        // Shares in mixed order, so points are inserted between others as well as at both ends.
        for (double share : {0.5, 0.1, 0.9, 0.3}) {
            const double distance = user.min() + share * span;
            userChanged.clear();
            user.teach(distance);
            QVERIFY(userChanged.wait(10000));
            // Inverts distance = offset + scale * x and rounds to the nearest whole number, giving
            // the raw distance the twin is taught so that both curves stay alike.
            const int x = int(std::lround((distance - user.offset()) / user.scale()));
            QVERIFY(twinUnit.answer(QStringLiteral("DIPINS %1").arg(x)));
            QCOMPARE(user.rawPoints(), unit.curves.at(0).points);
        }
        QCOMPARE(user.rawPoints().size(), 4);
        // The third raw point; its x is what the twin deletes, so both drop the same point.
        const int deleted = user.rawPoints().at(2).x();
        userChanged.clear();
        user.deletePoint(2);
        QVERIFY(userChanged.wait(10000));
        QVERIFY(twinUnit.answer(QStringLiteral("DIPDEL %1").arg(deleted)));
        QCOMPARE(user.rawPoints(), unit.curves.at(0).points);
        QCOMPARE(user.rawPoints().size(), 3);

        userChanged.clear();
        // Read back from the unit, so what the model shows must still match the twin after the
        // teaching and the deletion.
        user.read(0);
        QVERIFY(userChanged.wait(10000));
        QCOMPARE(user.rawPoints(), unit.curves.at(0).points);
        QCOMPARE(user.info().valid, true);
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
        // --link puts a symlink at that path pointing at the pseudo-terminal, which the next line
        // checks.
        QVERIFY(simulator.start({QStringLiteral("--link"), link}));
        QCOMPARE(QFileInfo(link).symLinkTarget(), simulator.portName());

        Device device;
        CmdVersion version(&device);
        QSignalSpy answers(&version, &CmdVersion::sigVersnRead);
        // Opened through the symlink rather than the terminal's own name.
        QVERIFY(device.open(link));
        version.read();
        QVERIFY(answers.wait(5000));
        QVERIFY(!answers.at(0).at(0).toString().isEmpty());
        device.close();

        QVERIFY(simulator.stop(signalNumber));
        // The symlink must be gone after either signal.
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void verboseLogsEveryRequestAndAnswer()
    {
        SimProcess simulator;
        QVERIFY(simulator.start({QStringLiteral("--verbose")}));
        Device device;
        CmdTcs command(&device);
        QSignalSpy answers(&command, &CmdTcs::sigCurveRead);
        QSignalSpy lines(&device, &Device::sigRawDataRead);
        QVERIFY(openAnswered(device, simulator.portName()));
        command.read();
        QVERIFY(answers.wait(5000));
        // The last raw line the device read is the TCS answer.
        const QString answer = lines.last().at(0).toString();
        QVERIFY(answer.startsWith(QLatin1String("TCS ")));
        // In the log, "->" lines carry what was sent, with the ACK spelled out, and "<-" lines the
        // request received.
        QTRY_VERIFY(simulator.errorOutput().contains("-> [ACK]" + answer.toUtf8()));
        QVERIFY(simulator.errorOutput().contains("<- TCS"));
    }

    // Faults that a program only notices by checking what it reads

    void changedDigitStillReadsAsAnAnswer_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("parameter read") << "PAR 14";
        QTest::newRow("parameter write") << "PAR 14, 1234";
        QTest::newRow("description") << "PINFO 22";
        QTest::newRow("curve name") << "CINFO 2";
        QTest::newRow("stored curve") << "DIPC 1";
        QTest::newRow("temperature curve") << "TCS";
        // The only digits stand inside a quoted text.
        QTest::newRow("version") << "VERSN";
    }

    void changedDigitStillReadsAsAnAnswer()
    {
        QFETCH(QString, request);
        SimProcess simulator;
        // A digit rate of 1 changes one digit in every answer; the seed fixes which one.
        QVERIFY(simulator.start({"--digit-rate", "1", "--seed", "5"}));
        SimUnit twinUnit;
        // The twin's answer is the unchanged reference.
        const QByteArray expected = twinUnit.answer(request)->toUtf8();
        RawLine line;
        QVERIFY(line.open(simulator.portName()));
        line.send(request);
        QTRY_COMPARE(line.frames().size(), 1);
        const QByteArray got = line.frames().first();
        QVERIFY2(got.startsWith('\x06'), got.constData());
        const QByteArray answer = got.mid(1);
        // Same length: one digit was replaced, none added or removed.
        QCOMPARE(answer.size(), expected.size());
        QVector<int> changed;
        for (int i = 0; i < answer.size(); ++i) {
            if (answer.at(i) != expected.at(i))
                changed.append(i);
        }
        QVERIFY2(changed.size() == 1, qPrintable(QStringLiteral("%1 for %2").arg(answer, expected)));
        QVERIFY(std::isdigit(static_cast<unsigned char>(answer.at(changed.first()))));
        QVERIFY(std::isdigit(static_cast<unsigned char>(expected.at(changed.first()))));
    }

    void duplicatedAnswerArrivesTwice()
    {
        SimProcess simulator;
        QVERIFY(simulator.start({"--duplicate-rate", "1", "--split", "--seed", "6"}));
        SimUnit twinUnit;
        RawLine line;
        QVERIFY(line.open(simulator.portName()));
        QList<QByteArray> expected;
        for (const QString request : {"PAR 14, 1234", "TCS"}) {
            // Each request's frame is expected twice in a row, in the order sent.
            const QByteArray frame = '\x06' + twinUnit.answer(request)->toUtf8();
            expected << frame << frame;
            line.send(request);
            // A third copy would come before the next request's answer.
            QTRY_COMPARE(line.frames(), expected);
        }
    }

    // Each request is answered once; a late answer comes after those to the
    // requests behind it, not in their way.
    void lateAnswersAreOvertaken()
    {
        SimProcess simulator;
        QVERIFY(simulator.start({"--late-rate", "0.4", "--verbose", "--seed", "8"}));
        RawLine line;
        QVERIFY(line.open(simulator.portName()));
        // All sixteen requests go out back to back, before any answer is read.
        for (int number : settings)
            line.send(QStringLiteral("PAR %1").arg(number));
        QTRY_COMPARE_WITH_TIMEOUT(line.frames().size(), settings.size(), 10000);

        // The log names the late ones.
        QVector<int> punctual;
        QVector<int> late;
        // Matches each "<- PAR n" log entry, with the text up to "(late by" on the next line when
        // there is one; a match that ends in "(late by" marks a late answer.
        static const QRegularExpression logged(QStringLiteral("<- PAR (\\d+)\n(?:.*\\(late by)?"));
        QRegularExpressionMatchIterator it = logged.globalMatch(QString::fromUtf8(simulator.errorOutput()));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            (m.captured(0).endsWith(QLatin1String("(late by")) ? late : punctual).append(m.captured(1).toInt());
        }
        QVERIFY(!punctual.isEmpty() && !late.isEmpty());
        QList<QByteArray> expected;
        // The punctual answers in the order logged, then the late ones; the values are the
        // factory's, since only reads were sent.
        for (int number : punctual + late)
            expected << QStringLiteral("\x06PAR %1, %2").arg(number).arg(SimUnit().state().value(number)).toUtf8();
        QCOMPARE(line.frames(), expected);
    }

    // Bytes that an earlier program left unread wait in the port for the
    // next one that opens it, ahead of the answer to its first request.
    void leftoverBytesAwaitTheNextProgram_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::newRow("a whole answer") << "1";
        QTest::newRow("part of an answer") << "2";
        QTest::newRow("a whole answer and part of another") << "5";
    }

    void leftoverBytesAwaitTheNextProgram()
    {
        QFETCH(QString, seed);
        SimProcess simulator;
        QVERIFY(simulator.start({"--leftover", "--verbose", "--seed", seed}));
        // Before any program opens the port, the simulator logs the bytes it leaves there.
        QTRY_VERIFY(simulator.errorOutput().contains("(left over) "));
        static const QRegularExpression logged(QStringLiteral("\\(left over\\) (.*)"));
        const QString leftover = logged.match(QString::fromUtf8(simulator.errorOutput())).captured(1);
        QVERIFY(leftover.startsWith(QLatin1String("[ACK]")));

        RawLine line;
        QVERIFY(line.open(simulator.portName()));
        line.send(QStringLiteral("VERSN"));
        // The whole stream: the leftover bytes exactly as logged, then the VERSN answer.
        QTRY_COMPARE(printable(line.received), leftover + QStringLiteral("[ACK]VERSN \"2.4\"\\r\\n"));
    }

    void otherNumberNamesANeighbour_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        // Settings between settings, whose values hold still.
        QTest::newRow("parameter read") << "PAR 15" << "PAR" << 15;
        QTest::newRow("parameter write") << "PAR 15, 1234" << "PAR" << 15;
        QTest::newRow("description") << "PINFO 16" << "PINFO" << 16;
        // 0 and 39 have a single neighbour each, 1 and 38, so the other number must be that one.
        QTest::newRow("first description") << "PINFO 0" << "PINFO" << 0;
        QTest::newRow("last description") << "PINFO 39" << "PINFO" << 39;
    }

    void otherNumberNamesANeighbour()
    {
        QFETCH(QString, request);
        QFETCH(QString, kind);
        QFETCH(int, number);
        QTemporaryDir dir;
        const QString mirror = dir.filePath(QStringLiteral("mirror.json"));
        SimProcess simulator;
        // A rate of 1 makes every parameter answer name a neighbouring number; the mirror records
        // what the unit then holds.
        QVERIFY(simulator.start({"--other-number-rate", "1", "--mirror", mirror, "--seed", "9"}));
        SimUnit twinUnit;
        const QString asked = *twinUnit.answer(request);
        RawLine line;
        QVERIFY(line.open(simulator.portName()));
        line.send(request);
        QTRY_COMPARE(line.frames().size(), 1);
        const QString got = QString::fromUtf8(line.frames().first().mid(1));

        // \A anchors at the start: the command word with its space, then the number.
        static const QRegularExpression numbered(QStringLiteral("\\A([A-Za-z]+ )(\\d+)"));
        const int other = numbered.match(got).captured(2).toInt();
        QVERIFY2(std::abs(other - number) == 1, qPrintable(got));
        // That parameter's own answer, or the one asked for under its number.
        const QString own = *twinUnit.answer(QStringLiteral("%1 %2").arg(kind).arg(other));
        // The answer asked for with only its number replaced, e.g. "PAR 15, 1234" becoming "PAR
        // 14, 1234".
        const QString renamed = asked.left(numbered.match(asked).capturedStart(2)) + QString::number(other)
            + asked.mid(numbered.match(asked).capturedEnd(2));
        QVERIFY2(got == own || got == renamed, qPrintable(got));
        // A write goes to the parameter asked, whatever the answer says.
        QCOMPARE(mirrored(mirror), remembered(twinUnit.state()));
        // Only parameters have numbers to mix up.
        line.send(QStringLiteral("TCS"));
        QTRY_COMPARE(line.frames().size(), 2);
        QCOMPARE(line.frames().last(), '\x06' + twinUnit.answer(QStringLiteral("TCS"))->toUtf8());
    }

    // The mirror follows what the unit remembers, from the state it starts
    // with, as soon as the answer to a change is out.
    void mirrorHoldsWhatTheUnitRemembers_data()
    {
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("parameter write") << QStringList{"PAR 14, 1234"};
        QTest::newRow("read-only write") << QStringList{"PAR 24, 5"};
        QTest::newRow("user curve write, teach, delete")
            << QStringList{"DIPC 0,\"Mine\",30000,12000,350,10,400,2,5000,100,60000,65000", "DIPINS 30000",
                           "DIPDEL 100"};
        QTest::newRow("temperature curve") << QStringList{"TCS 0,4,65535,9"};
        QTest::newRow("defaults") << QStringList{"PAR 30, 777", "DEFLT"};
    }

    void mirrorHoldsWhatTheUnitRemembers()
    {
        QFETCH(QStringList, requests);
        QTemporaryDir dir;
        const QString stateFile = dir.filePath(QStringLiteral("state.json"));
        const QString mirror = dir.filePath(QStringLiteral("mirror.json"));
        SimUnit twinUnit;
        UnitState start = twinUnit.state();
        // The start state differs from the factory in a limit, the cable resistance and the
        // temperature curve, so a mirror that started from the factory would not pass.
        start.set(Par::LowerLimit, 4321);
        start.set(Par::CableResistance, 420);
        start.temperatureCurve = {{0, 3}, {40000, 8}};
        twinUnit.setState(start);
        QString error;
        QVERIFY2(StateFile::save(start, stateFile, &error), qPrintable(error));

        SimProcess simulator;
        QVERIFY(simulator.start({"--state", stateFile, "--mirror", mirror, "--split", "--seed", "10"}));
        // The mirror is written already at start, before any request.
        QCOMPARE(mirrored(mirror), remembered(start));
        RawLine line;
        QVERIFY(line.open(simulator.portName()));
        for (const QString& request : requests) {
            // The twin takes each request first, and every request here must be answered rather
            // than refused.
            QVERIFY(twinUnit.answer(request));
            const int answered = line.frames().size();
            line.send(request);
            // Waits for this request's frame before the mirror is compared.
            QTRY_COMPARE(line.frames().size(), answered + 1);
            QCOMPARE(mirrored(mirror), remembered(twinUnit.state()));
        }
        // Only SAVE writes the state file.
        QCOMPARE(mirrored(stateFile), remembered(start));
    }

    void refusesRatesAboveOneTogether()
    {
        SimProcess simulator;
        // The four rates add up to 1.1 and the start must fail; with the late rate at 0.2 they add
        // up to 1.0 and it succeeds.
        QVERIFY(!simulator.start({"--nak-rate", "0.3", "--digit-rate", "0.3", "--late-rate", "0.3",
                                  "--other-number-rate", "0.2"}));
        QVERIFY(simulator.start({"--nak-rate", "0.3", "--digit-rate", "0.3", "--late-rate", "0.2",
                                 "--other-number-rate", "0.2"}));
    }
};

QTEST_GUILESS_MAIN(TestSimulatorLink)
#include "tst_simulatorlink.moc"
