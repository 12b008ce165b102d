/*
 * Builds the rows in which a unit, as read, differs from a configuration, or in which two
 * configurations differ, and turns the user's choice of rows back into a configuration to write.
 * between() walks the wanted parameters and then the command lines in their order, counting every
 * item it compares and dropping those equal to the unit's. ofConfigurations() merges the parameter
 * numbers of both sides in ascending order and pairs curve lines by kind and position. Each row
 * keeps the index of its item in the wanted configuration, which selection() uses to pick entries.
 * Lines are always compared after normalizedLine().
 */
#include "unit/comparison.h"

#include "unit/parameternumbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Only lines for curve index 0 count as user-curve lines; the prefix test is case-sensitive, and a
// line naming any other index gets no counterpart.
const QString curvePrefix = QStringLiteral("DIPC 0,");
const QString temperaturePrefix = QStringLiteral("TCS");

bool isCurveLine(const QString& line)
{
    return line.startsWith(curvePrefix);
}

bool isTemperatureLine(const QString& line)
{
    // Requiring a blank or the bare keyword keeps a longer keyword that merely begins with the
    // same letters from counting.
    return line.startsWith(temperaturePrefix + QLatin1Char(' ')) || line == temperaturePrefix;
}

// The unit's answer that the line is to be compared with: "DIPC 0" first,
// "TCS" second.
int unitLineIndex(const QString& line)
{
    if (isCurveLine(line))
        return 0;
    if (isTemperatureLine(line))
        return 1;
    // -1 marks a line with no counterpart: between() reports it as NotComparable and linesOfKind()
    // never selects it.
    return -1;
}

// Numbers after the header of a curve line (seven values after the name) or
// after "TCS".
int listedNumbers(const QString& line)
{
    QString list;
    if (isCurveLine(line)) {
        // The six comma-separated numbers after the quoted name are captured only so their end is
        // known; a malformed header yields -1, and the caller then shows the raw line.
        static const QRegularExpression header(QStringLiteral("^DIPC \\d+,\"[^\"]*\"((?:,-?\\d+){6})"));
        const QRegularExpressionMatch match = header.match(line);
        if (!match.hasMatch())
            return -1;
        list = line.mid(match.capturedEnd(1));
    } else {
        // For "TCS 1,2,3,4" the rest " 1,2,3,4" splits into four numbers; empty parts left by
        // doubled or trailing commas are not counted.
        list = line.mid(temperaturePrefix.size());
    }
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts).size();
}

QString lineText(const QString& line, const QString& other)
{
    if (line.isEmpty())
        return Comparison::tr("none");
    const int numbers = listedNumbers(line);
    if (numbers < 0)
        return line;
    // Numbers pair up, so 30 numbers read as 15 points; an odd count rounds down.
    const int count = numbers / 2;
    QString text;
    if (isCurveLine(line))
        text = count == 1 ? Comparison::tr("1 point") : Comparison::tr("%1 points").arg(count);
    else
        text = count == 1 ? Comparison::tr("1 pair") : Comparison::tr("%1 pairs").arg(count);
    // Same length, other values: say so rather than show two equal texts.
    if (!other.isEmpty() && listedNumbers(other) == numbers
        && Comparison::normalizedLine(line) != Comparison::normalizedLine(other))
        text = Comparison::tr("%1, other values").arg(text);
    return text;
}

QString valueText(const ParameterInfo& description, int raw)
{
    // Millimetres depend on the sensor's curve, which the comparison is not
    // always given; a raw value alone is better than a wrong distance.
    const bool scaled = description.unit != ParameterInfo::None
        && (description.unit != ParameterInfo::Millimetre || description.curve);
    if (!scaled)
        return QString::number(raw);
    // The display value is formatted in the current locale with the description's decimals,
    // followed by its unit text and, in parentheses, the raw number.
    return QStringLiteral("%1 %2 (%3)")
        .arg(QLocale().toString(description.toDisplay(raw), 'f', description.decimals), description.unitText(),
             QString::number(raw));
}

}

