/*
 * Checks each unit command class against a scripted FakeUnit opened on a Device: the exact bytes
 * each request puts on the wire, and which answer lines each command accepts and how it turns them
 * into signal arguments. makeProbe builds a command of a named kind, hooks its result signal to
 * append text to a shared list, and pairs it with a sentinel answer that the command is sure to
 * accept. The answers check queues the line under test and then the sentinel, so a rejected line
 * shows up as the sentinel's result plus a repeated request. The remaining checks follow
 * CmdCurve's sequencing: a superseded teach request, and the CINFO-then-DIPC order of a curve
 * read.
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
#include "fakeunit.h"
#include "link/device.h"
#include "unit/parameterinfo.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Request = std::function<void(Device&)>;
// Lets a std::function travel through QTest data columns and QFETCH, which only carry registered
// meta types.
Q_DECLARE_METATYPE(Request)

namespace {

// One command of each kind, its results written as text into `results`, and
// an answer it is sure to take.
struct Probe
{
    // Sends the command's request; the closure holds the command built by makeProbe.
    std::function<void()> request;
    // An answer line the command accepts; answers() queues it right after the line under test, so
    // a rejected line still ends in exactly one result.
    QString sentinel;
    // Text the recording closure produces for the sentinel, compared instead of the row's result
    // when the tested line is not taken.
    QString sentinelResult;
};

// Kinds not matched below fall through to CmdAny; every result is appended by reference to the
// caller's list.
Probe makeProbe(const QString& kind, Device& device, QStringList& results)
{
    // Every probe records through this one closure, so each delivered answer becomes a single
    // string in the caller's list.
    auto record = [&results](const QString& text) { results << text; };
    if (kind == QLatin1String("PAR")) {
        auto* command = new CmdPar(&device);
        QObject::connect(command, &CmdPar::sigParRead, command, [record](int number, int value) {
            record(QStringLiteral("%1 %2").arg(number).arg(value));
        });
        // The sentinel names parameter 99 though 3 was read; the row expectations show that an
        // answer's number need not match the request.
        return {[command] { command->read(3); }, QStringLiteral("PAR 99, 99"), QStringLiteral("99 99")};
    }
    if (kind == QLatin1String("PINFO count")) {
        auto* command = new CmdParCount(&device);
        QObject::connect(command, &CmdParCount::sigParCountRead, command,
                         [record](int count) { record(QString::number(count)); });
        return {[command] { command->read(); }, QStringLiteral("PINFO 99"), QStringLiteral("99")};
    }
    if (kind == QLatin1String("PINFO")) {
        auto* command = new CmdPinfo(&device);
        QObject::connect(command, &CmdPinfo::sigPinfoRead, command, [record](ParameterInfo& info) {
            record(QStringLiteral("%1 '%2' %3 %4 %5 %6")
                       .arg(info.number)
                       .arg(info.name)
                       .arg(info.writable ? QStringLiteral("RW") : QStringLiteral("R"))
                       .arg(info.minimum)
                       .arg(info.maximum)
                       .arg(info.value));
        });
        // Fields print as number, quoted name, RW or R, minimum, maximum, value, so this sentinel
        // yields "99 's' R 0 0 0".
        return {[command] { command->read(8); }, QStringLiteral("PINFO 99,\"s\",\"R\",0,0,0"),
                QStringLiteral("99 's' R 0 0 0")};
    }
    if (kind == QLatin1String("CINFO count")) {
        auto* command = new CmdCinfoCount(&device);
        QObject::connect(command, &CmdCinfoCount::sigCinfoCountRead, command,
                         [record](int count) { record(QString::number(count)); });
        return {[command] { command->read(); }, QStringLiteral("CINFO 99"), QStringLiteral("99")};
    }
    if (kind == QLatin1String("CINFO")) {
        auto* command = new CmdCinfo(&device);
        QObject::connect(command, &CmdCinfo::sigCinfoRead, command,
                         [record](const QString& name, int length) {
                             record(QStringLiteral("'%1' %2").arg(name).arg(length));
                         });
        return {[command] { command->read(2); }, QStringLiteral("CINFO 9,\"s\",99"), QStringLiteral("'s' 99")};
    }
    if (kind == QLatin1String("DIPC")) {
        auto* command = new CmdCurve(&device);
        QObject::connect(command, &CmdCurve::sigCurveRead, command,
                         [record](const QVector<QPoint>& points, const CurveInfo& info) {
                             record(curveText(points, info));
                         });
        // A point answer carries no header, so the recorded text starts with the default-header
        // prefix "- '' 0 3:", then the single pair 99,99 printed as (99,99).
        return {[command] { command->sltTeach(1); }, QStringLiteral("DIPINS 9,99,99"),
                QStringLiteral("- '' 0 3: (99,99)")};
    }
    if (kind == QLatin1String("VERSN")) {
        auto* command = new CmdVersion(&device);
        // The version signal's string is recorded as it is, so the quoted "s" comes back as s.
        QObject::connect(command, &CmdVersion::sigVersnRead, command, record);
        return {[command] { command->read(); }, QStringLiteral("VERSN \"s\""), QStringLiteral("s")};
    }
    if (kind == QLatin1String("TCS")) {
        auto* command = new CmdTcs(&device);
        QObject::connect(command, &CmdTcs::sigCurveRead, command,
                         [record](const TemperatureCurve& curve) { record(pointsText(curve)); });
        return {[command] { command->read(); }, QStringLiteral("TCS 99,99"), QStringLiteral("(99,99)")};
    }
    auto* command = new CmdAny(&device);
    QObject::connect(command, &CmdAny::sigResponse, command, record);
    // No sentinel is given because every "any" row in answers_data is taken, so a second answer is
    // never asked for.
    return {[command] { command->send(QStringLiteral("X\n")); }, QString(), QString()};
}

} // namespace

// Every command's request bytes and answer parsing, through the device and a
// scripted unit on a pseudo-terminal.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points QSettings at a test-only location; clearing it keeps settings stored by
        // an earlier run away from the Device.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    void requestBytes_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QByteArray>("wire");

        // Each row builds a fresh command on the device under test and calls one request method;
        // the wire column is the exact byte string the unit must receive, newline included.
        QTest::newRow("PAR read") << Request([](Device& d) { (new CmdPar(&d))->read(3); })
                                  << QByteArray("PAR 3\n");
        // Parameter writes put a comma and a blank before the value, sign kept: write(3, -5) gives
        // "PAR 3, -5".
        QTest::newRow("PAR write negative")
            << Request([](Device& d) { (new CmdPar(&d))->write(3, -5); }) << QByteArray("PAR 3, -5\n");
        QTest::newRow("PINFO count") << Request([](Device& d) { (new CmdParCount(&d))->read(); })
                                     << QByteArray("PINFO\n");
        QTest::newRow("PINFO 0") << Request([](Device& d) { (new CmdPinfo(&d))->read(0); })
                                 << QByteArray("PINFO 0\n");
        QTest::newRow("CINFO count") << Request([](Device& d) { (new CmdCinfoCount(&d))->read(); })
                                     << QByteArray("CINFO\n");
        QTest::newRow("CINFO 4") << Request([](Device& d) { (new CmdCinfo(&d))->read(4); })
                                 << QByteArray("CINFO 4\n");
        // Reading a curve first asks for its name; with the unit silent only that first request is
        // checked here.
        QTest::newRow("DIPC read starts with CINFO")
            << Request([](Device& d) { (new CmdCurve(&d))->sltReadCurve(3); }) << QByteArray("CINFO 3\n");
        QTest::newRow("DIPINS") << Request([](Device& d) { (new CmdCurve(&d))->sltTeach(1234); })
                                << QByteArray("DIPINS 1234\n");
        QTest::newRow("DIPDEL") << Request([](Device& d) { (new CmdCurve(&d))->sltDeletePoint(1234); })
                                << QByteArray("DIPDEL 1234\n");

        CurveInfo sensor;
        sensor.index = 2;
        sensor.valid = true;
        sensor.name = QStringLiteral("Sensor A");
        sensor.current = 32768;
        sensor.sensorResistance = 120;
        sensor.cableResistance = 15;
        sensor.min = 10;
        sensor.max = 310;
        // After the fixed index 0 and the header fields current, sensor resistance, cable
        // resistance, min and max, points go out as a count and then each pair in y,x order:
        // QPoint(10,20) becomes "20,10". The header's own index 2 is not sent.
        QTest::newRow("DIPC write, always curve 0")
            << Request([sensor](Device& d) {
                   (new CmdCurve(&d))->write({QPoint(10, 20), QPoint(30, 40)}, sensor);
               })
            << QByteArray("DIPC 0,\"Sensor A\",32768,120,15,10,310,2,20,10,40,30\n");
        // A default CurveInfo writes as four zeros and a 3, followed by the point count 0.
        QTest::newRow("DIPC write of a default header")
            << Request([](Device& d) { (new CmdCurve(&d))->write({}, CurveInfo()); })
            << QByteArray("DIPC 0,\"\",0,0,0,0,3,0\n");
        CurveInfo marked = sensor;
        marked.name = QStringLiteral("50%2 Zoë");
        // The "%2" in the name must not be treated as an argument placeholder, and the non-ASCII
        // letter goes out as its UTF-8 bytes.
        QTest::newRow("DIPC write keeps the name verbatim")
            << Request([marked](Device& d) { (new CmdCurve(&d))->write({QPoint(-1, 7)}, marked); })
            << QByteArray("DIPC 0,\"50%2 Zo\xc3\xab\",32768,120,15,10,310,1,7,-1\n");

        QTest::newRow("VERSN") << Request([](Device& d) { (new CmdVersion(&d))->read(); })
                               << QByteArray("VERSN\n");
        QTest::newRow("TCS read") << Request([](Device& d) { (new CmdTcs(&d))->read(); })
                                  << QByteArray("TCS\n");
        QTest::newRow("TCS clear") << Request([](Device& d) { (new CmdTcs(&d))->clear(); })
                                   << QByteArray("TCS 0,0\n");
        // Only a leading 0,0 pair survives; later 0,0 pairs are dropped, so five pairs send three.
        QTest::newRow("TCS write skips later empty pairs")
            << Request([](Device& d) {
                   (new CmdTcs(&d))->write({{0, 0}, {1000, 4}, {0, 0}, {2000, -6}, {0, 0}});
               })
            << QByteArray("TCS 0,0,1000,4,2000,-6\n");
        QTest::newRow("TCS write of one empty pair")
            << Request([](Device& d) { (new CmdTcs(&d))->write({{0, 0}}); }) << QByteArray("TCS 0,0\n");
        // With no pairs at all the command sends the bare read request.
        QTest::newRow("TCS write of nothing is a read")
            << Request([](Device& d) { (new CmdTcs(&d))->write({}); }) << QByteArray("TCS\n");
        QTest::newRow("any line") << Request([](Device& d) { (new CmdAny(&d))->send(QStringLiteral("SAVE 1\n")); })
                                  << QByteArray("SAVE 1\n");
    }

    void requestBytes()
    {
        QFETCH(Request, request);
        QFETCH(QByteArray, wire);
        // Each row gets its own unit and device, so nothing queued for one row reaches another.
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // Only the request's own bytes: nothing may follow an answer.
        unit.setSilent(true);

        request(device);
        // Waits until the unit has seen one full request before its bytes are compared.
        QVERIFY(unit.waitForRequests(1));
        QCOMPARE(unit.bytesReceived(), wire);
    }

    // `taken` false: the line is not this command's answer, so the device
    // repeats the request and the next answer is taken instead.
    void answers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("result");

        // Accepted rows: the command must take the line and record exactly the given result.
        auto row = [](const char* name, const char* command, const QString& line, const QString& result) {
            QTest::newRow(name) << QString::fromLatin1(command) << line << true << result;
        };
        // Rejected rows carry an empty result; answers() compares the probe's sentinel result
        // instead.
        auto foreign = [](const char* name, const char* command, const QString& line) {
            QTest::newRow(name) << QString::fromLatin1(command) << line << false << QString();
        };

        row("PAR without blanks", "PAR", "PAR 3,-5", "3 -5");
        row("PAR lower case with blanks", "PAR", "par 3, -5", "3 -5");
        row("PAR without blank after word", "PAR", "Par3, 7", "3 7");
        row("PAR largest", "PAR", "PAR 3, 2147483647", "3 2147483647");
        row("PAR smallest", "PAR", "PAR 3, -2147483648", "3 -2147483648");
        // The rows expect a number outside 32-bit int range to read as 0 rather than reject the
        // line; counts, PINFO fields, DIPC headers and points, and TCS values follow the same rule
        // below.
        row("PAR value beyond 32 bits", "PAR", "PAR 3, 2147483648", "3 0");
        row("PAR number beyond 32 bits", "PAR", "PAR 99999999999, 1", "0 1");
        foreign("PAR without value", "PAR", "PAR 3");
        // The whole line must match: trailing or leading text, a blank before the comma or a
        // doubled blank all make PAR reject it.
        foreign("PAR with trailing text", "PAR", "PAR 3, 5 ");
        foreign("PAR with leading text", "PAR", "xPAR 3, 5");
        foreign("PAR with blank before comma", "PAR", "PAR 3 ,5");
        foreign("PAR with two blanks", "PAR", "PAR  3, 5");
        // A digit of another script is no number the unit sends.
        foreign("PAR with digits of another script", "PAR", QStringLiteral("PAR \u0661\u0664, 5"));

        row("count", "PINFO count", "PINFO 12", "12");
        row("count lower case", "PINFO count", "pinfo 12", "12");
        row("count beyond 32 bits", "PINFO count", "PINFO 4294967296", "0");
        foreign("count without blank", "PINFO count", "PINFO12");
        foreign("count with description", "PINFO count", "PINFO 12,\"x\",\"R\",0,1,0");

        row("description", "PINFO", "PINFO 21,\"Uosc\",\"RW\",0,65535,32768", "21 'Uosc' RW 0 65535 32768");
        // Access counts as writable only for exact upper-case "RW"; "rw", "W" and an empty field
        // all print R, while "WR" rejects the whole line.
        row("description access lower case", "PINFO", "pinfo 21,\"Uosc\",\"rw\",0,65535,32768",
            "21 'Uosc' R 0 65535 32768");
        row("description access R", "PINFO", "PINFO 4,\"a b\",\"R\",-10,10,-3", "4 'a b' R -10 10 -3");
        row("description access W", "PINFO", "PINFO 4,\"\",\"W\",0,1,1", "4 '' R 0 1 1");
        row("description access empty", "PINFO", "PINFO 4,\"x\",\"\",0,1,1", "4 'x' R 0 1 1");
        row("description value beyond 32 bits", "PINFO", "PINFO 4,\"x\",\"RW\",-3000000000,1,3000000000",
            "4 'x' RW 0 1 0");
        // Unlike CINFO below, a PINFO description allows no blank after its commas.
        foreign("description with blanks after commas", "PINFO", "PINFO 4, \"x\", \"RW\", 0, 1, 1");
        foreign("description with quote in name", "PINFO", "PINFO 4,\"x\"y\",\"RW\",0,1,1");
        foreign("description access WR", "PINFO", "PINFO 4,\"x\",\"WR\",0,1,1");
        foreign("description count only", "PINFO", "PINFO 4");

        row("curve count", "CINFO count", "CINFO 4", "4");
        row("curve count lower case, no blank", "CINFO count", "cinfo4", "4");
        foreign("curve count with name", "CINFO count", "CINFO 4,\"x\",3");

        row("curve name", "CINFO", "CINFO 2,\"Sensor A\",17", "'Sensor A' 17");
        // CINFO tolerates blanks after its commas and a negative length.
        row("curve name with blanks", "CINFO", "cinfo 2, \"Sensor A\", -1", "'Sensor A' -1");
        row("curve name empty", "CINFO", "CINFO 2,\"\",0", "'' 0");
        foreign("curve name missing", "CINFO", "CINFO 2");
        foreign("curve name with quote", "CINFO", "CINFO 2,\"A\"B\",3");

        const QString header = QStringLiteral("DIPC 2,\"Sensor A\",32768,120,15,10,310,");
        const QString valid = QStringLiteral("#2 Sensor A 32768 120 15 10 310:");
        row("curve", "DIPC", header + "2,0,0,65535,65535", valid + " (0,0) (65535,65535)");
        // Each DIPC pair arrives as signal then distance and is recorded swapped, so 100,200
        // prints as (200,100).
        row("curve pairs are signal then distance", "DIPC", header + "2,100,200,300,400",
            valid + " (200,100) (400,300)");
        row("curve trailing comma", "DIPC", header + "2,100,200,300,400,", valid + " (200,100) (400,300)");
        // An odd number left at the end of the point list is dropped, leaving only the complete
        // pair.
        row("curve dangling number", "DIPC", header + "3,100,200,300", valid + " (200,100)");
        row("curve without point list", "DIPC", header + "0", valid);
        row("curve blank before point list", "DIPC", header + "1, 100,200", valid + " (200,100)");
        row("curve negative and oversized numbers", "DIPC", header + "2,-5,7,1,99999999999",
            valid + " (7,-5) (0,1)");
        row("curve lower case", "DIPC", "dipc 0,\"User def.\",0,0,0,0,3,0", "#0 User def. 0 0 0 0 3:");
        row("curve header beyond 32 bits", "DIPC", "DIPC 1,\"x\",4294967296,1,2,3,4,0", "#1 x 0 1 2 3 4:");
        // DIPDEL and DIPINS answers carry an index and points but no header, so the default prefix
        // is printed; without the comma after the index the line is rejected.
        row("point deleted", "DIPC", "DIPDEL 3,100,200", "- '' 0 3: (200,100)");
        row("point taught, lower case, dangling", "DIPC", "dipins 0,1,2,3", "- '' 0 3: (2,1)");
        row("point deleted, empty list", "DIPC", "DIPDEL 3,", "- '' 0 3:");
        foreign("point deleted without comma", "DIPC", "DIPDEL 3");
        // A negative header current, a header one field short or a blank after the index each
        // reject the line.
        foreign("curve with negative current", "DIPC", "DIPC 2,\"x\",-1,120,15,10,310,0");
        foreign("curve with short header", "DIPC", "DIPC 2,\"x\",1,2,3,4,5");
        foreign("curve with blank after index", "DIPC", "DIPC 2, \"x\",1,2,3,4,5,0");

        row("version", "VERSN", "VERSN \"2.1b\"", "2.1b");
        row("version lower case", "VERSN", "versn \"2.1b\"", "2.1b");
        row("version empty", "VERSN", "VERSN \"\"", "");
        foreign("version without quotes", "VERSN", "VERSN 2.1b");
        foreign("version with quote inside", "VERSN", "VERSN \"2\"1\"");

        // TCS pairs print in the order received, not swapped as DIPC pairs are.
        row("temperature curve", "TCS", "TCS 0,10,32768,5,65535,-3", "(0,10) (32768,5) (65535,-3)");
        row("temperature curve trailing comma", "TCS", "TCS 0,10,32768,5,65535,-3,",
            "(0,10) (32768,5) (65535,-3)");
        // A blank is allowed only after the comma inside a pair; a blank between pairs rejects the
        // line.
        row("temperature curve blanks inside pairs", "TCS", "tcs 0, 10,32768, 5", "(0,10) (32768,5)");
        row("temperature curve beyond 32 bits", "TCS", "TCS 5000000000,1", "(0,1)");
        // Pairs only by cutting a number in two: one value would be lost.
        foreign("temperature curve with a number cut in two", "TCS", "TCS 1,23,4");
        foreign("temperature curve empty", "TCS", "TCS");
        // Unlike DIPC, a TCS list with a dangling number is rejected rather than trimmed.
        foreign("temperature curve dangling number", "TCS", "TCS 1,2,3");
        foreign("temperature curve blank between pairs", "TCS", "TCS 1,2, 3,4");

        row("any line", "any", "PAR 1, 2", "PAR 1, 2");
        // An empty answer line still reaches CmdAny and is recorded as an empty string.
        row("any empty line", "any", "", "");
    }

    void answers()
    {
        QFETCH(QString, command);
        QFETCH(QString, line);
        QFETCH(bool, taken);
        QFETCH(QString, result);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));

        QStringList results;
        // The command and its recording connection exist before any answer is scripted or any
        // request sent.
        const Probe probe = makeProbe(command, device, results);
        // Answers are used in order: the line under test answers the first request, the sentinel
        // answers a repeated one.
        unit.replyNext(FakeUnit::ok(line));
        unit.replyNext(FakeUnit::ok(probe.sentinel));
        probe.request();
        // Polls with the event loop running until one result has been recorded.
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results.first(), taken ? result : probe.sentinelResult);
        // One request means the line was accepted; two mean the device repeated the request after
        // rejecting it.
        QCOMPARE(unit.requests().size(), taken ? 1 : 2);
    }

    // The base drops an answer that a newer request made stale; the curve
    // command delivers it and only then sends the newer request.
    void curveCommandDeliversEveryAnswer()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // Every request gets a point answer built from its argument: "DIPINS 1" gives "DIPINS
        // 0,1,1", recorded as (1,1); "DIPDEL 3" gives (3,3).
        unit.setHandler([](const QString& request) {
            const QString at = request.section(QLatin1Char(' '), 1);
            return FakeUnit::ok(QStringLiteral("DIPINS 0,%1,%1").arg(at));
        });

        CmdCurve command(&device);
        QStringList events;
        connect(&command, &CmdCurve::sigCurveRead, this,
                [&events](const QVector<QPoint>& points, const CurveInfo& info) {
                    events << QStringLiteral("answer") + curveText(points, info);
                });
        // Logs each request as written, so the event list interleaves requests and answers in the
        // order they happen.
        connect(&device, &Device::sigRawDataWritten, this,
                [&events](const QString& request) { events << request.trimmed(); });

        command.sltTeach(1);
        command.sltTeach(2);
        command.sltDeletePoint(3);
        // Three calls leave one request on the device queue, and the expected events hold no
        // "DIPINS 2": the delete of 3 replaces the teach of 2 while the teach of 1 is outstanding.
        QCOMPARE(device.queueLength(), 1);
        QTRY_COMPARE(events.size(), 4);
        QCOMPARE(events, (QStringList{QStringLiteral("DIPINS 1"), QStringLiteral("answer- '' 0 3: (1,1)"),
                                      QStringLiteral("DIPDEL 3"), QStringLiteral("answer- '' 0 3: (3,3)")}));
        // With both answers delivered the command reports neither a request in flight nor one
        // waiting.
        QVERIFY(!command.isBusy());
        QVERIFY(!command.isPending());
    }

    void readCurveAsksNameThenCurve_data()
    {
        QTest::addColumn<QString>("cinfoAnswer");
        QTest::newRow("name of the curve") << QStringLiteral("CINFO 3,\"Sensor C\",12");
        // What the name answer says does not matter, only that it came.
        QTest::newRow("name of another curve") << QStringLiteral("cinfo 7,\"other\",0");
    }

    void readCurveAsksNameThenCurve()
    {
        QFETCH(QString, cinfoAnswer);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // reply() matches the exact request text, so the second answer is only used if the command
        // goes on to send "DIPC 3".
        unit.reply(QStringLiteral("CINFO 3"), FakeUnit::ok(cinfoAnswer));
        // Header fields 1,2,3,0,100 then one point 5,6, expected below as (6,5) with index 3 and
        // the name taken from this answer.
        unit.reply(QStringLiteral("DIPC 3"), FakeUnit::ok(QStringLiteral("DIPC 3,\"Sensor C\",1,2,3,0,100,1,5,6")));

        CmdCurve command(&device);
        QSignalSpy read(&command, &CmdCurve::sigCurveRead);
        QVERIFY(read.isValid());
        command.sltReadCurve(3);
        QVERIFY(read.wait(3000));
        // Exactly two requests, the name first, then the curve of index 3, even when the name
        // answer speaks of curve 7.
        QCOMPARE(unit.requests(), (QStringList{QStringLiteral("CINFO 3"), QStringLiteral("DIPC 3")}));
        QCOMPARE(curveText(read.at(0).at(0).value<QVector<QPoint>>(), read.at(0).at(1).value<CurveInfo>()),
                 QStringLiteral("#3 Sensor C 1 2 3 0 100: (6,5)"));
    }

    // A second read while the name is still outstanding reads the later curve.
    void readCurveTwiceReadsTheLaterCurve()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setHandler([](const QString& request) {
            const QString index = request.section(QLatin1Char(' '), 1);
            if (request.startsWith(QLatin1String("CINFO")))
                return FakeUnit::ok(QStringLiteral("CINFO %1,\"n\",0").arg(index));
            return FakeUnit::ok(QStringLiteral("DIPC %1,\"n\",0,0,0,0,3,0").arg(index));
        });

        CmdCurve command(&device);
        QSignalSpy read(&command, &CmdCurve::sigCurveRead);
        QVERIFY(read.isValid());
        // The second read is issued before any answer; both CINFO requests go out but only the
        // curve of 4 is fetched and delivered, once.
        command.sltReadCurve(3);
        command.sltReadCurve(4);
        QVERIFY(read.wait(3000));
        QCOMPARE(unit.requests(),
                 (QStringList{QStringLiteral("CINFO 3"), QStringLiteral("CINFO 4"), QStringLiteral("DIPC 4")}));
        QCOMPARE(read.count(), 1);
        // The delivered header comes from the "DIPC 4" answer.
        QCOMPARE(read.at(0).at(1).value<CurveInfo>().index, 4);
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
