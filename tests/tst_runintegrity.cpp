#include "fakeunit.h"
#include "link/command.h"
#include "link/device.h"
#include "openlink.h"
#include "runs/factoryresetrun.h"
#include "runs/identityrun.h"
#include "runs/importsession.h"
#include "runs/parametergetrun.h"
#include "runs/parametersetrun.h"
#include "runs/readrun.h"
#include "runs/saverun.h"
#include "runs/snapshots.h"
#include "runs/snapshotstore.h"
#include "runs/straypolicy.h"
#include "runs/unitreader.h"
#include "runs/writerun.h"
#include "unit/comparison.h"
#include "unit/configuration.h"
#include "unit/configurationfile.h"
#include "unit/parameternumbers.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

// Runs over a line that does everything a poor line or a confused unit does:
// refuses, stays silent, answers late, twice, damaged, for another number,
// leaves bytes behind, goes away. Whatever happens, a run ends exactly once,
// and a run that says ok holds what the unit holds.
namespace {

constexpr int answerTimeoutMs = 30;
// Later than the time-out of every short request.
constexpr int lateMs = 70;
constexpr int filterTime = 8;

// Watches the device: it writes a request only for a line it took in (an
// answer, a NAK, a damaged or a stale line), or once the time-out of the one
// before has passed; never while an answer may still be on its way.
class LineWatch
{
public:
    explicit LineWatch(Device& device)
    {
        since.start();
        QObject::connect(&device, &Device::sigRawDataRead, &device, [this](const QString& line) {
            if (line != QLatin1String("\x06"))
                lineSince = true;
        });
        QObject::connect(&device, &Device::sigRawDataWritten, &device, [this](const QString& request) {
            if (!lineSince && since.elapsed() < answerTimeoutMs * 9 / 10)
                violations.append(QStringLiteral("\"%1\" %2 ms after an unanswered request")
                                      .arg(request.trimmed())
                                      .arg(since.elapsed()));
            lineSince = false;
            since.start();
        });
    }

    QStringList violations;

private:
    QElapsedTimer since;
    bool lineSince = true;
};

// Settings that the episodes set to values of their own.
const QVector<int> settings = {1, 8, 9, 14, 15, 16, 17, 19, 22, 25, 26, 30, 31, 32};

enum class Fault { None, Nak, Silent, Late, Digit, Garbage, Twice, OtherNumber, Vanish };

struct Rates
{
    // Out of 1000 answers.
    int nak = 40;
    int silent = 12;
    int late = 12;
    int digit = 20;
    int garbage = 20;
    int twice = 30;
    int otherNumber = 30;
    int vanish = 1;
};

// One digit of the frame turned into another digit: the line keeps its
// shape and reads as a valid answer.
QByteArray changeDigit(QByteArray frame, QRandomGenerator& random)
{
    QVector<int> digits;
    for (int i = 0; i < frame.size(); ++i) {
        if (frame.at(i) >= '0' && frame.at(i) <= '9')
            digits.append(i);
    }
    if (digits.isEmpty())
        return frame;
    const int at = digits.at(random.bounded(digits.size()));
    frame[at] = char('0' + (frame.at(at) - '0' + 1 + random.bounded(9)) % 10);
    return frame;
}

// One character of the line turned into '?'; `quoted` lets it fall inside
// a quoted text too (a name), where the line still reads as an answer.
QByteArray garble(QByteArray frame, QRandomGenerator& random, bool quoted)
{
    QVector<int> places;
    bool inside = false;
    for (int i = 1; i + 2 < frame.size(); ++i) {
        if (frame.at(i) == '"')
            inside = !inside;
        else if (quoted || !inside)
            places.append(i);
    }
    if (!places.isEmpty())
        frame[places.at(random.bounded(places.size()))] = '?';
    return frame;
}

// The same read for a neighbouring number; empty for other requests.
QString neighbour(const QString& request, QRandomGenerator& random)
{
    static const QRegularExpression read(QStringLiteral("^(PAR|PINFO) (\\d+)$"));
    const QRegularExpressionMatch match = read.match(request);
    if (!match.hasMatch())
        return QString();
    const int number = match.captured(2).toInt();
    const int other = number == 0 || random.bounded(2) == 0 ? number + 1 : number - 1;
    return QStringLiteral("%1 %2").arg(match.captured(1)).arg(other);
}

// The unit's answers, through the faults.
class FaultyLine
{
public:
    FaultyLine(FakeUnit& unit, quint32 seed)
        : unit(unit)
        , random(seed)
    {
    }

    void install()
    {
        unit.setHandler([this](const QString& request) { return answer(request); });
    }

    // A digit changed, a name damaged, or an answer for another number, is
    // what only a confirmed reading can tell.
    bool digitFaults = false;
    Rates rates;
    bool vanished = false;

private:
    QByteArray answer(const QString& request)
    {

        const Fault fault = draw(request);
        switch (fault) {
        case Fault::Silent:
            return QByteArray();
        case Fault::Nak:
            return FakeUnit::nak();
        case Fault::Vanish:
            vanished = true;
            unit.unplug();
            return QByteArray();
        case Fault::Late: {
            const QByteArray frame = unit.modelAnswer(request);
            QTimer::singleShot(lateMs, &unit, [this, frame] {
                if (vanished)
                    return;
                unit.send(frame);
            });
            return QByteArray();
        }
        case Fault::OtherNumber:
            return unit.modelAnswer(neighbour(request, random));
        case Fault::Digit:
            return changeDigit(unit.modelAnswer(request), random);
        case Fault::Garbage:
            return garble(unit.modelAnswer(request), random, digitFaults);
        case Fault::Twice: {
            const QByteArray frame = unit.modelAnswer(request);
            return frame + frame;
        }
        case Fault::None:
            break;
        }
        return unit.modelAnswer(request);
    }

