/*
 * Turns a unit's comparisons, reads, measurements and writes into a JobRecord's text details,
 * differences and figures. verify, review, dryRun and mismatches each feed Comparison rows through
 * difference into record->differences, and return printable lines built by rowText. measurement
 * also decides pass or fail against an expected mean. exportTo writes a configuration to standard
 * output, to an existing pipe or device, or to a file replaced as a whole. The shell-quoting
 * helpers make the printed restore command run as shown when pasted.
 */
#include "cli/recordlines.h"

#include "cli/clioptions.h"
#include "link/device.h"
#include "link/portaddress.h"
#include "runs/measurerun.h"
#include "runs/parametergetrun.h"
#include "unit/configurationfile.h"
#include "unit/parameterinfo.h"
#include "unit/parameternumbers.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

// A word for a POSIX shell: as it is when nothing in it is special there,
// otherwise in single quotes, so that a copied command runs as printed.
QString shellWord(const QString& word)
{
    // \A and \z anchor both ends, so one special character anywhere sends the word to quoting.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9_@%+=:,./-]+\\z"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    // Nothing escapes inside single quotes, so each quote closes the quoting, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A port named relative to the working directory, as a path that works
// from any other.
QString absolutePort(const QString& port)
{
    const PortAddress address = PortAddress::parse(port);
    // A network address is not relative to any folder, so only device ports are rewritten.
    return address.isNetwork() ? port : address.devicePath();
}

}

QString RecordLines::rowText(const Comparison::Row& row, const QString& unitSide, const QString& otherSide)
{
    // A parameter row names its number and shows "-" for a side without a value, e.g. "gain (12):
    // unit 5, file -"; other rows always show both texts.
    QString text = row.kind == Comparison::Kind::Parameter
        ? QStringLiteral("%1 (%2): %3 %4, %5 %6")
              .arg(row.subject(), QString::number(row.number), unitSide, row.unitHasValue ? row.unitText() : QStringLiteral("-"),
                   otherSide, row.wantedHasValue ? row.wantedText() : QStringLiteral("-"))
        : QStringLiteral("%1: %2 %3, %4 %5").arg(row.subject(), unitSide, row.unitText(), otherSide, row.wantedText());
    // The fit is also named for a NotComparable row, whether or not fits() holds for it.
    if (!row.fits() || row.fit == Comparison::Fit::NotComparable)
        text += QStringLiteral(" (%1)").arg(row.fitText());
    return text;
}

QStringList RecordLines::rowTexts(const Comparison& comparison, const QString& unitSide, const QString& otherSide,
                                  bool all)
{
    QStringList lines;
    for (const Comparison::Row& row : comparison.rows()) {
        // all lists every row, as the dry run needs; otherwise only rows that differ are listed.
        if (all || row.differs())
            lines.append(rowText(row, unitSide, otherSide));
    }
    return lines;
}

JobRecord::Difference RecordLines::difference(const Comparison::Row& row)
{
    JobRecord::Difference result;
    // Only parameter rows carry a number; other kinds leave it at its default.
    if (row.kind == Comparison::Kind::Parameter)
        result.number = row.number;
    result.name = row.subject();
    // A command row keeps its unit text even without unitHasValue; any other row without a unit
    // value gets an empty string.
    result.unitValue = row.unitHasValue || row.kind == Comparison::Kind::Command ? row.unitText() : QString();
    result.fileValue = row.wantedText();
    // The reason is filled only for rows that do not fit; mismatches overwrites it.
    if (!row.fits())
        result.reason = row.fitText();
    return result;
}

QString RecordLines::outputText(int config)
{
    switch (config) {
    case Device::Voltage10:
        return QStringLiteral("0 to 10 V");
    case Device::Current20:
        return QStringLiteral("0 to 20 mA");
    case Device::Voltage20:
        return QStringLiteral("0 to 20 V");
    default:
        break;
    }
    // Any other code shows with its number, e.g. 7 becomes "unknown (7)".
    return QStringLiteral("unknown (%1)").arg(config);
}

QString RecordLines::describedValue(int number, int value, const ParameterInfo* info)
{
    if (!info)
        return QStringLiteral("%1=%2 (no description)").arg(number).arg(value);
    QString text = info->name.isEmpty() ? QStringLiteral("no name") : info->name;
    // A converted value with its unit follows only for a parameter without a curve, not in
    // millimetres, and with a unit text. Decimals are clamped to 0..6.
    if (info->curve == nullptr && info->unit != ParameterInfo::Millimetre && !info->unitText().isEmpty())
        text += QStringLiteral(", %1 %2").arg(QString::number(info->toDisplay(value), 'f', qBound(0, info->decimals, 6)),
                                               info->unitText());
    return QStringLiteral("%1=%2 (%3)").arg(number).arg(value).arg(text);
}