// The unit may answer with or without blanks after commas and with a
// trailing comma; neither changes what a line sets.
QString Comparison::normalizedLine(const QString& line)
{
    static const QRegularExpression blanksAfterComma(QStringLiteral(",\\s+"));
    // Example: " TCS 1, 2,3,, " is trimmed, loses the blank after the first comma and both
    // trailing commas, giving "TCS 1,2,3"; blanks before a comma are kept.
    QString result = line.trimmed();
    result.replace(blanksAfterComma, QStringLiteral(","));
    while (result.endsWith(QLatin1Char(',')))
        result.chop(1);
    return result;
}

bool Comparison::followsMeasurement(int number)
{
    // The DAC output follows the measured distance unless the unit is in its
    // DAC test mode, and a write outside that mode is ignored.
    return number == Par::DacOutput;
}

Comparison::Origin Comparison::originOf(const UnitConfiguration& unit, const Configuration& wanted)
{
    const QString serial = wanted.serialNumber();
    // An absent serial number or 0, which every unnumbered board reports, cannot name an origin.
    if (serial.isEmpty() || serial == QLatin1String("0"))
        return Origin::Unknown;
    return unit.isOriginOf(wanted) ? Origin::SameUnit : Origin::OtherUnit;
}

Comparison Comparison::between(const UnitConfiguration& unit, const Configuration& wanted, Curve* scale)
{
    return between(unit, wanted, originOf(unit, wanted), scale);
}

Comparison Comparison::between(const UnitConfiguration& unit, const Configuration& wanted, Origin origin,
                               Curve* scale)
{
    Comparison result;
    // The unit's firmware is trimmed, while the wanted firmware is taken as stored.
    result.source = origin;
    result.unitSerial = unit.serialNumber();
    result.unitVersion = unit.firmware.trimmed();
    result.wantedSerial = wanted.serialNumber();
    result.wantedVersion = wanted.firmware;
    for (int i = 0; i < wanted.parameters.size(); ++i) {
        const Configuration::Parameter& parameter = wanted.parameters.at(i);
        // The serial number says which unit the configuration comes from
        // (the origin), and is never written.
        if (followsMeasurement(parameter.number) || parameter.number == Par::SerialNumber)
            continue;
        // Every parameter that gets this far counts as compared, including those later found
        // unchanged.
        ++result.compared;
        Row row;
        row.kind = Kind::Parameter;
        row.number = parameter.number;
        row.wantedValue = parameter.value;
        row.index = i;
        // The description is copied into the row, so the row does not depend on the unit
        // configuration afterwards; unknown parameters keep only number and name.
        const ParameterInfo* description = unit.description(parameter.number);
        if (description) {
            row.description = *description;
            row.unitHasValue = true;
            row.unitValue = description->value;
        } else {
            row.description.number = parameter.number;
            row.description.name = parameter.name;
        }
        row.description.curve = scale;
        // The order of the checks matters: a unit-specific parameter from another or unknown unit
        // is flagged before the values are compared, so it stays a row even when its value already
        // matches. Otherwise an equal value drops the row and counts as unchanged, and a value
        // that is neither read-only nor out of range keeps Fit::Fits.
        if (Configuration::isUnitSpecific(parameter.number) && origin != Origin::SameUnit)
            row.fit = Fit::UnitSpecific;
        else if (!description)
            row.fit = Fit::UnknownParameter;
        else if (description->value == parameter.value) {
            ++result.unchanged;
            continue;
        } else if (!description->writable)
            row.fit = Fit::ReadOnly;
        else if (parameter.value < description->minimum || parameter.value > description->maximum)
            row.fit = Fit::OutOfRange;
        result.rowList.append(row);
    }
    for (int i = 0; i < wanted.commands.size(); ++i) {
        const QString& line = wanted.commands.at(i);
        ++result.compared;
        Row row;
        row.kind = Kind::Command;
        row.wantedLine = line;
        row.index = i;
        const int unitIndex = unitLineIndex(line);
        // Only the unit's first two lines take part: index 0 is compared with the user curve and
        // index 1 with the temperature curve; if the unit read fewer lines, the row is
        // NotComparable.
        if (unitIndex < 0 || unitIndex >= unit.commands.size()) {
            row.fit = Fit::NotComparable;
        } else {
            row.unitLine = unit.commands.at(unitIndex);
            // A differing line keeps the default Fit::Fits and is therefore written by default.
            if (Comparison::normalizedLine(row.unitLine) == Comparison::normalizedLine(line)) {
                ++result.unchanged;
                continue;
            }
        }
        result.rowList.append(row);
    }
    return result;
}