    Fault draw(const QString& request)
    {
        // A silent curve read costs a time-out as long as the curve's
        // longest answer takes at 9600 baud; the short requests show the same.
        const bool longAnswer = request.startsWith(QLatin1String("DIPC"));
        int draw = random.bounded(1000);
        const auto take = [&draw](int rate) { return (draw -= rate) < 0; };
        if (take(rates.nak))
            return Fault::Nak;
        if (take(rates.silent))
            return longAnswer ? Fault::None : Fault::Silent;
        if (take(rates.late))
            return longAnswer ? Fault::None : Fault::Late;
        if (take(rates.digit))
            return digitFaults ? Fault::Digit : Fault::None;
        if (take(rates.garbage))
            return Fault::Garbage;
        if (take(rates.twice))
            return Fault::Twice;
        if (take(rates.otherNumber))
            return digitFaults && !neighbour(request, random).isEmpty() ? Fault::OtherNumber : Fault::None;
        if (take(rates.vanish))
            return Fault::Vanish;
        return Fault::None;
    }


    FakeUnit& unit;
    QRandomGenerator random;

};

bool confirmed(const ParameterInfo& info)
{
    return (info.writable && !Comparison::followsMeasurement(info.number)) || info.number == Par::SerialNumber;
}

// Empty when the reading holds what the unit holds, as far as a confirmed
// reading vouches for it.
QString mismatch(const UnitConfiguration& got, const UnitConfiguration& truth)
{
    if (got.firmware != truth.firmware)
        return QStringLiteral("firmware %1, not %2").arg(got.firmware, truth.firmware);
    if (got.commands != truth.commands)
        return QStringLiteral("lines %1, not %2").arg(got.commands.join(QLatin1Char('|')), truth.commands.join(QLatin1Char('|')));
    if (got.descriptions.size() != truth.descriptions.size()) {
        QStringList missing;
        for (const ParameterInfo& info : truth.descriptions) {
            if (!got.description(info.number))
                missing.append(QString::number(info.number));
        }
        return QStringLiteral("%1 descriptions, not %2 (without %3)")
            .arg(got.descriptions.size())
            .arg(truth.descriptions.size())
            .arg(missing.join(QLatin1Char(',')));
    }
    for (int i = 0; i < truth.descriptions.size(); ++i) {
        const ParameterInfo& a = got.descriptions.at(i);
        const ParameterInfo& b = truth.descriptions.at(i);
        // The descriptions of measured values are read once: their values
        // change anyway, and nothing is compared with them.
        if (a.number != b.number || a.writable != b.writable
            || (confirmed(b) && (a.value != b.value || a.name != b.name || a.minimum != b.minimum
                                 || a.maximum != b.maximum)))
            return QStringLiteral("parameter %1 (%2 = %3 in %4..%5), not %6 (%7 = %8 in %9..%10)")
                .arg(a.number).arg(a.name).arg(a.value).arg(a.minimum).arg(a.maximum)
                .arg(b.number).arg(b.name).arg(b.value).arg(b.minimum).arg(b.maximum);
    }
    return QString();
}

QString exportMismatch(const QString& path, const Configuration& truth)
{
    const std::optional<Configuration> file = ConfigurationFile::read(path);
    if (!file)
        return QStringLiteral("the file cannot be read");
    if (file->commands != truth.commands)
        return QStringLiteral("lines %1").arg(file->commands.join(QLatin1Char('|')));
    if (file->parameters.size() != truth.parameters.size())
        return QStringLiteral("%1 parameters, not %2").arg(file->parameters.size()).arg(truth.parameters.size());
    for (int i = 0; i < truth.parameters.size(); ++i) {
        const Configuration::Parameter& a = file->parameters.at(i);
        const Configuration::Parameter& b = truth.parameters.at(i);
        // Names are informational, and an export reads each only once.
        if (a.number != b.number || a.value != b.value)
            return QStringLiteral("parameter %1 = %2, not %3 = %4").arg(a.number).arg(a.value).arg(b.number).arg(b.value);
    }
    return QString();
}

// A unit with settings and curves of the episode's own.
void randomize(FakeUnit& unit, QRandomGenerator& random)
{
    unit.editState([&random](UnitState& state) {
        for (const int number : settings) {
            SimParameter& parameter = state.parameters[number];
            parameter.value = int(parameter.minimum + qint64(random.generateDouble() * (double(parameter.maximum) - parameter.minimum)));
        }
        state.temperatureCurve.clear();
        for (int i = 0, pairs = 1 + random.bounded(6); i < pairs; ++i)
            state.temperatureCurve.append({i * 10000 + random.bounded(9000), random.bounded(-50, 50)});
    });
    QVector<QPoint> points;
    for (int i = 0, count = 2 + random.bounded(20); i < count; ++i)
        points.append(QPoint(i * 3000 + random.bounded(2000), random.bounded(65536)));
    unit.setUserCurve(random.bounded(100), 300 + random.bounded(1000), points);
}

// The cases found on real lines, each as one unit behaviour.
enum class Found {
    // Answers that come just after the time-out, when the request has gone
    // out again: the second answer arrives while the next request waits.
    LateAnswers,
    // Curve lines that lost a character on the way.
    DamagedCurves,
    // A digit of a setting's value turned into another digit.
    ChangedValue,
    // A digit of a description's number turned into another digit, so that
    // the walk seems to skip numbers.
    ChangedNumber,
    // The user curve answered with another request's answer.
    StrayCurve,
    // Answers sent twice.
    RepeatedAnswers
};

}

