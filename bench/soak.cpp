// ulvaris-soak [--requests N | --minutes M] [--seed S]
//
// Runs the device link and the commands against the simulator on a noisy
// line (NAKs, lost requests, corrupted answers, answers in pieces) and checks
// every value that arrives against the simulated unit's factory state.
// Several request streams run at once, so that the queue holds more than
// one command. A give-up is handled as the calibration page does: the link
// is closed and opened again.
//
// Exit status 1 when a wrong value was delivered or a request vanished
// without an answer and without a give-up being reported.

#include "benchsupport.h"
#include "commands/cmdcinfo.h"
#include "commands/cmdcinfocount.h"
#include "commands/cmdcurve.h"
#include "commands/cmdpar.h"
#include "commands/cmdparcount.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdtcs.h"
#include "commands/cmdversion.h"
#include "link/device.h"
#include "simprocess.h"
#include "unit/parameterinfo.h"
#include "unitstate.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

// Settings whose values affect nothing else the soak reads back.
const QVector<int> writableSettings = {1, 8, 9, 14, 15, 16, 17, 18, 19, 22, 25, 26, 30, 31, 32};

// A stream of requests with at most one under way.
struct Lane
{
    explicit Lane(const QString& name)
        : name(name)
    {
    }

    QString name;
    std::function<void()> issue;
    // Set by issue and cleared by answered or reopen; next issues nothing while it is set, which
    // keeps each stream to one request at a time.
    bool outstanding = false;
    // Clock time of the last issue, in milliseconds; watch measures an unanswered request's age
    // from it.
    qint64 sentAtMs = 0;
    // Text of the last request, kept only for the error messages; the lane's send function does
    // the actual sending.
    QString request;
};

class Soak : public QObject
{
    Q_OBJECT

public:
    // A positive `milliseconds` overrides `requests` (see finished). The same seed drives the
    // simulator's faults and the random choice of settings, so a run can be repeated.
    Soak(qint64 requests, qint64 milliseconds, quint32 seed)
        : requestLimit(requests)
        , timeLimitMs(milliseconds)
        , random(seed)
        , seed(seed)
    {
    }

    ~Soak() override { qDeleteAll(lanes); }

    int run();

private:
    void build();
    void issue(Lane& lane, const QString& request, const std::function<void()>& send);
    void answered(Lane& lane);
    void check(Lane& lane, bool correct, const QString& what);
    void next(Lane& lane);
    bool finished() const;
    void reopen();
    void sampleQueue();
    void watch();

    qint64 requestLimit;
    qint64 timeLimitMs;
    QRandomGenerator random;
    quint32 seed;
    // Every value that arrives is checked against this factory state, except settings written
    // during the run, which are checked against `written`.
    const UnitState reference = UnitState::factory();

    Device device;
    SimProcess sim;
    QVector<Lane*> lanes;
    QElapsedTimer clock;

    // The value last confirmed by the unit, per parameter.
    QMap<int, int> written;
    // The settings stream alternates: a write of `writeValue` to `writeNumber`, then, with
    // `readBack` set, a read of the same number.
    int writeNumber = 0;
    int writeValue = 0;
    bool readBack = false;
    // Cycling positions of the three other streams; each issue advances its counter before
    // sending, so the answer handler can still look up what was asked.
    int pinfoNumber = 0;
    int miscStep = 0;
    int curveIndex = 1;

    qint64 requests = 0;
    qint64 delivered = 0;
    qint64 wrong = 0;
    qint64 giveUpsReported = 0;
    qint64 giveUpsUnreported = 0;
    qint64 transmissions = 0;
    int peakQueue = 0;
    // Set once the limit is reached; from then on next starts nothing, and the streams drain their
    // outstanding requests.
    bool stopping = false;
};

