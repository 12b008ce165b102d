/*
 * Tests a parameter table model, a temperature curve model with its editor delegate, and a sensor
 * list model, all against a FakeUnit that answers text requests sent through a Device. Each test
 * opens the fake unit on a Device and scripts its answers, either with ScriptedUnit's handler or
 * with reply/replyNext. It then builds a model on the device, drives reload, load, save, clear or
 * setData, and checks the requests the unit recorded against the model's rows, cells and signals.
 * Fills finish later, so tests wait with QTRY_VERIFY, signal spies or waitForRequests before
 * checking. Most tests attach a QAbstractItemModelTester, which fails the test on any breach of
 * the item model rules while it runs.
 */
#include "controls/temperaturedelegate.h"
#include "fakeunit.h"
#include "link/device.h"
#include "models/parametermodel.h"
#include "models/sensormodel.h"
#include "models/temperaturecurvemodel.h"

#include <QAbstractItemModelTester>
#include <QDoubleSpinBox>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QtTest>

namespace {

// A unit with `parameters` parameters and `curves` curves. Parameter k is
// named "P k", is writable when k is even, has the limits -k and 1000 + k
// and the value 10 k; writes are clamped to 500. Curve k is named "Curve k".
// Requests listed in `silent` are not answered; `numberShift` is added to
// the number in every description answer.
struct ScriptedUnit
{
    // Count sent back for the bare "PINFO" request.
    int parameters = 0;
    // Count sent back for the bare "CINFO" request.
    int curves = 0;
    // Makes a "PINFO k" answer describe parameter k + numberShift, so tests can check which number
    // the model asks for next.
    int numberShift = 0;
    // Exact request strings that get an empty answer, as if the unit stayed silent.
    QSet<QString> silent;

    // Splits the request at spaces and takes the second word, with commas removed, as k. For "PAR
    // 7, 12" the words are "PAR", "7," and "12", so k is 7 and the written value is 12.
    QByteArray answer(const QString& request) const
    {
        if (silent.contains(request))
            return QByteArray();
        const QStringList words = request.split(QLatin1Char(' '));
        const QString keyword = words.first();
        // A request with no second word gives an empty string here and k becomes 0. The bare
        // "PINFO" and "CINFO" requests are still caught by the exact comparisons before their
        // keyword checks.
        const int k = words.value(1).remove(QLatin1Char(',')).toInt();
        if (request == QLatin1String("PINFO"))
            return FakeUnit::ok(QStringLiteral("PINFO %1").arg(parameters));
        if (keyword == QLatin1String("PINFO")) {
            // With numberShift 1, "PINFO 0" is answered as parameter 1: "P 1", read-only, limits
            // -1 and 1001, value 10.
            const int number = k + numberShift;
            return FakeUnit::ok(QStringLiteral("PINFO %1,\"P %1\",\"%2\",%3,%4,%5")
                                    .arg(number)
                                    .arg(number % 2 == 0 ? QStringLiteral("RW") : QStringLiteral("R"))
                                    .arg(-number)
                                    .arg(1000 + number)
                                    .arg(10 * number));
        }
        if (keyword == QLatin1String("PAR"))
            return FakeUnit::ok(QStringLiteral("PAR %1, %2").arg(k).arg(qMin(words.value(2).toInt(), 500)));
        if (request == QLatin1String("CINFO"))
            return FakeUnit::ok(QStringLiteral("CINFO %1").arg(curves));
        if (keyword == QLatin1String("CINFO"))
            return FakeUnit::ok(QStringLiteral("CINFO %1,\"Curve %1\",5").arg(k));
        // Unknown requests get the same empty answer as silent ones.
        return QByteArray();
    }

    void install(FakeUnit& unit) const
    {
        // The handler keeps its own copy of the script. A later change such as silent.clear() has
        // no effect until install is called again, which is why the tests reinstall after changing
        // the script.
        const ScriptedUnit copy = *this;
        unit.setHandler([copy](const QString& request) { return copy.answer(request); });
    }
};

// Replaces a spin box's text as a user would: select all, delete, then type. The editor must be a
// QAbstractSpinBox. The returned text includes any suffix, so callers compare only its start.
QString typedText(QWidget* editor, const QString& text)
{
    auto* box = qobject_cast<QAbstractSpinBox*>(editor);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    return box->text();
}

} // namespace

