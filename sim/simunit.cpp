/*
 * Emulates the unit's line protocol. answer() trims a request, tries the anchored,
 * case-insensitive patterns of rules() in table order, and hands the first match to its handler
 * through a member-function pointer. Handlers parse the captured numbers and reject bad ones with
 * an empty answer, which is a NAK. Otherwise they read or change the UnitState and echo the value
 * in force. Every change raises the revision counter and, while live values are on, lets the live
 * model recompute from the new state. SAVE writes through StateFile only after setStateFile() has
 * named a file.
 */
#include "simunit.h"

#include "simlog.h"
#include "statefile.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// VERSN reports this text in quotes.
const QString versionText = QStringLiteral("2.4");

// The non-capturing group keeps any alternation in a pattern inside both anchors, and it does not
// shift the capture numbers the handlers read.
QRegularExpression requestPattern(const QString& pattern)
{
    // Requests are recognised whole, with keywords in any letter case, the
    // way a terminal user is likely to type them.
    return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

bool toNumber(const QString& text, int* value)
{
    // The base is 10 only; text past the int range or with any stray character leaves ok false, so
    // "99999999999" is rejected rather than wrapped.
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

// "a,b,c,..." with an optional trailing comma; false when a part is no 32-bit
// integer.
bool toNumbers(const QString& text, QVector<int>* numbers)
{
    // Skipping empty parts is what admits the trailing comma, and a doubled one as well. Trimming
    // each part lets the optional space after a comma pass. Values are appended, so callers pass
    // an empty vector.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        int value = 0;
        if (!toNumber(part.trimmed(), &value))
            return false;
        numbers->append(value);
    }
    return true;
}

// Raw signal and position values run from 0 to rawSpan inclusive.
bool isRaw(int value)
{
    return value >= 0 && value <= SimCurve::rawSpan;
}

} // namespace

SimUnit::SimUnit(quint32 seed)
    : unit(UnitState::factory())
    , live(seed)
{
    // A zero-length step runs the live model once over the factory state before any request is
    // answered.
    live.advance(unit, 0);
}

void SimUnit::setParameterCount(int count)
{
    // The loop starts at the current size, so a count at or below it changes nothing. Each spare
    // is writable, limited to 0..65535 and named by its own number: the first spare added to the
    // 40-entry factory table is "Spare 40".
    for (int n = unit.parameters.size(); n < count; ++n)
        unit.parameters.append({QStringLiteral("Spare %1").arg(n), true, 0, 65535, 0});
}

const QVector<SimUnit::Rule>& SimUnit::rules()
{
    // The table is built once on first use and shared by every SimUnit; each handler runs on
    // whichever instance asks. Because the patterns are anchored, "PAR 3" and "PAR 3,7" reach
    // different handlers. A DIPC line with a header but no point list still takes the write rule,
    // with its list capture left empty.
    static const QVector<Rule> table = {
        {requestPattern(QStringLiteral("PAR\\s*(\\d+)")), &SimUnit::parRead},
        {requestPattern(QStringLiteral("PAR\\s*(\\d+)\\s*,\\s*(-?\\d+)")), &SimUnit::parWrite},
        {requestPattern(QStringLiteral("PINFO")), &SimUnit::pinfoCount},
        {requestPattern(QStringLiteral("PINFO\\s+(\\d+)")), &SimUnit::pinfo},
        {requestPattern(QStringLiteral("CINFO")), &SimUnit::cinfoCount},
        {requestPattern(QStringLiteral("CINFO\\s+(\\d+)")), &SimUnit::cinfo},
        {requestPattern(QStringLiteral("DIPC\\s+(\\d+)")), &SimUnit::curveRead},
        {requestPattern(QStringLiteral("DIPC\\s+(\\d+),\"([^\"]*)\",(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"
                                       "(?:,\\s?((?:-?\\d+,?)*))?")),
         &SimUnit::curveWrite},
        {requestPattern(QStringLiteral("DIPINS\\s+(-?\\d+)")), &SimUnit::pointInsert},
        {requestPattern(QStringLiteral("DIPDEL\\s+(-?\\d+)")), &SimUnit::pointDelete},
        {requestPattern(QStringLiteral("VERSN")), &SimUnit::version},
        {requestPattern(QStringLiteral("TCS")), &SimUnit::temperatureRead},
        {requestPattern(QStringLiteral("TCS\\s+((?:-?\\d+,\\s?-?\\d+,?)+)")), &SimUnit::temperatureWrite},
        {requestPattern(QStringLiteral("SAVE\\s+1")), &SimUnit::save},
        {requestPattern(QStringLiteral("DEFLT")), &SimUnit::reset},
    };
    return table;
}