namespace {

// Returns the first entry with that number and points into the configuration's vector, so the
// pointer holds only while that vector is unchanged; `index` is -1 when none matches.
const Configuration::Parameter* parameterOf(const Configuration& configuration, int number, int* index)
{
    for (int i = 0; i < configuration.parameters.size(); ++i) {
        if (configuration.parameters.at(i).number == number) {
            *index = i;
            return &configuration.parameters.at(i);
        }
    }
    *index = -1;
    return nullptr;
}

// The lines of one kind (user curve or temperature curve), with their
// indices, in the configuration's order.
QVector<int> linesOfKind(const Configuration& configuration, int kind)
{
    QVector<int> indices;
    for (int i = 0; i < configuration.commands.size(); ++i) {
        if (unitLineIndex(configuration.commands.at(i)) == kind)
            indices.append(i);
    }
    return indices;
}

}

Comparison Comparison::ofConfigurations(const Configuration& a, const Configuration& b, Curve* scale)
{
    Comparison result;
    // Both are what they hold, whatever unit they come from: nothing is
    // written, so the unit's own offsets are compared as well.
    result.source = Origin::SameUnit;
    result.unitSerial = a.serialNumber();
    result.unitVersion = a.firmware;
    result.wantedSerial = b.serialNumber();
    result.wantedVersion = b.firmware;

    int index = 0;
    // `index` is only a scratch output here; both calls overwrite it.
    const Configuration::Parameter* configA = parameterOf(a, Par::OutputConfig, &index);
    const Configuration::Parameter* configB = parameterOf(b, Par::OutputConfig, &index);
    std::optional<int> outputConfig;
    // A's value is used when B lacks it or agrees, B's when only B has it; with A=2 and B=3 there
    // is none, and values are shown without an output configuration.
    if (configA && (!configB || configB->value == configA->value))
        outputConfig = configA->value;
    else if (!configA && configB)
        outputConfig = configB->value;

    QVector<int> numbers;
    for (const Configuration* configuration : {&a, &b}) {
        for (const Configuration::Parameter& parameter : configuration->parameters) {
            if (!numbers.contains(parameter.number))
                numbers.append(parameter.number);
        }
    }
    // Rows therefore follow parameter numbers, not the order of either configuration.
    std::sort(numbers.begin(), numbers.end());
    for (const int number : qAsConst(numbers)) {
        // As in a comparison with a unit: the DAC output follows the
        // measurement, and the serial number names the origin.
        if (followsMeasurement(number) || number == Par::SerialNumber)
            continue;
        ++result.compared;
        int indexA = -1;
        int indexB = -1;
        const Configuration::Parameter* inA = parameterOf(a, number, &indexA);
        const Configuration::Parameter* inB = parameterOf(b, number, &indexB);
        // A parameter that only one side holds always becomes a row; no fit is set here, so every
        // parameter row of this comparison fits.
        if (inA && inB && inA->value == inB->value) {
            ++result.unchanged;
            continue;
        }
        Row row;
        row.kind = Kind::Parameter;
        row.number = number;
        // B's index, -1 when only A holds the parameter, so selection() never picks such a row.
        row.index = indexB;
        row.description.number = number;
        row.description.name = inB && !inB->name.isEmpty() ? inB->name : (inA ? inA->name : QString());
        row.description.setDisplay(outputConfig);
        row.description.curve = scale;
        row.unitHasValue = inA != nullptr;
        row.unitValue = inA ? inA->value : 0;
        row.wantedHasValue = inB != nullptr;
        row.wantedValue = inB ? inB->value : 0;
        result.rowList.append(row);
    }
    // Lines pair by kind, the user curve first.
    for (int kind = 0; kind < 2; ++kind) {
        const QVector<int> linesA = linesOfKind(a, kind);
        const QVector<int> linesB = linesOfKind(b, kind);
        // Lines pair by position within their kind, A's second temperature line against B's
        // second, and a surplus line on one side is compared with an empty string; lines of
        // neither kind are not compared at all.
        for (int i = 0; i < std::max(linesA.size(), linesB.size()); ++i) {
            ++result.compared;
            Row row;
            row.kind = Kind::Command;
            row.unitLine = i < linesA.size() ? a.commands.at(linesA.at(i)) : QString();
            row.wantedLine = i < linesB.size() ? b.commands.at(linesB.at(i)) : QString();
            row.index = i < linesB.size() ? linesB.at(i) : -1;
            if (normalizedLine(row.unitLine) == normalizedLine(row.wantedLine)) {
                ++result.unchanged;
                continue;
            }
            result.rowList.append(row);
        }
    }
    return result;
}

