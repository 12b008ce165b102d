/*
 * Turns the simulator's command line into Options. A QCommandLineParser declares every option, and
 * parse first rejects parser errors, help and stray arguments, then fills the fields. Three
 * helpers check numeric options; each leaves the field at its default when the option is absent,
 * and writes a message and returns false when the text does not convert or is out of range.
 * Cross-checks follow: noise and drift need a target, the fault rates may add up to 1 at most, and
 * the serial number must lie within the factory parameter's bounds. The seed is random unless
 * given.
 */
#include "options.h"
#include "unitstate.h"

#include <QCommandLineParser>

#include <cmath>
#include <QRandomGenerator>

namespace {

// Accepts 0 to 1 inclusive; a value that converts to NaN fails both comparisons and is refused.
// The field is written before the check, but on failure parse returns false, so main never uses
// the bad value.
bool rate(const QCommandLineParser& parser, const QString& name, double* value, QString* message)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    *value = parser.value(name).toDouble(&ok);
    if (ok && *value >= 0.0 && *value <= 1.0)
        return true;
    *message = QStringLiteral("--%1 takes a number from 0 to 1").arg(name);
    return false;
}

// Negative numbers are refused, so 0 is the lowest; for --baud and --parameters, 0 means unpaced
// and the factory set only.
bool count(const QCommandLineParser& parser, const QString& name, int* value, QString* message)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    *value = parser.value(name).toInt(&ok);
    if (ok && *value >= 0)
        return true;
    *message = QStringLiteral("--%1 takes a whole number of 0 or more").arg(name);
    return false;
}

// signedNumber lets --drift take negative values, while --target and --noise must be 0 or more;
// std::isfinite refuses infinity and NaN in both cases.
bool number(const QCommandLineParser& parser, const QString& name, bool signedNumber, double* value,
            QString* message)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    *value = parser.value(name).toDouble(&ok);
    if (ok && std::isfinite(*value) && (signedNumber || *value >= 0.0))
        return true;
    *message = signedNumber ? QStringLiteral("--%1 takes a number").arg(name)
                            : QStringLiteral("--%1 takes a number of 0 or more").arg(name);
    return false;
}

} // namespace