Q_DECLARE_METATYPE(Found)

namespace {

// Episodes of the unit: the first few answers to `request` are replaced.
void script(FakeUnit& unit, Found found)
{
    auto count = std::make_shared<QHash<QString, int>>();
    unit.setHandler([&unit, found, count](const QString& request) -> QByteArray {
        const int seen = (*count)[request]++;
        const QByteArray normal = unit.modelAnswer(request);
        switch (found) {
        case Found::LateAnswers:
            if (request.startsWith(QLatin1String("PINFO ")) && request.mid(6).toInt() >= 5
                && request.mid(6).toInt() <= 8) {
                QTimer::singleShot(lateMs, &unit, [&unit, normal] { unit.send(normal); });
                return QByteArray();
            }
            break;
        case Found::DamagedCurves:
            if (seen == 0 && (request == QLatin1String("DIPC 0") || request == QLatin1String("TCS")))
                return QByteArray(normal).replace(normal.lastIndexOf(','), 1, "?");
            break;
        case Found::ChangedValue:
            if (seen == 0 && request == QLatin1String("PINFO 8"))
                return QByteArray(normal).replace(",20\r", ",70\r");
            break;
        case Found::ChangedNumber:
            if (seen == 0 && request == QLatin1String("PINFO 5"))
                return QByteArray(normal).replace("pinfo 5,", "pinfo 8,");
            break;
        case Found::StrayCurve:
            if (seen == 0 && request == QLatin1String("DIPC 0"))
                return unit.modelAnswer(QStringLiteral("VERSN"));
            break;
        case Found::RepeatedAnswers:
            if (seen == 0)
                return normal + normal;
            break;
        }
        return normal;
    });
}

// Answers in place of the unit's own: for each request, the lines it gets
// the first, second, ... time it is asked; an empty line or none leaves the
// unit's own answer.
void replace(FakeUnit& unit, const QVariantMap& answers)
{
    auto asked = std::make_shared<QHash<QString, int>>();
    unit.setHandler([&unit, answers, asked](const QString& request) {
        const QStringList lines = answers.value(request).toStringList();
        const int time = (*asked)[request]++;
        if (time < lines.size() && !lines.at(time).isEmpty())
            return FakeUnit::ok(lines.at(time));
        return unit.modelAnswer(request);
    });
}

// What the unit sends for each request, the first, second, ... time it
// hears it (a retransmission by the link counts): the frames in order, a
// line as an answer, "NAK" as a refusal, "" as the unit's own answer. No
// frames at all is silence; a time not listed is the unit's own answer.
void sendFrames(FakeUnit& unit, const QVariantMap& frames)
{
    auto heard = std::make_shared<QHash<QString, int>>();
    unit.setHandler([&unit, frames, heard](const QString& request) {
        const QVariantList times = frames.value(request).toList();
        const int time = (*heard)[request]++;
        if (time >= times.size())
            return unit.modelAnswer(request);
        QByteArray bytes;
        for (const QString& frame : times.at(time).toStringList()) {
            if (frame.isEmpty())
                bytes += unit.modelAnswer(request);
            else if (frame == QLatin1String("NAK"))
                bytes += FakeUnit::nak();
            else
                bytes += FakeUnit::ok(frame);
        }
        return bytes;
    });
}

}

class TestRunIntegrity : public QObject
{
    Q_OBJECT

private slots:
    void foundCases_data()
    {
        QTest::addColumn<Found>("found");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("late answers, read") << Found::LateAnswers << true;
        QTest::newRow("late answers, export") << Found::LateAnswers << false;
        QTest::newRow("damaged curves, read") << Found::DamagedCurves << true;
        QTest::newRow("damaged curves, export") << Found::DamagedCurves << false;
        QTest::newRow("changed value, read") << Found::ChangedValue << true;
        QTest::newRow("changed number, read") << Found::ChangedNumber << true;
        QTest::newRow("stray curve, read") << Found::StrayCurve << true;
        QTest::newRow("stray curve, export") << Found::StrayCurve << false;
        QTest::newRow("repeated answers, read") << Found::RepeatedAnswers << true;
        QTest::newRow("repeated answers, export") << Found::RepeatedAnswers << false;
    }