int Soak::run()
{
    if (!sim.start({QStringLiteral("--nak-rate"), QStringLiteral("0.1"),
                    QStringLiteral("--drop-rate"), QStringLiteral("0.05"),
                    QStringLiteral("--garbage-rate"), QStringLiteral("0.05"),
                    QStringLiteral("--split"), QStringLiteral("--seed"), QString::number(seed)})) {
        QTextStream(stderr) << "cannot start the simulator (ULVARIS_SIM=" << SimProcess::program() << ")\n";
        return 2;
    }
    build();
    if (!device.open(sim.portName())) {
        QTextStream(stderr) << "cannot open " << sim.portName() << "\n";
        return 2;
    }
    clock.start();
    // Each stream's first request; every later one is started from that stream's answer handler
    // through next.
    for (Lane* lane : qAsConst(lanes))
        next(*lane);

    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, this, &Soak::watch);
    watchdog.start(500);
    // Ends once the limit is reached and every stream has come to rest.
    Bench::spinUntil([this] {
        if (!finished())
            return false;
        stopping = true;
        for (const Lane* lane : qAsConst(lanes)) {
            if (lane->outstanding)
                return false;
        }
        return true;
    }, std::numeric_limits<int>::max());

    QTextStream out(stdout);
    const double seconds = clock.elapsed() / 1000.0;
    out << "fault soak: --nak-rate 0.1 --drop-rate 0.05 --garbage-rate 0.05 --split --seed " << seed << "\n";
    out << Bench::formatRow(QStringLiteral("requests"), QString::number(requests)) << "\n";
    out << Bench::formatRow(QStringLiteral("transmissions (with retransmissions)"), QString::number(transmissions)) << "\n";
    out << Bench::formatRow(QStringLiteral("answers delivered"), QString::number(delivered)) << "\n";
    out << Bench::formatRow(QStringLiteral("wrong values delivered"), QString::number(wrong), QStringLiteral("must be 0")) << "\n";
    out << Bench::formatRow(QStringLiteral("give-ups reported"), QString::number(giveUpsReported)) << "\n";
    out << Bench::formatRow(QStringLiteral("give-ups unreported"), QString::number(giveUpsUnreported), QStringLiteral("must be 0")) << "\n";
    out << Bench::formatRow(QStringLiteral("peak queue length"), QString::number(peakQueue),
                            QStringLiteral("%1 streams").arg(lanes.size())) << "\n";
    out << Bench::formatRow(QStringLiteral("peak memory (VmHWM)"), QStringLiteral("%1 KiB").arg(Bench::peakResidentKiB())) << "\n";
    out << Bench::formatRow(QStringLiteral("elapsed"), QStringLiteral("%1 s").arg(seconds, 0, 'f', 1)) << "\n";
    out.flush();
    sim.stop();
    // Exit status 0 needs no wrong value, no unreported give-up and at least one delivered answer;
    // an empty run fails too.
    return wrong == 0 && giveUpsUnreported == 0 && delivered > 0 ? 0 : 1;
}