// Only rows are counted; unchanged items have no row.
int Comparison::count(Fit fit) const
{
    int n = 0;
    for (const Row& row : rowList)
        n += row.fit == fit ? 1 : 0;
    return n;
}

int Comparison::writableCount() const
{
    // Fits and NotComparable rows both count, as fits() defines.
    return int(std::count_if(rowList.begin(), rowList.end(), [](const Row& row) { return row.fits(); }));
}

int Comparison::differenceCount() const
{
    int count = 0;
    for (const Row& row : rowList)
        count += row.differs() ? 1 : 0;
    return count;
}

// One flag per row, in row order, which is the form selection() expects.
QVector<bool> Comparison::defaultChoice() const
{
    QVector<bool> choice;
    choice.reserve(rowList.size());
    for (const Row& row : rowList)
        choice.append(row.fits());
    return choice;
}

Configuration Comparison::selection(const Configuration& wanted, const QVector<bool>& chosen) const
{
    QVector<bool> parameters(wanted.parameters.size(), false);
    QVector<bool> commands(wanted.commands.size(), false);
    // The loop stops at the shorter of the rows and the flags, so rows without a flag are not
    // chosen.
    for (int i = 0; i < rowList.size() && i < chosen.size(); ++i) {
        const Row& row = rowList.at(i);
        // Row indices refer to the configuration the comparison was built from, so `wanted` must
        // be that configuration.
        if (!chosen.at(i) || !row.fits() || row.index < 0)
            continue;
        (row.kind == Kind::Parameter ? parameters : commands)[row.index] = true;
    }
    Configuration result;
    // Walking `wanted` itself keeps its order and adds each entry at most once; the result carries
    // no firmware.
    for (int i = 0; i < wanted.parameters.size(); ++i) {
        if (parameters.at(i))
            result.parameters.append(wanted.parameters.at(i));
    }
    for (int i = 0; i < wanted.commands.size(); ++i) {
        if (commands.at(i))
            result.commands.append(wanted.commands.at(i));
    }
    return result;
}

QString Comparison::Row::subject() const
{
    if (kind == Kind::Parameter)
        return description.name.isEmpty() ? tr("Parameter %1").arg(number) : description.name;
    // A line held only on the unit's side is still named by that line.
    const QString& line = wantedLine.isEmpty() ? unitLine : wantedLine;
    if (isCurveLine(line))
        return tr("User curve");
    if (isTemperatureLine(line))
        return tr("Temperature curve");
    return tr("Command");
}

QString Comparison::Row::unitText() const
{
    if (kind == Kind::Command)
        return fit == Fit::NotComparable ? QString() : lineText(unitLine, wantedLine);
    return unitHasValue ? valueText(description, unitValue) : QString();
}

QString Comparison::Row::wantedText() const
{
    if (kind == Kind::Command)
        return fit == Fit::NotComparable ? wantedLine : lineText(wantedLine, unitLine);
    return wantedHasValue ? valueText(description, wantedValue) : QString();
}

QString Comparison::Row::fitText() const
{
    switch (fit) {
    case Fit::Fits:
        break;
    case Fit::UnknownParameter:
        return tr("The unit has no parameter %1.").arg(number);
    case Fit::UnitSpecific:
        return tr("Belongs to the unit's own hardware; not carried over.");
    case Fit::ReadOnly:
        return tr("Read-only in the unit.");
    case Fit::OutOfRange:
        return tr("Outside the unit's range %1 to %2.").arg(description.minimum).arg(description.maximum);
    case Fit::NotComparable:
        return tr("Sent as it stands; the unit cannot be read back for it.");
    }
    return QString();
}