    // Each of them once became data that a run reported as ok.
    void foundCases()
    {
        QFETCH(Found, found);
        QFETCH(bool, confirmed);
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> truth = readUnit(device);
        QVERIFY(truth);
        script(unit, found);
        if (confirmed) {
            std::unique_ptr<ReadRun> run(device.readConfiguration());
            QTRY_VERIFY_WITH_TIMEOUT(run->isFinished(), 20000);
            QVERIFY2(run->succeeded(), qPrintable(run->errorString()));
            const QString wrong = mismatch(run->unit(), *truth);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            return;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        QSignalSpy finished(&device, &Device::sigImportExportFinished);
        device.exportConfiguration(path);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.first().at(0).value<Device::TransferResult>(), Device::TransferResult::Succeeded);
        const QString wrong = exportMismatch(path, truth->configuration());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Bytes that an earlier program left unread in the port are not taken
    // for the answers to the first requests: every later answer would be
    // one off.
    void leftoverBytesAreDropped()
    {
        FakeUnit unit;
        QVERIFY(unit.leaveUnread(FakeUnit::ok(QStringLiteral("PAR 3, 2")) + FakeUnit::ok(QStringLiteral("PAR 4, 17"))));
        Device device;
        QVERIFY(unit.open(device));
        QCOMPARE(device.config(), Device::Voltage10);
        const std::optional<UnitConfiguration> read = readUnit(device);
        QVERIFY(read);
        // 0 to 32, the unit's own offsets included.
        QCOMPARE(read->descriptions.size(), 33);
    }

    // A unit that answers a description request with a lower number for
    // ever: the reading gives up after a few tries instead of walking on,
    // and its progress never passes its total.
    void lowerNumberForEver()
    {
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        unit.setHandler([&unit](const QString& request) {
            return unit.modelAnswer(request == QLatin1String("PINFO 12") ? QStringLiteral("PINFO 11") : request);
        });
        std::unique_ptr<ReadRun> run(device.readConfiguration());
        QSignalSpy progress(run.get(), &Run::sigProgress);
        QSignalSpy finished(run.get(), &Run::sigFinished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(run->result(), Device::TransferResult::BadAnswers);
        QVERIFY2(run->errorString().contains(QStringLiteral("PINFO 12")), qPrintable(run->errorString()));
        QCOMPARE(unit.requests().count(QStringLiteral("PINFO 12")), 1 + StrayPolicy::maxStrays);
        QVERIFY(!unit.requests().contains(QStringLiteral("PINFO 13")));
        for (const QList<QVariant>& step : qAsConst(progress))
            QVERIFY(step.at(0).toInt() <= step.at(1).toInt());
    }

    // A line that takes longer on the wire than the time-out is not sent
    // again while the unit is still receiving it: a curve of 64 points is
    // more than a second each way at 9600 baud.
    void longLineWaitsForTheWire()
    {
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        QString curve = QStringLiteral("DIPC 0,\"User Curve\",30000,12000,350,0,500,64");
        for (int i = 0; i < 64; ++i)
            curve += QStringLiteral(",%1,%2").arg(1000 + i * 900).arg(i * 1000);
        unit.setHandler([&unit](const QString& request) {
            const QByteArray answer = unit.modelAnswer(request);
            // As slow as the line: answered long after the floor time-out.
            QTimer::singleShot(answerTimeoutMs * 10, &unit, [&unit, answer] { unit.send(answer); });
            return QByteArray();
        });
        Configuration configuration;
        configuration.commands.append(curve);
        std::unique_ptr<WriteRun> run(device.writeConfiguration(configuration));
        QSignalSpy finished(run.get(), &Run::sigFinished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(run->result(), Device::TransferResult::Succeeded);
        QCOMPARE(run->linesWritten(), 1);
        QCOMPARE(unit.requests(), QStringList{curve});
    }

    // Every run reports to whoever started it: a second run while one is
    // under way ends as not started and takes nothing of the first, and an
    // import session started then ends too instead of waiting for the next.
    void runsBelongToTheirCaller()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        std::unique_ptr<ReadRun> first(device.readConfiguration());
        std::unique_ptr<ReadRun> second(device.readConfiguration());
        QSignalSpy firstEnd(first.get(), &Run::sigFinished);
        QSignalSpy secondEnd(second.get(), &Run::sigFinished);
        QVERIFY(!second->isFinished());
        QVERIFY(secondEnd.wait(5000));
        QCOMPARE(second->result(), Device::TransferResult::NotStarted);
        QVERIFY(second->unit().descriptions.isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<ulvaris><parameters><parameter><number>8</number><value>30</value></parameter></parameters>"
                   "<commands><command>TCS 0,0</command></commands></ulvaris>");
        file.close();
        ImportSession session(&device, nullptr);
        QSignalSpy sessionEnd(&session, &ImportSession::sigFinished);
        QVERIFY(session.start(path));
        QTRY_COMPARE(sessionEnd.count(), 1);
        QCOMPARE(sessionEnd.first().at(0).value<Device::TransferResult>(), Device::TransferResult::NotStarted);

        QVERIFY(firstEnd.wait(10000));
        QVERIFY(first->succeeded());
        QCOMPARE(first->unit().descriptions.size(), 33);
        QCOMPARE(secondEnd.count(), 1);
        QCOMPARE(sessionEnd.count(), 1);
        QCOMPARE(firstEnd.count(), 1);
    }

    // A run's commands go with it, also when its owner deletes it while one
    // of them waits for the unit's answer: runs leave nothing behind in the
    // device, and the link goes on with the next request.
    void runsLeaveNoCommandsBehind()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        const int commands = device.findChildren<Command*>().size();
        {
            std::unique_ptr<ReadRun> run(device.readConfiguration());
            QSignalSpy finished(run.get(), &Run::sigFinished);
            QVERIFY(finished.wait(10000));
            QVERIFY(run->succeeded());
        }
        {
            Configuration configuration;
            configuration.parameters.append({8, QString(), 30});
            std::unique_ptr<WriteRun> run(device.writeConfiguration(configuration));
            QCOMPARE(device.queueLength(), 1);
        }
        std::unique_ptr<ReadRun> next(device.readConfiguration());
        QSignalSpy finished(next.get(), &Run::sigFinished);
        QVERIFY(finished.wait(10000));
        QVERIFY(next->succeeded());
        QCOMPARE(unit.requests().filter(QStringLiteral("PAR 8, 30")).size(), 1);
        next.reset();
        QTRY_COMPARE(device.findChildren<Command*>().size(), commands);
    }

    // get reads each value until two readings agree and never asks the same
    // twice in a row, so that an answer sent twice cannot confirm itself;
    // a value once confirmed stays, whatever a later reading between two of
    // another number says.
    void getReadsEachValueApart_data()
    {
        QTest::addColumn<QVector<int>>("numbers");
        QTest::addColumn<QVariantMap>("answers");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("error");
        const QString version = QStringLiteral("VERSN");
        const QString par8 = QStringLiteral("PAR 8");
        const QString par9 = QStringLiteral("PAR 9");
        QTest::newRow("a number asked twice")
            << QVector<int>{8, 8} << QVariantMap()
            << QStringList{version, par8, version, par8, QStringLiteral("PINFO 8")} << QStringList{QStringLiteral("8=20")}
            << QString();
        QTest::newRow("a reading that differs")
            << QVector<int>{8} << QVariantMap{{par8, QStringList{QString(), QStringLiteral("PAR 8, 70")}}}
            << QStringList{version, par8, version, par8, version, par8, QStringLiteral("PINFO 8")}
            << QStringList{QStringLiteral("8=20")} << QString();
        QTest::newRow("a confirmed value read differently later")
            << QVector<int>{8, 9}
            << QVariantMap{{par8, QStringList{QString(), QStringLiteral("PAR 8, 70")}},
                           {par9, QStringList{QString(), QString(), QStringLiteral("PAR 9, 5")}}}
            << QStringList{version, par8, par9, par8, par9, par8, par9, QStringLiteral("PINFO 8"), QStringLiteral("PINFO 9")}
            << QStringList{QStringLiteral("8=20"), QStringLiteral("9=4")} << QString();
        QStringList disagreeing;
        QStringList values;
        QStringList requests;
        for (int i = 0; i < StrayPolicy::maxReadings; ++i) {
            disagreeing << QStringLiteral("PAR 8, %1").arg(21 + i);
            values << QString::number(21 + i);
            requests << version << par8;
        }
        QTest::newRow("readings that never agree")
            << QVector<int>{8} << QVariantMap{{par8, disagreeing}} << requests << QStringList()
            << QStringLiteral("parameter 8 read differently each time: %1").arg(values.join(QStringLiteral(", ")));
    }

    void getReadsEachValueApart()
    {
        QFETCH(QVector<int>, numbers);
        QFETCH(QVariantMap, answers);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, values);
        QFETCH(QString, error);
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        replace(unit, answers);

        ParameterGetRun run(&device, numbers);
        QSignalSpy finished(&run, &Run::sigFinished);
        run.start();
        QVERIFY(finished.wait(10000));

        QCOMPARE(unit.requests(), requests);
        QCOMPARE(run.errorString(), error);
        if (!error.isEmpty()) {
            QCOMPARE(run.result(), Device::TransferResult::BadAnswers);
            return;
        }
        QVERIFY(run.succeeded());
        QCOMPARE(run.firmware(), QStringLiteral("2.4"));
        QStringList read;
        for (const int number : numbers) {
            const QString value = QStringLiteral("%1=%2").arg(number).arg(run.value(number));
            if (!read.contains(value))
                read << value;
            QVERIFY(run.description(number));
        }
        QCOMPARE(read, values);
    }