bool SimUnit::setStateFile(const QString& path, QString* error)
{
    // The path is kept even when loading fails, so a later SAVE still writes there.
    stateFile = path;
    if (!StateFile::load(unit, path, error))
        return false;
    // This counts as a change even when the file was absent and nothing was loaded.
    ++changes;
    updateLive();
    return true;
}

void SimUnit::setState(const UnitState& state)
{
    unit = state;
    ++changes;
    updateLive();
}

void SimUnit::advance(qint64 milliseconds)
{
    // While live values are off, time passing leaves every measured value as it is.
    if (liveValues)
        live.advance(unit, milliseconds);
}

void SimUnit::updateLive()
{
    if (liveValues)
        live.update(unit);
}

std::optional<QString> SimUnit::answer(const QString& request)
{
    // Trimming drops a leftover line end or padding, so "  par 3\r" matches like "PAR 3".
    const QString line = request.trimmed();
    for (const Rule& rule : rules()) {
        const QRegularExpressionMatch m = rule.pattern.match(line);
        // The first matching rule decides. An empty answer from its handler is final, and no later
        // rule is tried.
        if (m.hasMatch())
            return (this->*rule.handler)(m);
    }
    // Unknown requests get the same NAK as malformed ones.
    return std::nullopt;
}

QString SimUnit::parAnswer(int number) const
{
    // The value is read back after any clamping, so the answer shows the one in force.
    return QStringLiteral("PAR %1, %2").arg(number).arg(unit.value(number));
}

SimUnit::Answer SimUnit::parRead(const QRegularExpressionMatch& m)
{
    int number = 0;
    // The capture is digits only, so the number is never negative; a number past the table or past
    // the int range is a NAK.
    if (!toNumber(m.captured(1), &number) || !unit.hasParameter(number))
        return std::nullopt;
    return parAnswer(number);
}

SimUnit::Answer SimUnit::parWrite(const QRegularExpressionMatch& m)
{
    int number = 0;
    int value = 0;
    if (!toNumber(m.captured(1), &number) || !unit.hasParameter(number)
        || !toNumber(m.captured(2), &value))
        return std::nullopt;
    // A write to a read-only parameter, and to the DAC outside its test mode,
    // is answered with the value that stays in force.
    const bool dacHeld = number == Par::DacOutput && unit.value(Par::DacTest) != 1;
    // set() clamps to the parameter's limits, so writing 300 to a parameter limited to 1..247
    // stores and answers 247. The revision goes up on any accepted write, even one that leaves the
    // value unchanged.
    if (unit.parameters.at(number).writable && !dacHeld) {
        unit.set(number, value);
        ++changes;
        updateLive();
    }
    return parAnswer(number);
}

SimUnit::Answer SimUnit::pinfoCount(const QRegularExpressionMatch&)
{
    return QStringLiteral("pinfo %1").arg(unit.parameters.size());
}

SimUnit::Answer SimUnit::pinfo(const QRegularExpressionMatch& m)
{
    int number = 0;
    if (!toNumber(m.captured(1), &number) || !unit.hasParameter(number))
        return std::nullopt;
    const SimParameter& p = unit.parameters.at(number);
    // Names go in by a single multi-argument arg(): a chained one would also
    // replace markers such as "%4" inside a name.
    return QStringLiteral("pinfo %1,\"%2\",\"%3\",%4,%5,%6")
        .arg(QString::number(number), p.name, p.writable ? QStringLiteral("RW") : QStringLiteral("R"),
             QString::number(p.minimum), QString::number(p.maximum), QString::number(p.value));
}