void Soak::build()
{
    // Every write on the line counts, retransmissions included, which is why transmissions can
    // exceed requests.
    connect(&device, &Device::sigRawDataWritten, this, [this] {
        ++transmissions;
        sampleQueue();
    });
    // What the calibration page does on a give-up. A refused request (five
    // NAKs in a row) is reported as well; starting afresh is simplest.
    connect(&device, &Device::sigTimeout, this, [this] {
        ++giveUpsReported;
        reopen();
    });
    connect(&device, &Device::sigRefused, this, [this] {
        ++giveUpsReported;
        reopen();
    });

    auto* writer = new CmdPar(&device);
    auto* reader = new CmdPar(&device);
    auto* params = new Lane(QStringLiteral("settings"));
    params->issue = [=] {
        if (!readBack) {
            writeNumber = writableSettings.at(random.bounded(writableSettings.size()));
            const SimParameter& p = reference.parameters.at(writeNumber);
            // The span is computed in 64 bits so that maximum minus minimum plus one cannot
            // overflow; for a range of 0 to 100, bounded(101) yields 0 to 100 inclusive.
            writeValue = p.minimum + int(random.bounded(quint32(qint64(p.maximum) - p.minimum + 1)));
            issue(*params, QStringLiteral("PAR %1, %2").arg(writeNumber).arg(writeValue),
                  [=] { writer->write(writeNumber, writeValue); });
        } else {
            issue(*params, QStringLiteral("PAR %1").arg(writeNumber), [=] { reader->read(writeNumber); });
        }
    };
    connect(writer, &CmdPar::sigParRead, this, [=](int number, int value) {
        answered(*params);
        check(*params, number == writeNumber && value == writeValue,
              QStringLiteral("PAR %1, %2").arg(number).arg(value));
        // The confirmed value is recorded even when the check failed, so the read-back compares
        // with what the unit answered.
        written[number] = value;
        readBack = true;
        next(*params);
    });
    // A separate CmdPar for reading keeps the write's and the read's answers in different
    // handlers.
    connect(reader, &CmdPar::sigParRead, this, [=](int number, int value) {
        answered(*params);
        check(*params, number == writeNumber && value == written.value(writeNumber),
              QStringLiteral("PAR %1, %2").arg(number).arg(value));
        readBack = false;
        next(*params);
    });

    auto* pinfo = new CmdPinfo(&device);
    auto* descriptions = new Lane(QStringLiteral("descriptions"));
    descriptions->issue = [=] {
        // Starting from 0, the first description asked for is 1; after the last parameter the
        // cycle wraps to 0.
        pinfoNumber = (pinfoNumber + 1) % reference.parameters.size();
        issue(*descriptions, QStringLiteral("PINFO %1").arg(pinfoNumber), [=] { pinfo->read(pinfoNumber); });
    };
    connect(pinfo, &CmdPinfo::sigPinfoRead, this, [=](ParameterInfo& info) {
        answered(*descriptions);
        // value() rather than at(), so a number outside the list yields a default parameter and a
        // failed check instead of an assertion.
        const SimParameter& p = reference.parameters.value(pinfoNumber);
        check(*descriptions,
              info.number == pinfoNumber && info.name == p.name && info.writable == p.writable
                  && info.minimum == p.minimum && info.maximum == p.maximum,
              QStringLiteral("pinfo %1,\"%2\"").arg(info.number).arg(info.name));
        next(*descriptions);
    });

    // Whatever else the pages ask for, one after the other.
    auto* version = new CmdVersion(&device);
    auto* cinfo = new CmdCinfo(&device);
    auto* tcs = new CmdTcs(&device);
    auto* parCount = new CmdParCount(&device);
    auto* cinfoCount = new CmdCinfoCount(&device);
    auto* misc = new Lane(QStringLiteral("misc"));
    misc->issue = [=] {
        // From its start at 0, the sequence runs TCS, the parameter count, the curve count, CINFO
        // 0 to 3, then VERSN, and repeats.
        miscStep = (miscStep + 1) % 8;
        switch (miscStep) {
        case 0:
            issue(*misc, QStringLiteral("VERSN"), [=] { version->read(); });
            break;
        case 1:
            issue(*misc, QStringLiteral("TCS"), [=] { tcs->read(); });
            break;
        case 2:
            issue(*misc, QStringLiteral("PINFO"), [=] { parCount->read(); });
            break;
        case 3:
            issue(*misc, QStringLiteral("CINFO"), [=] { cinfoCount->read(); });
            break;
        default:
            issue(*misc, QStringLiteral("CINFO %1").arg(miscStep - 4), [=] { cinfo->read(miscStep - 4); });
            break;
        }
    };
    connect(version, &CmdVersion::sigVersnRead, this, [=](const QString& text) {
        answered(*misc);
        check(*misc, text == QLatin1String("2.4"), text);
        next(*misc);
    });
    connect(tcs, &CmdTcs::sigCurveRead, this, [=](const TemperatureCurve& curve) {
        answered(*misc);
        check(*misc, curve.toVector() == reference.temperatureCurve, QStringLiteral("TCS"));
        next(*misc);
    });
    connect(parCount, &CmdParCount::sigParCountRead, this, [=](int count) {
        answered(*misc);
        check(*misc, count == reference.parameters.size(), QStringLiteral("pinfo %1").arg(count));
        next(*misc);
    });
    connect(cinfoCount, &CmdCinfoCount::sigCinfoCountRead, this, [=](int count) {
        answered(*misc);
        check(*misc, count == reference.curves.size(), QStringLiteral("CINFO %1").arg(count));
        next(*misc);
    });
    connect(cinfo, &CmdCinfo::sigCinfoRead, this, [=](const QString& name, int length) {
        answered(*misc);
        // miscStep has not moved since the request, because next is called only after this check,
        // so miscStep - 4 still names the curve asked for.
        const SimCurve& c = reference.curves.at(miscStep - 4);
        check(*misc, name == c.name && length == c.points.size(), QStringLiteral("CINFO \"%1\",%2").arg(name).arg(length));
        next(*misc);
    });

    // Whole factory curves (CINFO, then DIPC).
    auto* curve = new CmdCurve(&device);
    auto* curves = new Lane(QStringLiteral("curves"));
    curves->issue = [=] {
        // curveIndex runs 2, 3, 1, 2, and so on, so curve 0 is never read whole.
        curveIndex = curveIndex % 3 + 1;
        issue(*curves, QStringLiteral("DIPC %1").arg(curveIndex), [=] { curve->sltReadCurve(curveIndex); });
    };
    connect(curve, &CmdCurve::sigCurveRead, this, [=](const QVector<QPoint>& points, const CurveInfo& info) {
        answered(*curves);
        const SimCurve& c = reference.curves.at(curveIndex);
        check(*curves,
              info.valid && info.index == curveIndex && info.name == c.name && info.current == c.current
                  && info.sensorResistance == c.sensorResistance && info.cableResistance == c.cableResistance
                  && info.min == c.min && info.max == c.max && points == c.points,
              QStringLiteral("DIPC %1,\"%2\"").arg(info.index).arg(info.name));
        next(*curves);
    });

    // A live value, as the calibration page polls it.
    auto* live = new CmdPar(&device);
    auto* distance = new Lane(QStringLiteral("live"));
    distance->issue = [=] {
        // The text is for messages; the request itself reads Par::Distance.
        issue(*distance, QStringLiteral("PAR 24"), [=] { live->read(Par::Distance); });
    };
    connect(live, &CmdPar::sigParRead, this, [=](int number, int value) {
        answered(*distance);
        // A live reading changes on the simulated unit, so only its number and a 16-bit range are
        // checked.
        check(*distance, number == Par::Distance && value >= 0 && value <= 65535,
              QStringLiteral("PAR %1, %2").arg(number).arg(value));
        next(*distance);
    });

    // The order in which run starts the streams.
    lanes = {params, descriptions, misc, curves, distance};
}