    // The identity (firmware, serial number, configured sensor, output) is
    // confirmed as the whole reading confirms it: two readings alike, three
    // once two differed and always for the version; the same request never
    // twice in a row. Neither a damaged nor a late answer names the unit,
    // and what it names gives the snapshot store the key of the whole
    // reading.
    void identityIsConfirmed_data()
    {
        QTest::addColumn<bool>("withOutput");
        QTest::addColumn<QVariantMap>("frames");
        // The run's requests in order; empty where the line's timing
        // decides them (retransmissions, strays asked again).
        QTest::addColumn<QStringList>("requests");
        // "" for the unit's own; "-" for none.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("error");
        const QString version = QStringLiteral("VERSN");
        const QString par0 = QStringLiteral("PAR 0");
        const QString par2 = QStringLiteral("PAR 2");
        const QString par3 = QStringLiteral("PAR 3");
        const auto once = [](const QStringList& frames) { return QVariantList{QVariant(frames)}; };
        const QVariant own = QStringList{QString()};
        const QVariant silent = QStringList{};

        QTest::newRow("plain") << false << QVariantMap()
                               << QStringList{version, par0, par2, version, par0, par2, version} << QString()
                               << QString() << QString();
        QTest::newRow("with the output configuration")
            << true << QVariantMap()
            << QStringList{version, par0, par2, par3, version, par0, par2, par3, version} << QString() << QString()
            << QString();
        // Two alike after one that differed could be the same damage twice:
        // it takes three alike, with the version between the last two.
        QTest::newRow("a garbled serial number that differs once")
            << false << QVariantMap{{par0, QVariantList{own, QStringList{QStringLiteral("PAR 0, 24011781")}}}}
            << QStringList{version, par0, par2, version, par0, par2, version, par0, version, par0} << QString()
            << QString() << QString();
        QTest::newRow("the same damage twice")
            << false
            << QVariantMap{{par0, QVariantList{own, QStringList{QStringLiteral("PAR 0, 7")},
                                               QStringList{QStringLiteral("PAR 0, 7")}}}}
            << QStringList{version, par0, par2, version, par0, par2, version, par0, version, par0, version, par0}
            << QString() << QString() << QString();
        QTest::newRow("a firmware version garbled once")
            << false << QVariantMap{{version, QVariantList{own, QStringList{QStringLiteral("VERSN \"2.9\"")}}}}
            << QStringList{version, par0, par2, version, par0, par2, version, par0, version} << QString() << QString()
            << QString();
        // The first request of each goes unanswered, and the link sends it
        // again; its answer comes late, in front of the answer to a later
        // request.
        QTest::newRow("a late answer about another number")
            << false
            << QVariantMap{{par0, QVariantList{silent}},
                           {par2, once({QStringLiteral("PAR 0, 99"), QString()})}}
            << QStringList() << QString() << QString() << QString();
        QTest::newRow("a late version")
            << false
            << QVariantMap{{version, QVariantList{silent}},
                           {par0, once({QStringLiteral("VERSN \"9.9\""), QString()})}}
            << QStringList() << QString() << QString() << QString();
        // Late in front of the answer to the next reading of the same
        // number, it reads as that answer: one that differs, which takes
        // three alike.
        QTest::newRow("a late answer about the same number")
            << false
            << QVariantMap{{par0, QVariantList{silent, own, QStringList{QStringLiteral("PAR 0, 99"), QString()}}}}
            << QStringList() << QString() << QString() << QString();
        // A number the unit refuses is one it does not have.
        QVariantList refusals;
        for (int i = 0; i < 10; ++i)
            refusals.append(QStringList{QStringLiteral("NAK")});
        QTest::newRow("no configured sensor")
            << false << QVariantMap{{par2, refusals}} << QStringList() << QString() << QStringLiteral("-")
            << QString();
        QTest::newRow("a refused version")
            << false << QVariantMap{{version, refusals}} << QStringList() << QString() << QString()
            << QStringLiteral("the unit refused \"VERSN\"");
        QVariantList disagreeing;
        QStringList values;
        for (int i = 0; i < StrayPolicy::maxReadings; ++i) {
            disagreeing.append(QStringList{QStringLiteral("PAR 0, %1").arg(100 + i)});
            values.append(QString::number(100 + i));
        }
        QTest::newRow("serial numbers that never agree")
            << false << QVariantMap{{par0, disagreeing}} << QStringList() << QString() << QString()
            << QStringLiteral("parameter 0 read differently each time: %1").arg(values.join(QStringLiteral(", ")));
    }

