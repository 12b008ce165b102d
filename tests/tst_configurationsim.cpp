/*
 * Checks that a configuration exported from one simulated unit and imported into a second
 * reproduces the first unit's settings and curves. Each Unit pairs a SimProcess with a Device; its
 * helpers send one request, wait up to five seconds for the matching signal, and give an empty
 * result on timeout. Unit a gets its writable parameters changed, its user curve taught and its
 * temperature curve edited, and is then exported to XML. Unit b, checked to differ beforehand,
 * imports that file and must then match a, except for parameters 20 and 27, which keep b's own
 * values. A separate case checks rounding in the temperature table with no simulator at all.
 */
#include "commands/cmdany.h"
#include "commands/cmdcurve.h"
#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdtcs.h"
#include "link/device.h"
#include "models/curve.h"
#include "models/temperaturecurvemodel.h"
#include "openlink.h"
#include "simprocess.h"
#include "unit/parameterinfo.h"

#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

// A configuration carried from one simulated unit to another through the
// program's export and import.
namespace {

// Unit-specific adjustments that stay with the hardware.
bool isUnitSpecific(int number)
{
    // After an import the target must still hold its own values for these two numbers, and the
    // final comparison checks exactly that.
    return number == 20 || number == 27;
}

// A unit on the simulator, with the requests the test needs.
struct Unit
{
    bool start()
    {
        // The link is opened only once the simulator has started, and both steps must succeed.
        return simulator.start() && openAnswered(device, simulator.portName());
    }

    std::optional<ParameterInfo> describe(int number)
    {
        CmdPinfo command(&device);
        std::optional<ParameterInfo> result;
        // The connection ends when command is destroyed at return, so a late answer cannot write
        // into result once it is out of scope.
        QObject::connect(&command, &CmdPinfo::sigPinfoRead, [&result](ParameterInfo& info) { result = info; });
        command.read(number);
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, 5000))
            return std::nullopt;
        return result;
    }

    // Reads and writes are both answered through sigParRead, and its second argument is taken as
    // the value now held; for a write, this is what the unit accepted.
    std::optional<int> exchangePar(const std::function<void(CmdPar&)>& send)
    {
        CmdPar command(&device);
        QSignalSpy read(&command, &CmdPar::sigParRead);
        send(command);
        if (!read.wait(5000))
            return std::nullopt;
        // First emission, second argument.
        return read.at(0).at(1).toInt();
    }

    std::optional<int> read(int number)
    {
        return exchangePar([number](CmdPar& c) { c.read(number); });
    }

    std::optional<int> write(int number, int value)
    {
        return exchangePar([number, value](CmdPar& c) { c.write(number, value); });
    }

    // The unit's answer line to a request, as an export records it.
    QString line(const QString& request)
    {
        CmdAny command(&device);
        QSignalSpy answer(&command, &CmdAny::sigResponse);
        // The request needs its newline terminator, and the raw answer text is returned, or an
        // empty string on timeout.
        command.send(request + QLatin1Char('\n'));
        return answer.wait(5000) ? answer.at(0).at(0).toString() : QString();
    }

    // Starts a run and waits for its end; the messages it showed are kept.
    bool run(const std::function<void()>& start)
    {
        // Clearing first means only this run's messages are compared afterwards.
        messages.clear();
        QMetaObject::Connection recorder = QObject::connect(&device, &Device::sigMessage,
            [this](Device::MessageLevel level, const QString& title, const QString& text) {
                messages.append(QStringLiteral("%1 %2: %3")
                                    .arg(level == Device::MessageLevel::Information ? QStringLiteral("information")
                                                                                    : QStringLiteral("other"),
                                         title, text));
            });
        QSignalSpy running(&device, &Device::sigImportExportRunning);
        QSignalSpy progress(&device, &Device::sigImportExportProgress);
        start();
        // The wait ends after the running signal has fired twice and at least one message has
        // arrived; the limit is 20 seconds, because a run sends many requests.
        const bool ended = QTest::qWaitFor([&] { return running.size() >= 2 && !messages.isEmpty(); }, 20000);
        // Disconnecting keeps later device messages from being appended after the run.
        QObject::disconnect(recorder);
        if (!ended)
            return false;
        lastProgress = progress.isEmpty() ? QVariantList() : progress.last();
        // Succeeds only with exactly two running signals, the first true and the second false.
        return running.size() == 2 && running.at(0).at(0).toBool() && !running.at(1).at(0).toBool();
    }

    // Members are destroyed in reverse order, so device is torn down before simulator.
    SimProcess simulator;
    Device device;
    QStringList messages;
    QVariantList lastProgress;
};

} // namespace

class TestConfigurationSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Starts from empty stored settings, so nothing left by an earlier run affects the link.
        QSettings().clear();
        // The test stops early, showing the program path, if the simulator cannot be run.
        QVERIFY2(QFileInfo(SimProcess::program()).isExecutable(), qPrintable(SimProcess::program()));
    }

    // A value typed into the temperature table, as an editor hands it over.
    void temperatureEditRoundsHalfAwayFromZero_data()
    {
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<int>("cell");
        // Halves round away from zero, e.g. 2.5 gives 3 and -2.5 gives -3, while -3.4 gives -3.
        // Text is converted as a number.
        QTest::newRow("2.5") << QVariant(2.5) << 3;
        QTest::newRow("-2.5") << QVariant(-2.5) << -3;
        QTest::newRow("-3.5") << QVariant(-3.5) << -4;
        QTest::newRow("-3.4") << QVariant(-3.4) << -3;
        QTest::newRow("7.6") << QVariant(7.6) << 8;
        QTest::newRow("integer") << QVariant(-6) << -6;
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << 12;
    }

    void temperatureEditRoundsHalfAwayFromZero()
    {
        QFETCH(QVariant, typed);
        QFETCH(int, cell);
        Device device;
        TemperatureCurveModel temperature(&device);
        QSignalSpy reset(&temperature, &QAbstractItemModel::modelReset);
        QVERIFY(reset.isValid());
        // The TCS answer is fed directly into the command, giving rows (20,5) and (40,-5); a
        // single reset shows the model was rebuilt from it.
        device.findChild<CmdTcs*>()->process(QStringLiteral("TCS 20,5,40,-5"));
        QCOMPARE(reset.size(), 1);
        QVERIFY(temperature.setData(temperature.index(1, 1), typed, Qt::EditRole));
        QCOMPARE(temperature.index(1, 1).data(Qt::EditRole).toInt(), cell);
        // Editing the second column must leave that row's first column at 40.
        QCOMPARE(temperature.index(1, 0).data(Qt::EditRole).toInt(), 40);
    }

    void exportedConfigurationReproducesTheUnit()
    {
        Unit a;
        QVERIFY(a.start());

        // Every setting the export carries gets a value other than its
        // default, and so do the two adjustments it leaves out.
        QMap<int, int> changed;
        // Parameters 0 to 32 are covered, which is 33 numbers.
        for (int number = 0; number <= 32; ++number) {
            const std::optional<ParameterInfo> info = a.describe(number);
            QVERIFY(info);
            // The DAC output is writable, but a measured value outside the
            // DAC test, which is left off.
            if (!info->writable || number == 5 || number == 28)
                continue;
            // Steps one away from the current value, downward when it is already at its maximum,
            // e.g. value 10 with maximum 10 becomes 9.
            const int value = info->value < info->maximum ? info->value + 1 : info->value - 1;
            const std::optional<int> taken = a.write(number, value);
            QVERIFY(taken);
            // The unit must keep exactly the value sent, or the later comparison would test the
            // wrong value.
            QCOMPARE(*taken, value);
            changed[number] = value;
        }
        // A curve other than the factory's default is in use.
        QVERIFY(changed.contains(2));

        // The user curve: a range of its own, then taught point by point.
        Curve user(&a.device);
        QSignalSpy userChanged(&user, &Curve::sigDataChanged);
        // The user curve must start empty, so every point after teaching comes from this test.
        user.read(0);
        QVERIFY(userChanged.wait(5000));
        QVERIFY(user.rawPoints().isEmpty());
        userChanged.clear();
        user.sltSetMax(42.0);
        QVERIFY(userChanged.wait(5000));
        QCOMPARE(user.max(), 42.0);
        // Distances are taught out of order, and each teach waits for its change before the next
        // is sent.
        for (double distance : {30.0, 5.0, 20.0}) {
            userChanged.clear();
            user.teach(distance);
            QVERIFY(userChanged.wait(5000));
        }
        QCOMPARE(user.rawPoints().size(), 3);

        // The temperature curve, edited in its table and saved.
        TemperatureCurveModel temperature(&a.device);
        QSignalSpy temperatureReset(&temperature, &QAbstractItemModel::modelReset);
        temperature.load();
        QVERIFY(temperatureReset.wait(5000));
        // Row 0 gets a new second column, and row 6 gets both columns set.
        temperature.setData(temperature.index(0, 1), 9);
        temperature.setData(temperature.index(6, 0), 60000);
        temperature.setData(temperature.index(6, 1), -4);
        temperatureReset.clear();
        temperature.save();
        QVERIFY(temperatureReset.wait(5000));
        // Reading the value back after save and reload shows the edit reached the unit.
        QCOMPARE(temperature.index(0, 1).data(Qt::EditRole).toInt(), 9);

        // The raw answer lines are kept as the reference that b must reproduce after import.
        const QString userCurve = a.line(QStringLiteral("DIPC 0"));
        const QString temperatureCurve = a.line(QStringLiteral("TCS"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.xml"));
        QVERIFY(a.run([&] { a.device.exportConfiguration(path); }));
        QCOMPARE(a.messages, QStringList{QStringLiteral("information Export: Configuration successfully exported.")});
        // A finished run has every planned request answered.
        QCOMPARE(a.lastProgress.value(0), a.lastProgress.value(1));

        Unit b;
        QVERIFY(b.start());
        // Nothing to carry over would make the comparison below hollow.
        QVERIFY(b.line(QStringLiteral("DIPC 0")) != userCurve);
        QVERIFY(b.line(QStringLiteral("TCS")) != temperatureCurve);
        QMap<int, int> ownAdjustments;
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            const std::optional<int> before = b.read(it.key());
            QVERIFY(before);
            // Every changed value differs on b before import, so a match afterwards can only come
            // from the import.
            QVERIFY(*before != it.value());
            if (isUnitSpecific(it.key()))
                ownAdjustments[it.key()] = *before;
        }
        // Both unit-specific numbers must be among the changed ones, so their exclusion is
        // actually tested.
        QCOMPARE(ownAdjustments.size(), 2);

        QVERIFY(b.run([&] { b.device.importConfiguration(path); }));
        QCOMPARE(b.messages, QStringList{QStringLiteral("information Import: Configuration successfully imported.")});
        QCOMPARE(b.lastProgress.value(0), b.lastProgress.value(1));

        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            const std::optional<int> after = b.read(it.key());
            QVERIFY(after);
            // For 20 and 27, b's value from before the import is expected; for every other number,
            // a's written value.
            const int expected = isUnitSpecific(it.key()) ? ownAdjustments.value(it.key()) : it.value();
            QVERIFY2(*after == expected, qPrintable(QStringLiteral("parameter %1: %2, not %3")
                                                        .arg(it.key()).arg(*after).arg(expected)));
        }
        QCOMPARE(b.line(QStringLiteral("DIPC 0")), userCurve);
        QCOMPARE(b.line(QStringLiteral("TCS")), temperatureCurve);
    }
};

QTEST_MAIN(TestConfigurationSim)
#include "tst_configurationsim.moc"