void RecordLines::info(JobRecord* record, const UnitConfiguration& unit)
{
    // A parameter the unit does not describe shows "-" in its line and adds no figure.
    const ParameterInfo* sensor = unit.description(Par::ConfiguredSensor);
    const ParameterInfo* output = unit.description(Par::OutputConfig);
    // details is replaced, not appended to, so info must come before anything else that adds
    // details.
    record->details = QStringList{
        QStringLiteral("firmware %1").arg(unit.firmware),
        QStringLiteral("configured sensor %1").arg(sensor ? QString::number(sensor->value) : QStringLiteral("-")),
        QStringLiteral("output %1").arg(output ? outputText(output->value) : QStringLiteral("-")),
        QStringLiteral("serial number %1").arg(unit.serialNumber().isEmpty() ? QStringLiteral("-") : unit.serialNumber()),
    };
    if (sensor)
        record->figures.append({QStringLiteral("configured_sensor"), double(sensor->value)});
    if (output)
        record->figures.append({QStringLiteral("output_config"), double(output->value)});
}

QStringList RecordLines::values(const QVector<int>& numbers, const ParameterGetRun& run)
{
    QStringList lines;
    // Values come in the order of numbers, each with its description from the run, which may be
    // null.
    for (const int number : numbers)
        lines.append(describedValue(number, run.value(number), run.description(number)));
    return lines;
}

QStringList RecordLines::verify(JobRecord* record, const Comparison& comparison)
{
    for (const Comparison::Row& row : comparison.rows()) {
        if (row.differs())
            record->differences.append(difference(row));
    }
    // Both the differences and the returned lines hold only the rows that differ.
    return rowTexts(comparison, QStringLiteral("unit"), QStringLiteral("file"), false);
}

QStringList RecordLines::review(JobRecord* record, const Comparison& comparison)
{
    QStringList skipped;
    // defaultChoice holds one entry per row, in order. A chosen row reads as was/now, and any
    // other is marked skipped. Every row enters differences either way, but only skipped rows that
    // differ are returned.
    const QVector<bool> choice = comparison.defaultChoice();
    for (int i = 0; i < comparison.rows().size(); ++i) {
        const Comparison::Row& row = comparison.rows().at(i);
        record->differences.append(difference(row));
        if (choice.at(i)) {
            record->details.append(rowText(row, QStringLiteral("was"), QStringLiteral("now")));
        } else {
            const QString text = QStringLiteral("skipped: ") + rowText(row, QStringLiteral("unit"), QStringLiteral("file"));
            record->details.append(text);
            if (row.differs())
                skipped.append(text);
        }
    }
    return skipped;
}

QStringList RecordLines::dryRun(JobRecord* record, const Comparison& comparison)
{
    // Unlike verify, every row is recorded and listed, including rows that already match.
    for (const Comparison::Row& row : comparison.rows())
        record->differences.append(difference(row));
    return rowTexts(comparison, QStringLiteral("unit"), QStringLiteral("file"), true);
}

QStringList RecordLines::mismatches(JobRecord* record, const Comparison& mismatches)
{
    for (const Comparison::Row& row : mismatches.rows()) {
        JobRecord::Difference item = difference(row);
        // Every row given here differs after writing, so this reason replaces any fit text.
        item.reason = QStringLiteral("read back differently");
        record->differences.append(item);
    }
    return rowTexts(mismatches, QStringLiteral("unit holds"), QStringLiteral("written"), false);
}