    void identityIsConfirmed()
    {
        QFETCH(bool, withOutput);
        QFETCH(QVariantMap, frames);
        QFETCH(QStringList, requests);
        QFETCH(QString, serial);
        QFETCH(QString, sensor);
        QFETCH(QString, error);
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        // The unit as the whole confirmed reading names it.
        std::unique_ptr<ReadRun> reading(device.readConfiguration());
        QTRY_VERIFY_WITH_TIMEOUT(reading->isFinished(), 20000);
        QVERIFY(reading->succeeded());
        const UnitConfiguration whole = reading->unit();
        unit.clearRequests();
        sendFrames(unit, frames);

        IdentityRun run(&device, withOutput);
        QSignalSpy finished(&run, &Run::sigFinished);
        run.start();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.count(), 1);

        if (!requests.isEmpty())
            QCOMPARE(unit.requests(), requests);
        QCOMPARE(run.errorString(), error);
        if (!error.isEmpty()) {
            QVERIFY(!run.succeeded());
            return;
        }
        QVERIFY(run.succeeded());
        const UnitConfiguration identity = run.unit();
        QCOMPARE(run.firmware(), whole.firmware);
        QCOMPARE(identity.firmware, whole.firmware);
        QCOMPARE(identity.serialNumber(), serial.isEmpty() ? whole.serialNumber() : serial);
        QCOMPARE(SnapshotStore::unitKey(identity), SnapshotStore::unitKey(whole));
        const ParameterInfo* configured = identity.description(Par::ConfiguredSensor);
        if (sensor == QLatin1String("-")) {
            QVERIFY(!configured);
            QVERIFY(!run.value(Par::ConfiguredSensor));
        } else {
            QVERIFY(configured);
            QCOMPARE(configured->value, whole.description(Par::ConfiguredSensor)->value);
            QCOMPARE(run.value(Par::ConfiguredSensor), std::optional<int>(configured->value));
        }
        const ParameterInfo* output = identity.description(Par::OutputConfig);
        QCOMPARE(bool(output), withOutput);
        if (output)
            QCOMPARE(output->value, whole.description(Par::OutputConfig)->value);
    }

    // The unit answers a write with the value now in force. An answer about
    // another number says nothing of the write, which goes out again; a
    // value other than the one written is a difference, and the writes go
    // on.
    void setRecordsWhatTheUnitHolds_data()
    {
        QTest::addColumn<QString>("firstAnswer");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<Device::TransferResult>("result");
        QTest::addColumn<QString>("error");
        const QString write8 = QStringLiteral("PAR 8, 123");
        const QString write9 = QStringLiteral("PAR 9, 64");
        QTest::newRow("an answer about another number")
            << QStringLiteral("PAR 9, 4") << QStringList{write8, write8, write9}
            << QStringList{QStringLiteral("8=123"), QStringLiteral("9=64")} << Device::TransferResult::Succeeded
            << QString();
        QTest::newRow("another value in force")
            << QStringLiteral("PAR 8, 100") << QStringList{write8, write9}
            << QStringList{QStringLiteral("8=100"), QStringLiteral("9=64")} << Device::TransferResult::Differs
            << QStringLiteral("parameter 8: wrote 123, the unit holds 100");
    }

    void setRecordsWhatTheUnitHolds()
    {
        QFETCH(QString, firstAnswer);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, held);
        QFETCH(Device::TransferResult, result);
        QFETCH(QString, error);
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> before = readUnit(device);
        QVERIFY(before);
        unit.clearRequests();
        replace(unit, QVariantMap{{requests.first(), QStringList{firstAnswer}}});

        ParameterSetRun run(&device, *before, {{8, 123}, {9, 64}});
        QSignalSpy finished(&run, &Run::sigFinished);
        run.start();
        QVERIFY(finished.wait(10000));

        QCOMPARE(run.result(), result);
        QCOMPARE(run.errorString(), error);
        QCOMPARE(unit.requests(), requests);
        QStringList rows;
        for (const ParameterSetRun::Row& row : run.rows())
            rows << QStringLiteral("%1=%2").arg(row.number).arg(row.held);
        QCOMPARE(rows, held);
        if (result == Device::TransferResult::Succeeded)
            QCOMPARE(unit.state().value(8), 123);
    }

    // The unit as read is kept before the reset goes out; when it cannot be
    // kept, the reset is never sent.
    void resetKeepsItsSnapshotFirst()
    {
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        const std::optional<UnitConfiguration> before = readUnit(device);
        QVERIFY(before);
        unit.clearRequests();
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // A store whose folder would go under a file.
        Snapshots blocked(&device, SnapshotStore(dir.filePath(QStringLiteral("file/snapshots"))));
        FactoryResetRun refused(&device, *before, &blocked);
        QSignalSpy refusedEnd(&refused, &Run::sigFinished);
        refused.start();
        QVERIFY(refusedEnd.wait(5000));
        QCOMPARE(refused.result(), Device::TransferResult::FileError);
        QVERIFY2(refused.errorString().startsWith(blocked.failureText(QString()).trimmed()),
                 qPrintable(refused.errorString()));
        QVERIFY(refused.snapshotPath().isEmpty());

        Snapshots snapshots(&device, SnapshotStore(dir.filePath(QStringLiteral("snapshots"))));
        const QDir folder(snapshots.store().folder(SnapshotStore::unitKey(*before)));
        int keptBeforeReset = -1;
        connect(&unit, &FakeUnit::requestReceived, this, [&](const QString& request) {
            if (request == QLatin1String("DEFLT"))
                keptBeforeReset = folder.entryList(QDir::Files).size();
        });
        FactoryResetRun reset(&device, *before, &snapshots);
        QSignalSpy resetEnd(&reset, &Run::sigFinished);
        reset.start();
        QVERIFY(resetEnd.wait(5000));
        QVERIFY2(reset.succeeded(), qPrintable(reset.errorString()));
        // The refused run sent nothing: the reset is the first request the
        // unit heard.
        QCOMPARE(unit.requests(), QStringList{QStringLiteral("DEFLT")});
        QCOMPARE(keptBeforeReset, 1);
        QVERIFY(QFile::exists(reset.snapshotPath()));
        QCOMPARE(resetEnd.count(), 1);
        QCOMPARE(refusedEnd.count(), 1);
    }

    // An owner may delete its run as it learns the end, also inside the
    // link's own signals (a refusal, a request given up): nothing of the run
    // stays behind in the device, and an import session's message, which
    // follows its end, is not sent from a session that is gone.
    void ownerDeletesTheRunAtItsEnd_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("not answered") << false;
    }

    void ownerDeletesTheRunAtItsEnd()
    {
        QFETCH(bool, refused);
        FakeUnit unit;
        Device device;
        device.setTimeoutInterval(answerTimeoutMs);
        QVERIFY(unit.open(device));
        const int commands = device.findChildren<Command*>().size();
        refused ? unit.refuse(QStringLiteral("SAVE 1")) : unit.ignore(QStringLiteral("SAVE 1"));
        auto* save = new SaveRun(&device);
        bool saveEnded = false;
        connect(save, &Run::sigFinished, this, [&saveEnded, save] {
            saveEnded = true;
            delete save;
        });
        save->start();
        QTRY_VERIFY(saveEnded);
        QTRY_COMPARE(device.findChildren<Command*>().size(), commands);

        if (!device.isOpen())
            QVERIFY(unit.open(device));
        refused ? unit.refuse(QStringLiteral("VERSN")) : unit.ignore(QStringLiteral("VERSN"));
        Configuration wanted;
        wanted.parameters.append({8, QString(), 30});
        auto* session = new ImportSession(&device, nullptr);
        bool sessionEnded = false;
        connect(session, &Run::sigFinished, this, [&sessionEnded, session] {
            sessionEnded = true;
            delete session;
        });
        QVERIFY(session->start(wanted));
        QTRY_VERIFY(sessionEnded);
        QTRY_COMPARE(device.findChildren<Command*>().size(), commands);
        QVERIFY(!unit.requests().contains(QStringLiteral("PAR 8, 30")));
    }

    void initTestCase()
    {
        // Every answer put aside is logged; here there are thousands.
        if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
            QLoggingCategory::setFilterRules(QStringLiteral("ulvaris.*.warning=false"));
    }

    // Set ULVARIS_SEED to try other lines.
    void randomRuns()
    {
        const quint32 base = qEnvironmentVariableIsSet("ULVARIS_SEED") ? qgetenv("ULVARIS_SEED").toUInt() : 20261213u;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int runs = 0;
        int okRuns = 0;
        QMap<QString, int> failures;
        for (quint32 episode = 0; episode < 20; ++episode) {
            const quint32 seed = base + episode;
            const QByteArray where = QStringLiteral("seed %1").arg(seed).toUtf8();
            QRandomGenerator random(seed);

            FakeUnit unit;
            QVERIFY2(unit.isValid(), where);
            randomize(unit, random);
            // An earlier program's answer, still unread: a configuration
            // that the unit does not have.
            if (random.bounded(2) == 0)
                QVERIFY2(unit.leaveUnread(FakeUnit::ok(QStringLiteral("PAR 3, 2")) + "\x06PINFO 4,\"Sw"), where);
            Device device;
            device.setTimeoutInterval(answerTimeoutMs);
            QVERIFY2(unit.open(device), where);
            QVERIFY2(device.config() == Device::Voltage10, where);
            const std::optional<UnitConfiguration> truth = readUnit(device);
            QVERIFY2(truth, where);

            FaultyLine line(unit, seed);
            line.install();
            LineWatch watch(device);


            // As the window does: a request given up closes the link; the
            // next run opens it again.
            QObject::connect(&device, &Device::sigTimeout, &device, [&device] {
                QTimer::singleShot(0, &device, [&device] { device.close(); });
            });

            std::vector<std::unique_ptr<QSignalSpy>> ends;
            std::vector<std::unique_ptr<ReadRun>> reads;
            QSignalSpy exportEnds(&device, &Device::sigImportExportFinished);
            int exports = 0;
            for (int i = 0; i < 4 && !line.vanished; ++i) {
                if (!device.isOpen() && !device.open(unit.portName()))
                    break;
                ++runs;
                const int kind = random.bounded(6);
                if (kind < 2) {
                    // The export of a file: read once, it can tell a stray
                    // or damaged line but not a digit changed into
                    // another; confirmed, as the window's Export does, it
                    // can.
                    const bool confirmed = kind == 1;
                    line.digitFaults = confirmed;
                    const QString path = dir.filePath(QStringLiteral("export-%1-%2.xml").arg(seed).arg(i));
                    device.exportConfiguration(path, confirmed ? Device::Reading::Confirmed : Device::Reading::Once);
                    ++exports;
                    QTRY_VERIFY2_WITH_TIMEOUT(exportEnds.count() >= exports, where, 60000);
                    if (exportEnds.last().at(0).value<Device::TransferResult>() == Device::TransferResult::Succeeded) {
                        ++okRuns;
                        const QString wrong = exportMismatch(path, truth->configuration());
                        QVERIFY2(wrong.isEmpty(), where + ": export " + wrong.toUtf8());
                    }
                    continue;
                }
                line.digitFaults = true;
                reads.emplace_back(device.readConfiguration());
                ReadRun* run = reads.back().get();
                ends.push_back(std::make_unique<QSignalSpy>(run, &Run::sigFinished));
                QTRY_VERIFY2_WITH_TIMEOUT(run->isFinished(), where, 60000);
                if (!run->succeeded()) {
                    QVERIFY2(!run->errorString().isEmpty(), where);
                    failures[run->errorString()] += 1;
                    continue;
                }
                ++okRuns;
                const QString wrong = mismatch(run->unit(), *truth);
                QVERIFY2(wrong.isEmpty(), where + ": read " + wrong.toUtf8());
                // A verify on top: no difference from the unit itself, and
                // the one value changed in a file shows.
                QVERIFY2(Comparison::between(run->unit(), truth->configuration()).differenceCount() == 0, where);
                Configuration changed = truth->configuration();
                for (Configuration::Parameter& parameter : changed.parameters) {
                    if (parameter.number == filterTime)
                        parameter.value = parameter.value == 0 ? 1 : parameter.value - 1;
                }
                QVERIFY2(Comparison::between(run->unit(), changed).differenceCount() == 1, where);
            }
            // Ended once each, also after everything that came after them.
            for (const auto& end : ends)
                QVERIFY2(end->count() == 1, where);
            QVERIFY2(exportEnds.count() == exports, where);
            QVERIFY2(watch.violations.isEmpty(), where + ": " + watch.violations.join(QLatin1String("; ")).toUtf8());
        }
        qInfo("%d runs, %d reported ok", runs, okRuns);
        for (auto it = failures.cbegin(); it != failures.cend(); ++it)
            qInfo("%d failed: %s", it.value(), qPrintable(it.key()));
        QVERIFY(okRuns > runs / 2);
    }
};

QTEST_MAIN(TestRunIntegrity)
#include "tst_runintegrity.moc"