bool Options::parse(const QStringList& arguments, QString* message, int* exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays an Ulvaris sensor unit on a pseudo-terminal. The first line of output is the "
        "device path to open as the unit's serial port.\n\n"
        "Each request suffers at most one of the faults given by the rates, drawn with their shares, so "
        "the rates add up to 1 at most. An other-number fault drawn for a request other than PAR or PINFO, "
        "and a digit fault drawn for an answer without digits, leave the answer as it is."));
    // Kept so that isSet(help) can be asked after parsing.
    const QCommandLineOption help = parser.addHelpOption();
    // The default shown in the --serial help and the range accepted later both come from the
    // factory parameter set, so they follow what UnitState::factory() holds.
    const SimParameter serialNumber = UnitState::factory().parameters.at(Par::SerialNumber);
    parser.addOptions({
        {QStringLiteral("link"), QStringLiteral("Also make a symbolic link to the port at <path>."), QStringLiteral("path")},
        {QStringLiteral("state"), QStringLiteral("Load the unit's saved state from <file>; SAVE 1 writes it."), QStringLiteral("file")},
        {QStringLiteral("baud"), QStringLiteral("Pace answers like an 8N1 line at <n> baud (default: unpaced)."), QStringLiteral("n")},
        {QStringLiteral("latency"), QStringLiteral("Delay every answer by <ms> milliseconds."), QStringLiteral("ms")},
        {QStringLiteral("parameters"), QStringLiteral("Offer <n> parameters: the factory set, then spare settings (for load tests)."), QStringLiteral("n")},
        {QStringLiteral("serial"),
         QStringLiteral("Report <n> as the unit's serial number, so that several units can be told apart "
                        "(default: %1).").arg(serialNumber.value),
         QStringLiteral("n")},
        {QStringLiteral("target"), QStringLiteral("Hold the target at <mm> instead of letting it wander through the range."), QStringLiteral("mm")},
        {QStringLiteral("noise"), QStringLiteral("With --target: Gaussian noise of the distance, standard deviation <mm> (default: 0)."), QStringLiteral("mm")},
        {QStringLiteral("drift"), QStringLiteral("With --target: the target moves <mm> per minute (default: 0)."), QStringLiteral("mm")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the faults and the measuring noise (default: random)."), QStringLiteral("n")},
        {QStringLiteral("nak-rate"), QStringLiteral("Share of requests rejected with NAK."), QStringLiteral("rate")},
        {QStringLiteral("drop-rate"), QStringLiteral("Share of requests lost: no ACK, no answer."), QStringLiteral("rate")},
        {QStringLiteral("garbage-rate"), QStringLiteral("Share of answers with a corrupted character."), QStringLiteral("rate")},
        {QStringLiteral("digit-rate"), QStringLiteral("Share of answers with one digit changed into another, so that they still read as answers."), QStringLiteral("rate")},
        {QStringLiteral("duplicate-rate"), QStringLiteral("Share of answers sent twice."), QStringLiteral("rate")},
        {QStringLiteral("late-rate"), QStringLiteral("Share of answers sent --late-ms later than the others."), QStringLiteral("rate")},
        {QStringLiteral("late-ms"), QStringLiteral("How much later a late answer comes (default: 1100, past the program's time-out)."), QStringLiteral("ms")},
        {QStringLiteral("other-number-rate"), QStringLiteral("Share of PAR and PINFO answers about a neighbouring parameter instead of the one asked."), QStringLiteral("rate")},
        {QStringLiteral("split"), QStringLiteral("Write answers in random pieces with short pauses.")},
        {QStringLiteral("leftover"), QStringLiteral("Start with bytes of an earlier exchange waiting on the port, unread.")},
        {QStringLiteral("mirror"), QStringLiteral("Copy the unit's remembered state to <file>, in the --state format, at the start and after every change."), QStringLiteral("file")},
        {QStringLiteral("verbose"), QStringLiteral("Log every request and answer to standard error.")},
    });

    *exitCode = 1;
    // exitCode was set to 1 above, so every failure from here on reports an error; only help
    // resets it to 0.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return false;
    }
    if (parser.isSet(help)) {
        *message = parser.helpText();
        *exitCode = 0;
        return false;
    }
    // No positional arguments are taken; only the first stray one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first());
        return false;
    }

    // value() of an unset option is an empty string, which main reads as no link and Simulator as
    // no state or mirror file.
    link = parser.value(QStringLiteral("link"));
    stateFile = parser.value(QStringLiteral("state"));
    faults.split = parser.isSet(QStringLiteral("split"));
    leftover = parser.isSet(QStringLiteral("leftover"));
    mirrorFile = parser.value(QStringLiteral("mirror"));
    verbose = parser.isSet(QStringLiteral("verbose"));
    // The checks run in this order and stop at the first failure, whose message is the one shown;
    // fields of the options after it keep their defaults.
    if (!count(parser, QStringLiteral("baud"), &baud, message)
        || !count(parser, QStringLiteral("latency"), &latencyMs, message)
        || !count(parser, QStringLiteral("late-ms"), &lateMs, message)
        || !count(parser, QStringLiteral("parameters"), &parameters, message)
        || !rate(parser, QStringLiteral("nak-rate"), &faults.nak, message)
        || !rate(parser, QStringLiteral("drop-rate"), &faults.drop, message)
        || !rate(parser, QStringLiteral("garbage-rate"), &faults.garbage, message)
        || !rate(parser, QStringLiteral("digit-rate"), &faults.digit, message)
        || !rate(parser, QStringLiteral("duplicate-rate"), &faults.duplicate, message)
        || !rate(parser, QStringLiteral("late-rate"), &faults.late, message)
        || !rate(parser, QStringLiteral("other-number-rate"), &faults.otherNumber, message)
        || !number(parser, QStringLiteral("target"), false, &targetMm, message)
        || !number(parser, QStringLiteral("noise"), false, &noiseMm, message)
        || !number(parser, QStringLiteral("drift"), true, &driftMmPerMinute, message))
        return false;
    // Without --target, targetMm keeps its default of -1, so noise or drift given alone fails
    // here; --target 0 passes, since 0 is not below 0.
    if ((parser.isSet(QStringLiteral("noise")) || parser.isSet(QStringLiteral("drift"))) && targetMm < 0.0) {
        *message = QStringLiteral("--noise and --drift need --target");
        return false;
    }
    // A hair of rounding: rates such as 0.1 seven times still add up to 1.
    if (faults.total() > 1.0 + 1e-9) {
        *message = QStringLiteral("the fault rates add up to more than 1");
        return false;
    }

    // Checked here rather than with count, because its bounds come from the factory parameter and
    // both appear in the message.
    if (parser.isSet(QStringLiteral("serial"))) {
        bool ok = false;
        serial = parser.value(QStringLiteral("serial")).toInt(&ok);
        if (!ok || serial < serialNumber.minimum || serial > serialNumber.maximum) {
            *message = QStringLiteral("--serial takes a whole number from %1 to %2")
                           .arg(serialNumber.minimum).arg(serialNumber.maximum);
            return false;
        }
    }

    // Drawn first and overwritten only if --seed is given, so a run without it still has a seed
    // that main logs and that --seed can repeat.
    seed = QRandomGenerator::global()->generate();
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // A number beyond the 32-bit unsigned range fails the conversion.
        seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok) {
            *message = QStringLiteral("--seed takes a whole number");
            return false;
        }
    }
    return true;
}