SimUnit::Answer SimUnit::cinfoCount(const QRegularExpressionMatch&)
{
    return QStringLiteral("CINFO %1").arg(unit.curves.size());
}

SimUnit::Answer SimUnit::cinfo(const QRegularExpressionMatch& m)
{
    int index = 0;
    // The capture is digits only, so only the upper bound needs a check.
    if (!toNumber(m.captured(1), &index) || index >= unit.curves.size())
        return std::nullopt;
    const SimCurve& curve = unit.curves.at(index);
    return QStringLiteral("CINFO %1,\"%2\",%3")
        .arg(QString::number(index), curve.name, QString::number(curve.points.size()));
}

QString SimUnit::curveAnswer(int index) const
{
    const SimCurve& c = unit.curves.at(index);
    // The user names curve 0; see pinfo() for why the name is no chained arg().
    QString line = QStringLiteral("DIPC %1,\"%2\",%3,%4,%5,%6,%7,%8")
                       .arg(QString::number(index), c.name, QString::number(c.current),
                            QString::number(c.sensorResistance), QString::number(c.cableResistance),
                            QString::number(c.min), QString::number(c.max), QString::number(c.points.size()));
    // Without points the line ends at the count, with no trailing comma.
    if (!c.points.isEmpty())
        line += QLatin1Char(',') + c.pointList();
    return line;
}

SimUnit::Answer SimUnit::curveRead(const QRegularExpressionMatch& m)
{
    int index = 0;
    if (!toNumber(m.captured(1), &index) || index >= unit.curves.size())
        return std::nullopt;
    return curveAnswer(index);
}

SimUnit::Answer SimUnit::curveWrite(const QRegularExpressionMatch& m)
{
    // Only the user curve can be written; the factory curves are the sensors'.
    if (m.captured(1) != QLatin1String("0"))
        return std::nullopt;
    // Captures 3 to 8 hold the current, sensor resistance, cable resistance, min, max and point
    // count, in that order. Any of them outside the int range is a NAK.
    int header[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (!toNumber(m.captured(3 + i), &header[i]))
            return std::nullopt;
    }
    const int current = header[0];
    const int min = header[3];
    const int max = header[4];
    const int count = header[5];
    QVector<int> numbers;
    // The list must carry exactly two numbers per declared point; count 2 needs four numbers,
    // while count 0 with no list passes with an empty vector. A current outside the raw range, or
    // a min..max range that is empty or inverted, is a NAK.
    if (!toNumbers(m.captured(9), &numbers) || numbers.size() != 2 * count
        || count > maxCurvePoints || !isRaw(current) || min >= max)
        return std::nullopt;

    // The curve is built aside, so a rejected point leaves the stored user curve untouched.
    SimCurve curve;
    curve.name = m.captured(2);
    curve.current = current;
    curve.sensorResistance = header[1];
    curve.cableResistance = header[2];
    curve.min = min;
    curve.max = max;
    for (int i = 0; i < numbers.size(); i += 2) {
        // Each pair arrives as signal before position, the reverse of QPoint's x, y order.
        const int y = numbers.at(i);
        const int x = numbers.at(i + 1);
        if (!isRaw(x) || !isRaw(y))
            return std::nullopt;
        curve.insert(QPoint(x, y));
    }
    // This replaces the whole user curve, name and header included.
    unit.curves[0] = curve;
    ++changes;
    updateLive();
    return curveAnswer(0);
}