// The parameter table, the temperature curve table with its editors and the
// sensor list, filled and edited through a scripted unit.
class TestModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before all tests and clears the default QSettings, so stored values from
        // earlier runs don't reach the models.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().clear();
    }

    // --- ParameterModel

    void parameterFill_data()
    {
        // Each row gives the count the unit reports, the number shift and the exact request
        // sequence expected.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("numberShift");
        QTest::addColumn<QStringList>("requests");

        QTest::newRow("three parameters")
            << 3 << 0 << QStringList{"PINFO", "PINFO 0", "PINFO 1", "PINFO 2"};
        // Even with a count of 0 the model asks for parameter 0 and keeps its answer, so one row
        // appears.
        QTest::newRow("count 0 still asks for parameter 0") << 0 << 0 << QStringList{"PINFO", "PINFO 0"};
        // With shift 1 the answer to "PINFO 0" is numbered 1, and the model's next request is 2.
        // The answer to "PINFO 2" is numbered 3, which reaches the count, so the fill stops after
        // two rows.
        QTest::newRow("next number follows the answer")
            << 3 << 1 << QStringList{"PINFO", "PINFO 0", "PINFO 2"};
    }

    void parameterFill()
    {
        QFETCH(int, count);
        QFETCH(int, numberShift);
        QFETCH(QStringList, requests);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = count;
        script.numberShift = numberShift;
        script.install(unit);

        ParameterModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &ParameterModel::rowsInserted);
        QVERIFY(inserted.isValid());
        model.reload();
        // isLoading is still true right after reload, so the fill goes on after reload returns.
        QVERIFY(model.isLoading());
        QTRY_VERIFY(!model.isLoading());

        QCOMPARE(unit.requests(), requests);
        // One row for each "PINFO k" request, that is every request but the count request.
        QCOMPARE(model.rowCount(), requests.size() - 1);
        // Each rowsInserted signal has first and last equal to its own position, so rows arrive
        // one at a time and in order.
        for (int row = 0; row < inserted.size(); ++row) {
            QCOMPARE(inserted.at(row).at(1).toInt(), row);
            QCOMPARE(inserted.at(row).at(2).toInt(), row);
        }
    }

    void parameterCells()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = 6;
        script.install(unit);
        ParameterModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reload();
        QTRY_VERIFY(!model.isLoading());

        QCOMPARE(model.columnCount(), 5);
        const QStringList headers{"Parameter", "R/W", "Min", "Max", "Value"};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers.at(column));
        // The vertical header is zero-based here: row 5 is labelled 5.
        QCOMPARE(model.headerData(5, Qt::Vertical), QVariant(5));
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

        // Display and edit roles give the same values. The limits are integers and the value is a
        // double, 10 × 5 = 50.0.
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
            QCOMPARE(model.data(model.index(5, 0), role), QVariant(QStringLiteral("P 5")));
            QCOMPARE(model.data(model.index(5, 1), role), QVariant(QStringLiteral("R")));
            QCOMPARE(model.data(model.index(4, 1), role), QVariant(QStringLiteral("RW")));
            QCOMPARE(model.data(model.index(5, 2), role), QVariant(-5));
            QCOMPARE(model.data(model.index(5, 3), role), QVariant(1005));
            QCOMPARE(model.data(model.index(5, 4), role), QVariant(50.0));
        }
        QVERIFY(!model.data(model.index(5, 0), Qt::ToolTipRole).isValid());

        // Only the value of a writable parameter can be edited.
        QVERIFY(model.flags(model.index(4, 4)) & Qt::ItemIsEditable);
        // Row 5 is odd and therefore read-only, so its value cell is not editable. Row 4 is even
        // and writable.
        QVERIFY(!(model.flags(model.index(5, 4)) & Qt::ItemIsEditable));
        // Even on a writable row, the description columns stay plain selectable and enabled.
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(model.flags(model.index(4, column)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
    }

    void parameterValueShownExactly()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        // Replies are given per exact request, and lowercase keywords in the answers are accepted.
        unit.reply(QStringLiteral("PINFO"), FakeUnit::ok(QStringLiteral("pinfo 1")));
        unit.reply(QStringLiteral("PINFO 0"),
                   FakeUnit::ok(QStringLiteral("pinfo 0,\"Serial Number\",\"R\",0,2147483647,24011735")));
        ParameterModel model(&device);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        // As a view shows it, not only as the variant converts.
        const QStyledItemDelegate delegate;
        // The check goes through QStyledItemDelegate::displayText with the C locale. The display
        // role must therefore hold a value that this formatting renders with all eight digits,
        // while the edit role still converts to the exact double.
        QCOMPARE(delegate.displayText(model.data(model.index(0, 4)), QLocale::c()),
                 QStringLiteral("24011735"));
        QCOMPARE(model.data(model.index(0, 4), Qt::EditRole).toDouble(), 24011735.0);
    }

    void parameterReloadWhileLoadingIsIgnored()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = 2;
        script.install(unit);
        ParameterModel model(&device);
        model.reload();
        // The second reload comes while the first fill is running. The request list below shows it
        // started no second sequence.
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(unit.requests(), (QStringList{"PINFO", "PINFO 0", "PINFO 1"}));

        // Once the fill has ended a reload starts afresh.
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        // Three requests from the first fill plus three from the new one. rowCount stays 2, so a
        // reload replaces the rows instead of appending to them.
        QCOMPARE(unit.requests().size(), 6);
        QCOMPARE(model.rowCount(), 2);
    }

    void parameterDisconnectionDuringFill()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = 3;
        // The unit never answers "PINFO 1", so the fill stalls after row 0.
        script.silent.insert(QStringLiteral("PINFO 1"));
        script.install(unit);
        ParameterModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reload();
        // Three requests are "PINFO", "PINFO 0" and the unanswered "PINFO 1".
        QVERIFY(unit.waitForRequests(3));
        QCOMPARE(model.rowCount(), 1);

        QSignalSpy reset(&model, &ParameterModel::modelReset);
        QVERIFY(reset.isValid());
        // Closing the device resets the model at once, with no waiting in between: the rows are
        // emptied and loading ends.
        device.close();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.isLoading());

        script.silent.clear();
        QVERIFY(unit.open(device));
        // Reinstall needed because the handler holds a copy made before silent was cleared.
        script.install(unit);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(unit.requests(), (QStringList{"PINFO", "PINFO 0", "PINFO 1", "PINFO 2"}));
        QCOMPARE(model.rowCount(), 3);
    }

    // The written cell keeps its value until the unit answers with the value
    // in force.
    void parameterEditWrites_data()
    {
        // Each row gives the row written, the value given to setData, the exact write request
        // expected and the value shown after the unit answers.
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("request");
        QTest::addColumn<double>("shown");

        QTest::newRow("value") << 7 << QVariant(12.0) << "PAR 7, 12" << 12.0;
        // The unit clamps 900 to 500, and the cell shows the answered 500 rather than the written
        // 900.
        QTest::newRow("unit clamps") << 2 << QVariant(900) << "PAR 2, 900" << 500.0;
        // Fractions are rounded half away from zero before sending: 12.5 goes out as 13 and -12.5
        // as -13.
        QTest::newRow("half up") << 2 << QVariant(12.5) << "PAR 2, 13" << 13.0;
        QTest::newRow("half away from zero") << 2 << QVariant(-12.5) << "PAR 2, -13" << -13.0;
        // The model still sends a write for a read-only parameter, although its flags mark the
        // cell not editable.
        QTest::newRow("read-only row") << 3 << QVariant(4) << "PAR 3, 4" << 4.0;
    }

    void parameterEditWrites()
    {
        QFETCH(int, row);
        QFETCH(QVariant, value);
        QFETCH(QString, request);
        QFETCH(double, shown);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = 8;
        script.install(unit);
        ParameterModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        // Clears the fill requests so only the write is compared.
        unit.clearRequests();
        QSignalSpy changed(&model, &ParameterModel::dataChanged);
        QVERIFY(changed.isValid());

        const QModelIndex cell = model.index(row, 4);
        QVERIFY(model.setData(cell, value, Qt::EditRole));
        // Straight after setData the cell still holds the filled value 10 × row, not the written
        // one.
        QCOMPARE(model.data(cell), QVariant(10.0 * row));
        // dataChanged comes with the unit's answer, once, and covers only the written cell.
        QVERIFY(changed.wait(3000));
        QCOMPARE(unit.requests(), QStringList{request});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), cell);
        QCOMPARE(changed.at(0).at(1).toModelIndex(), cell);
        QCOMPARE(model.data(cell), QVariant(shown));
    }

    // setData succeeds without a write; the reload that follows is then the
    // first request.
    void parameterEditIgnored_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");

        // The write is skipped for a column other than the value column, for a role other than
        // EditRole, and for an invalid index past the last row (rows are 0 to 7).
        QTest::newRow("other column") << 2 << 3 << int(Qt::EditRole);
        QTest::newRow("display role") << 2 << 4 << int(Qt::DisplayRole);
        QTest::newRow("beyond the rows") << 8 << 4 << int(Qt::EditRole);
    }

    void parameterEditIgnored()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, role);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = 8;
        script.install(unit);
        ParameterModel model(&device);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        unit.clearRequests();

        QVERIFY(model.setData(model.index(row, column), 4, role));
        // If setData had queued a write, "PAR" would be the first recorded request. Finding
        // "PINFO" first shows none was sent.
        model.reload();
        QVERIFY(unit.waitForRequests(1));
        QCOMPARE(unit.requests().first(), QStringLiteral("PINFO"));
    }

    // A write answer for a number beyond the rows changes nothing.
    void parameterAnswerBeyondTheRows()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.parameters = 2;
        script.install(unit);
        ParameterModel model(&device);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        QSignalSpy changed(&model, &ParameterModel::dataChanged);
        QSignalSpy lines(&device, &Device::sigRawDataRead);
        QVERIFY(changed.isValid());
        QVERIFY(lines.isValid());
        // The write to row 1 gets an answer naming parameter 2, which has no row, since only rows
        // 0 and 1 exist.
        unit.replyNext(FakeUnit::ok(QStringLiteral("PAR 2, 1")));
        QVERIFY(model.setData(model.index(1, 4), 1));
        // Waits until the device has reported two raw lines, the last being the answer, so the
        // answer has been handled before the checks.
        QTRY_COMPARE(lines.count(), 2);
        QCOMPARE(lines.last().at(0).toString(), QStringLiteral("PAR 2, 1"));
        QCOMPARE(changed.count(), 0);
        // Row 1 keeps its filled value 10.0 and no dataChanged is sent.
        QCOMPARE(model.data(model.index(1, 4)), QVariant(10.0));
    }

    // --- TemperatureCurveModel and TemperatureDelegate

    void temperatureRows_data()
    {
        // Each row gives the unit's answer, the expected "percent | coefficient" text per row and
        // the default locale used when reading.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("display");
        QTest::addColumn<QLocale>("locale");
        const QLocale c = QLocale::c();

        // Raw signal values are shown as raw / 655.35 with three decimals: 32768 gives 50.001 and
        // 65535 gives 100.000. Rows missing from the answer are padded with zeros up to eight.
        QTest::newRow("three pairs padded to 8")
            << "TCS 0,10,32768,5,65535,-3"
            << QStringList{"0.000 % | 10", "50.001 % | 5", "100.000 % | -3", "0.000 % | 0", "0.000 % | 0",
                           "0.000 % | 0", "0.000 % | 0", "0.000 % | 0"}
            << c;
        // Written like the editor writes it.
        QTest::newRow("German decimal comma")
            << "TCS 32768,5,65535,-3"
            << QStringList{"50,001 % | 5", "100,000 % | -3", "0,000 % | 0", "0,000 % | 0", "0,000 % | 0",
                           "0,000 % | 0", "0,000 % | 0", "0,000 % | 0"}
            << QLocale(QLocale::German, QLocale::Germany);
        QStringList ten;
        QString tenPairs = QStringLiteral("TCS ");
        for (int i = 1; i <= 10; ++i) {
            // The i-th pair is (6553 × i, -i). For i = 1, 6553 / 655.35 = 9.99924, shown as 9.999.
            tenPairs += QStringLiteral("%1,%2,").arg(6553 * i).arg(-i);
            ten << QStringLiteral("%1 % | %2").arg(QString::number(6553 * i / 655.35, 'f', 3)).arg(-i);
        }
        // Ten pairs stay ten rows; the padding to eight never trims.
        QTest::newRow("ten pairs kept") << tenPairs << ten << c;
        QStringList zeros;
        for (int i = 0; i < 8; ++i)
            zeros << QStringLiteral("0.000 % | 0");
        // A single zero pair still yields eight zero rows.
        QTest::newRow("cleared") << "TCS 0,0" << zeros << c;
    }

    void temperatureRows()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, display);
        QFETCH(QLocale, locale);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        TemperatureCurveModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);

        QSignalSpy reset(&model, &TemperatureCurveModel::modelReset);
        QVERIFY(reset.isValid());
        // The model sends only "TCS", so the next answer is set directly.
        unit.replyNext(FakeUnit::ok(answer));
        model.load();
        // A finished load is signalled by modelReset.
        QVERIFY(reset.wait(3000));
        QCOMPARE(unit.requests(), QStringList{"TCS"});

        // The display role follows the default locale. The old default is restored before
        // QCOMPARE, which returns on failure, so a mismatch can't leave the locale changed for
        // later tests.
        const QLocale before;
        QLocale::setDefault(locale);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.data(model.index(row, 0)).toString() + " | " + model.data(model.index(row, 1)).toString();
        QLocale::setDefault(before);
        QCOMPARE(shown, display);
        QCOMPARE(model.columnCount(), 2);
    }

    void temperatureHeadersAndFlags()
    {
        Device device;
        TemperatureCurveModel model(&device);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Uosc"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("% / 1000K"));
        // The vertical header is one-based here, unlike the parameter table's: row 0 is labelled 1
        // and row 7 is labelled 8.
        QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
        QCOMPARE(model.headerData(7, Qt::Vertical).toInt(), 8);
    }

    // Edits stay local (no notification, no request) until save(), which
    // leaves out the empty rows after the first.
    void temperatureEditAndSave()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        TemperatureCurveModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &TemperatureCurveModel::modelReset);
        // Two pairs, (0, 0) and (1000, 4), padded to eight rows.
        unit.replyNext(FakeUnit::ok(QStringLiteral("TCS 0,0,1000,4")));
        model.load();
        QVERIFY(reset.wait(3000));
        unit.clearRequests();

        const Qt::ItemFlags editable = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                QCOMPARE(model.flags(model.index(row, column)) & editable, editable);

        QSignalSpy changed(&model, &TemperatureCurveModel::dataChanged);
        QVERIFY(changed.isValid());
        QVERIFY(model.setData(model.index(3, 0), 2000, Qt::EditRole));
        QVERIFY(model.setData(model.index(3, 1), -6, Qt::EditRole));
        // setData with DisplayRole reports success but changes nothing: row 1 keeps coefficient 4.
        QVERIFY(model.setData(model.index(1, 1), 99, Qt::DisplayRole));
        // Local edits send no dataChanged.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.data(model.index(3, 0), Qt::EditRole), QVariant(2000));
        QCOMPARE(model.data(model.index(3, 1), Qt::EditRole), QVariant(-6));
        QCOMPARE(model.data(model.index(1, 1), Qt::EditRole), QVariant(4));

        unit.replyNext(FakeUnit::ok(QStringLiteral("TCS 0,0,1000,4,2000,-6")));
        model.save();
        QVERIFY(reset.wait(3000));
        // Row 2 and rows 4 to 7 are (0, 0) and are left out of the write. Row 0 is also (0, 0) but
        // is kept because it is the first.
        QCOMPARE(unit.requests(), QStringList{"TCS 0,0,1000,4,2000,-6"});

        // The unit's answer replaces all rows, local edits included.
        QVERIFY(model.setData(model.index(5, 0), 7, Qt::EditRole));
        unit.replyNext(FakeUnit::ok(QStringLiteral("TCS 0,0")));
        // clear() sends the single zero pair, and the answer resets the model to eight zero rows,
        // dropping the local edit of row 5.
        model.clear();
        QVERIFY(reset.wait(3000));
        QCOMPARE(unit.requests().last(), QStringLiteral("TCS 0,0"));
        QCOMPARE(model.rowCount(), 8);
        QCOMPARE(model.data(model.index(5, 0), Qt::EditRole), QVariant(0));
    }

    void delegateEditors()
    {
        TemperatureDelegate delegate;
        QWidget parent;
        // A plain two-column model is enough, which shows the delegate chooses its editor by
        // column alone.
        QStandardItemModel cells(1, 2);
        QStyleOptionViewItem option;
        option.rect = QRect(3, 4, 50, 20);

        QScopedPointer<QWidget> percent(delegate.createEditor(&parent, option, cells.index(0, 0)));
        auto* signal = qobject_cast<QDoubleSpinBox*>(percent.data());
        QVERIFY(signal);
        // Column 0 gets a percent editor whose three decimals match the model's display.
        QCOMPARE(signal->minimum(), 0.0);
        QCOMPARE(signal->maximum(), 100.0);
        QCOMPARE(signal->decimals(), 3);
        QCOMPARE(signal->singleStep(), 0.1);
        QCOMPARE(signal->suffix(), QStringLiteral(" %"));
        QVERIFY(!signal->hasFrame());
        QCOMPARE(signal->parentWidget(), &parent);

        QScopedPointer<QWidget> integer(delegate.createEditor(&parent, option, cells.index(0, 1)));
        auto* coefficient = qobject_cast<QSpinBox*>(integer.data());
        QVERIFY(coefficient);
        // Column 1 gets an integer editor spanning the signed 16-bit range.
        QCOMPARE(coefficient->minimum(), -32768);
        QCOMPARE(coefficient->maximum(), 32767);
        QVERIFY(!coefficient->hasFrame());

        delegate.updateEditorGeometry(integer.data(), option, cells.index(0, 1));
        // The editor takes the cell rectangle exactly, with no margin.
        QCOMPARE(integer->geometry(), option.rect);
    }

    // Editor and back: percent values are truncated to raw counts, so even
    // an unchanged commit may lose a count.
    void delegateRoundTrip_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");

        // Rows as the unit sent them: (2, -3), (32768, 5), (65535, 7).
        QTest::newRow("unchanged raw 2 stores 1") << 0 << 0 << QString() << 1 << "0.002 %";
        // 100 % maps back to exactly 65535, so the top value survives the round trip.
        QTest::newRow("unchanged 100 %") << 2 << 0 << QString() << 65535 << "100.000 %";
        // 50 × 655.35 = 32767.5, truncated to 32767, which displays as 49.999 %.
        QTest::newRow("typing 50 stores 32767") << 1 << 0 << "50" << 32767 << "49.999 %";
        // 0.5 × 655.35 = 327.675, truncated to 327, which displays as 0.499 %.
        QTest::newRow("typing 0.5") << 1 << 0 << "0.5" << 327 << "0.499 %";
        QTest::newRow("unchanged coefficient") << 0 << 1 << QString() << -3 << "-3";
        QTest::newRow("typing the smallest coefficient") << 1 << 1 << "-32768" << -32768 << "-32768";
    }

    void delegateRoundTrip()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        TemperatureCurveModel model(&device);
        QSignalSpy reset(&model, &TemperatureCurveModel::modelReset);
        unit.replyNext(FakeUnit::ok(QStringLiteral("TCS 2,-3,32768,5,65535,7")));
        model.load();
        QVERIFY(reset.wait(3000));

        TemperatureDelegate delegate;
        QWidget parent;
        const QModelIndex index = model.index(row, column);
        // The editor is built with a default option; only the index matters for which editor is
        // made.
        QScopedPointer<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        delegate.setEditorData(editor.data(), index);
        // An empty typed text means the value loaded by setEditorData is committed unchanged.
        if (!typed.isEmpty())
            QVERIFY(typedText(editor.data(), typed).startsWith(typed));
        delegate.setModelData(editor.data(), &model, index);
        QCOMPARE(model.data(index, Qt::EditRole), QVariant(stored));
        QCOMPARE(model.data(index, Qt::DisplayRole).toString(), shown);
    }

    // --- SensorModel

    void sensorFill_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("names");

        // Each row gives the count the unit reports and the names expected in order.
        QTest::newRow("four curves") << 4 << QStringList{"Curve 0", "Curve 1", "Curve 2", "Curve 3"};
        // As with parameters, a count of 0 still leads to a request for curve 0 and one row.
        QTest::newRow("count 0 still asks for curve 0") << 0 << QStringList{"Curve 0"};
    }

    void sensorFill()
    {
        QFETCH(int, count);
        QFETCH(QStringList, names);
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.curves = count;
        script.install(unit);
        SensorModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &SensorModel::rowsInserted);
        QVERIFY(inserted.isValid());

        model.reload();
        // A second reload during the fill is ignored, as the single request sequence checked below
        // shows.
        model.reload();
        QVERIFY(model.isLoading());
        QTRY_VERIFY(!model.isLoading());
        QStringList requests{"CINFO"};
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            requests << QStringLiteral("CINFO %1").arg(row);
            shown << model.data(model.index(row)).toString();
            QCOMPARE(model.sensorName(row), shown.last());
            QCOMPARE(inserted.at(row).at(1).toInt(), row);
            QCOMPARE(inserted.at(row).at(2).toInt(), row);
        }
        QCOMPARE(shown, names);
        QCOMPARE(unit.requests(), requests);
        // The sensor list answers the display role only, so edit role data is invalid.
        QVERIFY(!model.data(model.index(0), Qt::EditRole).isValid());
    }

    // The model counts the curves itself, whatever number the answers carry.
    void sensorFillCountsItself()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        unit.setHandler([](const QString& request) {
            if (request == QLatin1String("CINFO"))
                return FakeUnit::ok(QStringLiteral("CINFO 3"));
            // Every curve answer is numbered 9 and named after its own request.
            return FakeUnit::ok(QStringLiteral("CINFO 9,\"%1\",0").arg(request));
        });
        SensorModel model(&device);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        // Requests still run 0, 1, 2 and each name lands in the row of its request. Unlike the
        // parameter table, the number in the answer is ignored.
        QCOMPARE(unit.requests(), (QStringList{"CINFO", "CINFO 0", "CINFO 1", "CINFO 2"}));
        QCOMPARE(model.sensorName(2), QStringLiteral("CINFO 2"));
    }

    void sensorNameOutsideTheList_data()
    {
        QTest::addColumn<int>("curve");
        // With no rows loaded, every index falls back to a generated "Sensor n" name, including 2
        // and -1.
        QTest::newRow("beyond the rows") << 7;
        QTest::newRow("just beyond") << 2;
        QTest::newRow("negative") << -1;
    }

    void sensorNameOutsideTheList()
    {
        QFETCH(int, curve);
        Device device;
        SensorModel model(&device);
        QCOMPARE(model.sensorName(curve), QStringLiteral("Sensor %1").arg(curve));
    }

    // A disconnection keeps the names but ends a fill; after reconnecting a
    // reload replaces them when the count answer arrives.
    void sensorDisconnection()
    {
        FakeUnit unit;
        Device device;
        QVERIFY(unit.open(device));
        ScriptedUnit script;
        script.curves = 3;
        // The unit never answers "CINFO 2", so the fill stalls with two rows.
        script.silent.insert(QStringLiteral("CINFO 2"));
        script.install(unit);
        SensorModel model(&device);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reload();
        // Four requests: the count, then curves 0, 1 and 2.
        QVERIFY(unit.waitForRequests(4));
        QCOMPARE(model.rowCount(), 2);

        // Unlike the parameter table, closing ends loading but keeps the rows already read.
        device.close();
        QVERIFY(!model.isLoading());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.sensorName(1), QStringLiteral("Curve 1"));

        QVERIFY(unit.open(device));
        script.curves = 1;
        script.silent.clear();
        script.install(unit);
        // Reconnecting alone leaves the old rows in place; only a reload replaces them.
        QCOMPARE(model.rowCount(), 2);
        model.reload();
        QTRY_VERIFY(!model.isLoading());
        QCOMPARE(model.rowCount(), 1);
        // The new list has one row, so row 1 now gets the fallback name.
        QCOMPARE(model.sensorName(1), QStringLiteral("Sensor 1"));
    }
};

// The moc output is included because TestModels is declared with Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestModels)
#include "tst_models.moc"