// The lane is marked outstanding and stamped before send, so an answer handled from then on finds
// its request waiting; the queue is sampled after send so the new request is counted.
void Soak::issue(Lane& lane, const QString& request, const std::function<void()>& send)
{
    ++requests;
    lane.outstanding = true;
    lane.sentAtMs = clock.elapsed();
    lane.request = request;
    send();
    sampleQueue();
}

void Soak::answered(Lane& lane)
{
    // This also catches an answer to a request that reopen has already written off.
    if (!lane.outstanding) {
        // An answer no request of this stream is waiting for.
        ++wrong;
        QTextStream(stderr) << lane.name << ": answer without a request\n";
        return;
    }
    lane.outstanding = false;
    ++delivered;
    sampleQueue();
}

void Soak::check(Lane& lane, bool correct, const QString& what)
{
    if (correct)
        return;
    ++wrong;
    QTextStream(stderr) << lane.name << ": wrong value for " << lane.request << ": " << what << "\n";
}

// Without --minutes the time limit is 0, and the request count decides.
bool Soak::finished() const
{
    if (timeLimitMs > 0)
        return clock.elapsed() >= timeLimitMs;
    return requests >= requestLimit;
}

void Soak::next(Lane& lane)
{
    // Nothing is issued while a request of this lane is under way, once the soak is stopping or
    // finished, or while the link is closed between a give-up and its reopening.
    if (lane.outstanding || stopping || finished() || !device.isOpen())
        return;
    lane.issue();
}

// Closes and reopens the link after any give-up, reported or found by watch.
void Soak::reopen()
{
    device.close();
    // Requests under way died with the link, and the give-up was reported.
    for (Lane* lane : qAsConst(lanes))
        lane->outstanding = false;
    // The settings stream starts again with a write, since the read-back may have belonged to a
    // request that was lost.
    readBack = false;
    if (!device.open(sim.portName())) {
        QTextStream(stderr) << "cannot reopen " << sim.portName() << "\n";
        // Asks the application to exit with status 2.
        QCoreApplication::exit(2);
        return;
    }
    for (Lane* lane : qAsConst(lanes))
        next(*lane);
}

void Soak::sampleQueue()
{
    peakQueue = qMax(peakQueue, device.queueLength());
}

void Soak::watch()
{
    // A request is given up after five transmissions a second apart, after
    // those queued before it; anything older has been lost unnoticed.
    const qint64 limitMs = 5 * 1000 * (lanes.size() + 2) + 5000;
    bool stalled = false;
    for (Lane* lane : qAsConst(lanes)) {
        if (lane->outstanding && clock.elapsed() - lane->sentAtMs > limitMs) {
            // Counted once for each stalled stream, but the link is reopened only once per check.
            ++giveUpsUnreported;
            stalled = true;
            QTextStream(stderr) << lane->name << ": no answer and no give-up for " << lane->request << "\n";
        }
    }
    if (stalled)
        reopen();
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("requests"), QStringLiteral("Stop after <n> requests (default 200)."), QStringLiteral("n"), QStringLiteral("200")},
        {QStringLiteral("minutes"), QStringLiteral("Run for <m> minutes instead."), QStringLiteral("m")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the line faults (default 7)."), QStringLiteral("n"), QStringLiteral("7")},
    });
    parser.process(app);
    Bench::locateSimulator();

    const qint64 requests = parser.value(QStringLiteral("requests")).toLongLong();
    // Fractions are allowed: 0.5 minutes gives 30000 ms; without the option the value is 0, and
    // the request limit applies.
    const qint64 ms = qint64(parser.value(QStringLiteral("minutes")).toDouble() * 60000.0);
    Soak soak(requests, ms, parser.value(QStringLiteral("seed")).toUInt());
    return soak.run();
}

#include "soak.moc"