SimUnit::Answer SimUnit::pointInsert(const QRegularExpressionMatch& m)
{
    int x = 0;
    if (!toNumber(m.captured(1), &x) || !isRaw(x))
        return std::nullopt;
    SimCurve& user = unit.curves[0];
    // A position the curve already holds is let through even when the curve has maxCurvePoints
    // points.
    const bool known = std::any_of(user.points.cbegin(), user.points.cend(),
                                   [x](const QPoint& p) { return p.x() == x; });
    if (!known && user.points.size() >= maxCurvePoints)
        return std::nullopt;
    // Teaching: the signal that the sensor shows with the target at that
    // distance of the user curve's range.
    const double signal = live.signalAt(unit, user.toMillimetres(x));
    // The modelled signal is rounded and clamped into the raw range before it is stored.
    user.insert(QPoint(x, std::clamp(int(std::lround(signal)), 0, int(SimCurve::rawSpan))));
    ++changes;
    updateLive();
    // The answer lists the whole user curve after the change.
    return QStringLiteral("DIPINS 0,") + user.pointList();
}

SimUnit::Answer SimUnit::pointDelete(const QRegularExpressionMatch& m)
{
    int x = 0;
    if (!toNumber(m.captured(1), &x))
        return std::nullopt;
    // A position not on the curve, negative ones included, is no error: the answer still lists the
    // curve, and the revision stays unchanged.
    if (unit.curves[0].remove(x))
        ++changes;
    updateLive();
    return QStringLiteral("DIPDEL 0,") + unit.curves.at(0).pointList();
}

SimUnit::Answer SimUnit::version(const QRegularExpressionMatch&)
{
    return QStringLiteral("VERSN \"%1\"").arg(versionText);
}

QString SimUnit::temperatureAnswer() const
{
    // An empty table reads as the one pair that clears it, since an answer
    // always carries at least one pair.
    if (unit.temperatureCurve.isEmpty())
        return QStringLiteral("TCS 0,0");
    QStringList parts;
    for (const auto& pair : unit.temperatureCurve)
        parts << QString::number(pair.first) << QString::number(pair.second);
    return QStringLiteral("TCS ") + parts.join(QLatin1Char(','));
}

SimUnit::Answer SimUnit::temperatureRead(const QRegularExpressionMatch&)
{
    return temperatureAnswer();
}

SimUnit::Answer SimUnit::temperatureWrite(const QRegularExpressionMatch& m)
{
    QVector<int> numbers;
    // The pattern already demands whole pairs, and the count check caps the table at
    // maxTemperaturePairs, so 17 pairs are a NAK.
    if (!toNumbers(m.captured(1), &numbers) || numbers.size() % 2 != 0
        || numbers.size() / 2 > maxTemperaturePairs)
        return std::nullopt;
    QVector<QPair<int, int>> pairs;
    for (int i = 0; i < numbers.size(); i += 2) {
        // Only the signal of each pair is range-checked; the coefficient may be any int, negative
        // included.
        if (!isRaw(numbers.at(i)))
            return std::nullopt;
        pairs.append({numbers.at(i), numbers.at(i + 1)});
    }
    // The single pair 0,0 is the clear request that temperatureAnswer() gives back for an empty
    // table.
    if (pairs.size() == 1 && pairs.first() == qMakePair(0, 0))
        pairs.clear();
    unit.temperatureCurve = pairs;
    ++changes;
    return temperatureAnswer();
}

SimUnit::Answer SimUnit::save(const QRegularExpressionMatch&)
{
    // With no state file set, SAVE is acknowledged without writing anything.
    if (!stateFile.isEmpty()) {
        QString error;
        if (!StateFile::save(unit, stateFile, &error)) {
            qCWarning(lcSim) << "cannot save the state to" << stateFile << error;
            // A failed write is logged and answered with a NAK, and the state in memory stays as
            // it is.
            return std::nullopt;
        }
    }
    return QStringLiteral("SAVE 1");
}

SimUnit::Answer SimUnit::reset(const QRegularExpressionMatch&)
{
    // Settings go back to the factory's; the curves are calibration data and
    // stay.
    const UnitState factory = UnitState::factory();
    // Read-only parameters keep whatever they hold.
    for (int n = 0; n < unit.parameters.size(); ++n) {
        // Spare parameters (setParameterCount) start at 0.
        if (unit.parameters.at(n).writable)
            unit.set(n, factory.hasParameter(n) ? factory.value(n) : 0);
    }
    ++changes;
    updateLive();
    return QStringLiteral("DEFLT");
}