bool RecordLines::measurement(JobRecord* record, const MeasureRun& run, const CliOptions& options)
{
    const Statistics& stats = run.statistics();
    const ParameterInfo& info = run.description();
    // Two decimals more than the unit shows: a spread below its last digit
    // still tells.
    const int decimals = qBound(0, info.decimals, 6) + 2;
    // Either empty or the unit text with a leading space, so values without a unit get no trailing
    // space.
    const QString unitText = info.unitText().isEmpty() ? QString() : QLatin1Char(' ') + info.unitText();
    const auto text = [&](double value) { return QString::number(value, 'f', decimals) + unitText; };
    record->details = QStringList{
        QStringLiteral("channel %1 (parameter %2)").arg(options.channelName).arg(options.channel),
        QStringLiteral("count %1").arg(stats.count()),
        QStringLiteral("mean %1").arg(text(stats.mean())),
        QStringLiteral("standard deviation %1").arg(text(stats.standardDeviation())),
        QStringLiteral("minimum %1").arg(text(stats.minimum())),
        QStringLiteral("maximum %1").arg(text(stats.maximum())),
        QStringLiteral("rate %1 readings/s").arg(run.rate(), 0, 'f', 1),
        QStringLiteral("set aside %1 (garbled on the line: no neighbouring reading near them)").arg(run.setAside()),
    };
    record->figures = {
        {QStringLiteral("count"), double(stats.count())},
        {QStringLiteral("mean"), stats.mean()},
        {QStringLiteral("standard_deviation"), stats.standardDeviation()},
        {QStringLiteral("minimum"), stats.minimum()},
        {QStringLiteral("maximum"), stats.maximum()},
        {QStringLiteral("rate"), run.rate()},
        {QStringLiteral("set_aside"), double(run.setAside())},
    };
    // Without an expected value the measurement always passes.
    if (!options.expecting)
        return true;
    // With expected 10.0 and tolerance 0.05, a mean of 10.03 gives off 0.03 and passes; a mean of
    // 9.9 gives off -0.1 and fails.
    const double off = stats.mean() - options.expected;
    const bool within = std::abs(off) <= options.tolerance;
    record->details.append(QStringLiteral("expected %1 ± %2: %3")
                               .arg(text(options.expected), text(options.tolerance),
                                    within ? QStringLiteral("within")
                                           : QStringLiteral("the mean is %1 off").arg(text(off))));
    return within;
}

QStringList RecordLines::writtenRows(const Configuration& chosen, int reached)
{
    QStringList rows;
    // reached counts parameters first, then commands. With 3 parameters and reached 5, all three
    // parameters and the first two commands are listed. A command shows only its text before the
    // first comma, and a reached beyond both lists adds nothing.
    for (int i = 0; i < reached; ++i) {
        if (i < chosen.parameters.size()) {
            const Configuration::Parameter& parameter = chosen.parameters.at(i);
            rows.append(QStringLiteral("%1=%2").arg(parameter.number).arg(parameter.value));
        } else if (i - chosen.parameters.size() < chosen.commands.size()) {
            rows.append(chosen.commands.at(i - chosen.parameters.size()).section(QLatin1Char(','), 0, 0));
        }
    }
    return rows;
}

QString RecordLines::partial(int reached, int chosen)
{
    return QStringLiteral("partial: %1 of %2 rows reached the unit").arg(reached).arg(chosen);
}

QStringList RecordLines::heldRows(const QVector<ParameterSetRun::Row>& rows)
{
    QStringList held;
    for (const ParameterSetRun::Row& row : rows)
        held.append(QStringLiteral("%1=%2").arg(row.number).arg(row.held));
    return held;
}

QString RecordLines::putBack(const QString& port, const QString& snapshot)
{
    return QStringLiteral("to put the unit back: ulvaris-cli --port %1 restore %2")
        .arg(shellWord(absolutePort(port)), shellWord(snapshot));
}

bool RecordLines::exportTo(const QString& name, const Configuration& configuration, JobRecord* record, QString* error)
{
    // "-" names standard output; the record then gets no file.
    if (name == QLatin1String("-")) {
        // The file's bytes go out as the result's data.
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || !ConfigurationFile::write(out, configuration.toDocument())
            || !out.flush()) {
            *error = QStringLiteral("cannot write the configuration to standard output");
            return false;
        }
        record->details = QStringList{QStringLiteral("standard output")};
        return true;
    }
    const QFileInfo target(name);
    // An existing path that is not a regular file is written in place, because a save file could
    // not replace it.
    if (target.exists() && !target.isFile()) {
        // A pipe or a device cannot be replaced by a finished file; it gets
        // the bytes as they come.
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || !ConfigurationFile::write(out, configuration.toDocument())
            || !out.flush()) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, out.errorString());
            return false;
        }
    } else {
        // path() is the folder part, "." for a bare file name, which mkpath accepts as existing.
        const QString folder = target.path();
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
            return false;
        }
        // QSaveFile writes elsewhere first and replaces the target only on commit, so a failed
        // write leaves any old file as it was.
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Text)
            || !ConfigurationFile::save(out, configuration.toDocument())) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, out.errorString());
            return false;
        }
    }
    // file is set only for a named target, never for standard output.
    record->file = name;
    record->details = QStringList{name};
    return true;
}
