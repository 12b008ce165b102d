/*
 * Turns the command-line arguments of the batch tool into a CliOptions value. parse() lets
 * QCommandLineParser read the options, answers help and version, then looks the first positional
 * argument up in the command table and checks how many arguments follow it. It gathers ports from
 * --port and every --ports-from file, checks that each option fits the command, that every port
 * parses and appears once, and finally reads the command's own arguments. The result is written to
 * *options only when every check passes; otherwise *message holds the reason. exportFileFor fills
 * the {unit} and {port} placeholders of the export file name.
 */
#include "cli/clioptions.h"
#include "link/portaddress.h"
#include "store/storeaddress.h"
#include "unit/parameternumbers.h"
#include "version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

// The bounds count the positional arguments after the command name: get and set accept 1 to 1000
// of them, the other commands an exact number.
const struct {
    CliOptions::Command command;
    const char* name;
    int minimumArguments;
    int maximumArguments;
} commands[] = {
    {CliOptions::Command::Ports, "ports", 0, 0},
    {CliOptions::Command::Info, "info", 0, 0},
    {CliOptions::Command::Export, "export", 1, 1},
    {CliOptions::Command::Import, "import", 1, 1},
    {CliOptions::Command::Restore, "restore", 1, 1},
    {CliOptions::Command::Verify, "verify", 1, 1},
    {CliOptions::Command::Get, "get", 1, 1000},
    {CliOptions::Command::Set, "set", 1, 1000},
    {CliOptions::Command::Save, "save", 0, 0},
    {CliOptions::Command::Defaults, "defaults", 0, 0},
    {CliOptions::Command::Measure, "measure", 0, 0},
    {CliOptions::Command::Diff, "diff", 2, 2},
    {CliOptions::Command::History, "history", 1, 1},
};

// The live values by the names the calibration page gives them.
const struct {
    const char* name;
    // The parameter number whose value the channel reads; parseMeasure also accepts such a number
    // directly.
    int number;
} channels[] = {
    {"distance", Par::Distance},
    {"signal", Par::Uosc},
    {"output", Par::DacOutput},
    {"board-temperature", Par::BoardTemperature},
    {"sensor-temperature", Par::SensorTemperature},
};

// A finite decimal number with a point, whatever the user's language.
bool toDecimal(const QString& text, double* value)
{
    // The C locale always reads a point, so "2.5" parses the same under a locale that writes a
    // comma, and "2,5" fails everywhere.
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    // isfinite turns down an infinity or NaN should the text yield one.
    return ok && std::isfinite(*value);
}

bool toNumber(const QString& text, int* number)
{
    // Base 10 is fixed, so "010" is ten and "0x10" fails; toInt also fails on trailing text or a
    // value outside the int range.
    bool ok = false;
    *number = text.trimmed().toInt(&ok, 10);
    return ok;
}

// A port name as part of a file name: no folders, nothing hidden; a device
// server's host and port.
QString portForFileName(const QString& port)
{
    // A device path keeps only its last part, so "/dev/ttyUSB0" becomes "ttyUSB0"; a network
    // address uses its endpoint instead.
    const PortAddress address = PortAddress::parse(port);
    QString name = address.isNetwork() ? address.endpoint() : QFileInfo(port).fileName();
    // Every character but letters, digits, '-' and '_' becomes '_', so "ttyS0.1" gives "ttyS0_1"
    // and no separator or dot survives.
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    // A path that ends in a slash has an empty file name; the fallback still gives a usable name.
    return name.isEmpty() ? QStringLiteral("port") : name;
}

// One port per line; blank lines and comments (from a "#" at the start or
// after a blank) are left out, so that a station's list can explain itself.
bool readPortsFile(const QString& path, QStringList* ports, QString* message)
{
    QFile file(path);
    // The reason from the file system is passed on with the path.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *message = QStringLiteral("cannot read the ports file %1: %2").arg(path, file.errorString());
        return false;
    }
    // A list of ports, not a configuration: anything this large is not one.
    const qint64 limit = 1024 * 1024;
    // Checked before anything is read, so a wrong path to a huge file costs no memory.
    if (file.size() > limit) {
        *message = QStringLiteral("the ports file %1 is larger than 1 MiB").arg(path);
        return false;
    }
    // A zero byte does not end the list (it would in Qt 5, from a byte
    // array): the line that holds it is no port and says so.
    const QByteArray bytes = file.readAll();
    // An explicit size keeps a zero byte inside the text; invalid UTF-8 becomes replacement
    // characters rather than an error.
    const QStringList lines = QString::fromUtf8(bytes.constData(), bytes.size()).split(QLatin1Char('\n'));
    // The line is a copy, so truncating it leaves the split list unchanged.
    for (QString line : lines) {
        for (int i = 0; i < line.size(); ++i) {
            // A '#' glued to text, as in "host#1", stays part of the port; "COM3 # bench" and "#
            // note" are cut at the '#'.
            if (line.at(i) == QLatin1Char('#') && (i == 0 || line.at(i - 1).isSpace())) {
                line.truncate(i);
                break;
            }
        }
        // Also removes a stray carriage return left at the end of a line.
        line = line.trimmed();
        // Ports from the file are appended after those given with --port; duplicates are caught
        // later in parse.
        if (!line.isEmpty())
            ports->append(line);
    }
    return true;
}

}

namespace {

// Fills the measure fields of result, returning false with a message at the first option that is
// missing, contradicts another or does not parse.
bool parseMeasure(const QCommandLineParser& parser, const QCommandLineOption& channel,
                  const QCommandLineOption& samples, const QCommandLineOption& seconds,
                  const QCommandLineOption& expect, const QCommandLineOption& tolerance, CliOptions* result,
                  QString* message)
{
    result->channelName = parser.isSet(channel) ? parser.value(channel) : QStringLiteral("distance");
    bool named = false;
    // A name from the table wins; the names are distinct, so at most one entry matches.
    for (const auto& entry : channels) {
        if (result->channelName == QLatin1String(entry.name)) {
            result->channel = entry.number;
            named = true;
        }
    }
    // Otherwise the text must be a parameter number of 0 or more, so "--channel 12" reads
    // parameter 12, while "-3" or "speed" are refused.
    if (!named && (!toNumber(result->channelName, &result->channel) || result->channel < 0)) {
        *message = QStringLiteral("\"%1\" is no channel: distance, signal, output, board-temperature, "
                                  "sensor-temperature or a parameter number")
                       .arg(result->channelName);
        return false;
    }
    // Exactly one of the two is required: both given and neither given compare equal and are
    // refused.
    if (parser.isSet(samples) == parser.isSet(seconds)) {
        *message = QStringLiteral("measure needs either --samples N or --seconds S");
        return false;
    }
    if (parser.isSet(samples)) {
        bool ok = false;
        // A 64-bit count; "0", "-5" or "ten" are refused.
        result->samples = parser.value(samples).trimmed().toLongLong(&ok);
        if (!ok || result->samples < 1) {
            *message = QStringLiteral("--samples takes a number of readings, 1 or more");
            return false;
        }
    } else if (!toDecimal(parser.value(seconds), &result->seconds) || result->seconds <= 0.0) {
        *message = QStringLiteral("--seconds takes a time in seconds above 0");
        return false;
    }
    // One alone has nothing to compare with, so both or neither.
    if (parser.isSet(expect) != parser.isSet(tolerance)) {
        *message = QStringLiteral("--expect and --tolerance go together");
        return false;
    }
    result->expecting = parser.isSet(expect);
    if (result->expecting) {
        if (!toDecimal(parser.value(expect), &result->expected)) {
            *message = QStringLiteral("--expect takes a number (with a decimal point)");
            return false;
        }
        // Zero is allowed, which asks for the mean to lie exactly on the expected value.
        if (!toDecimal(parser.value(tolerance), &result->tolerance) || result->tolerance < 0.0) {
            *message = QStringLiteral("--tolerance takes a number of 0 or more (with a decimal point)");
            return false;
        }
    }
    return true;
}

}

// Returns Shown for help and version with the text in *message, Error with the reason in *message,
// or Ok with *options filled.
CliOptions::Parse CliOptions::parse(const QStringList& arguments, CliOptions* options, QString* message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Configures, verifies and reports Ulvaris units on serial ports or behind serial device servers, several "
        "at once.\n\n"
        "A port is a device path, tcp://HOST:PORT (a device server over raw TCP, set to 9600 baud 8N1) or\n"
        "rfc2217://HOST:PORT (a device server that speaks RFC 2217; the line is set from here).\n\n"
        "Commands:\n"
        "  ports              list the local serial ports (device servers are not looked for)\n"
        "  info               firmware, configured sensor, output and identity of each unit\n"
        "  export FILE        save each unit's configuration ({port} in FILE for several; - for standard output)\n"
        "  import FILE        write what differs from FILE, then read back and verify (- for standard input)\n"
        "  restore SNAPSHOT   write a snapshot back as import does; latest: the unit's newest snapshot\n"
        "  verify FILE        compare each unit with FILE (- for standard input)\n"
        "  get N...           raw parameter values\n"
        "  set N=V...         write raw parameter values (needs the service password)\n"
        "  save               store the settings in the unit\n"
        "  defaults           reset the settings to factory values\n"
        "  measure            read a live value over and over: count, mean, standard deviation, minimum, maximum\n"
        "                     (--samples N or --seconds S; with --expect V --tolerance T it differs when the\n"
        "                     mean lies farther than T from V)\n"
        "  diff A B           compare two configuration files: what differs, with the value in A and in B\n"
        "                     (- for standard input; needs no port)\n"
        "  history SERIAL     the unit's records and snapshots from every station sharing the store, newest\n"
        "                     first (needs no port)"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("A unit's serial port or device server address (repeatable)."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption portsFrom(
        QStringLiteral("ports-from"),
        QStringLiteral("Take the ports from FILE, one per line; blank lines and # comments are left out (repeatable)."),
        QStringLiteral("FILE"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Append one record per unit to FILE (.jsonl or .csv)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                          QStringLiteral("Read the service password from the first line of FILE."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption noSnapshot(QStringLiteral("no-snapshot"),
                                        QStringLiteral("Keep no snapshot of a unit before writing to it."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Show no progress; results and values are still printed."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object per unit (the report's record)."));
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("The station named in the records (default: the host name)."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption operatorName(QStringLiteral("operator"),
                                          QStringLiteral("The operator named in the records (default: the user)."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("import, restore: print the differences and write nothing."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("import, restore: do not read back (the result is unverified)."));
    const QCommandLineOption save(QStringLiteral("save"),
                                  QStringLiteral("import, restore: store the settings in the unit afterwards."));
    const QCommandLineOption skipUnfit(
        QStringLiteral("skip-unfit"),
        QStringLiteral("import, restore: rows the unit cannot take (unknown, read-only, out of range) do not make "
                       "the result differ; the record still lists them."));
    const QCommandLineOption channel(
        QStringLiteral("channel"),
        QStringLiteral("measure: distance (mm, the default), signal, output, board-temperature, sensor-temperature or "
                       "a parameter number."),
        QStringLiteral("NAME"));
    const QCommandLineOption samples(QStringLiteral("samples"), QStringLiteral("measure: take N readings."),
                                     QStringLiteral("N"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("measure: read for S seconds."),
                                     QStringLiteral("S"));
    const QCommandLineOption expect(QStringLiteral("expect"),
                                    QStringLiteral("measure: the value the mean should have, in the channel's unit."),
                                    QStringLiteral("VALUE"));
    const QCommandLineOption tolerance(QStringLiteral("tolerance"),
                                       QStringLiteral("measure: how far the mean may lie from --expect."),
                                       QStringLiteral("T"));
    const QCommandLineOption store(
        QStringLiteral("store"),
        QStringLiteral("Share records and snapshots through the store at URL: postgresql://[USER@]HOST[:PORT]/DATABASE "
                       "(the password from ~/.pgpass) or sqlite:PATH (default: the setting ulvaris/store)."),
        QStringLiteral("URL"));
    parser.addOptions({port, portsFrom, report, passwordFile, noSnapshot, quiet, json, station, operatorName, dryRun, noVerify,
                       save, skipUnfit, channel, samples, seconds, expect, tolerance, store});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see above)."),
                                 QStringLiteral("COMMAND [ARGUMENTS]"));

    // parse() rather than process(), so an unknown option comes back as errorText instead of
    // ending the program.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return Parse::Error;
    }
    // Help and version need nothing else to be valid, so "--help" works without a command.
    if (parser.isSet(help)) {
        *message = parser.helpText();
        return Parse::Shown;
    }
    if (parser.isSet(version)) {
        *message = QStringLiteral("ulvaris-cli %1\n").arg(QStringLiteral(ULVARIS_VERSION));
        return Parse::Shown;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        *message = QStringLiteral("no command given; see --help");
        return Parse::Error;
    }
    CliOptions result;
    // Taken off the list, so positional holds only the command's own arguments from here on.
    result.commandName = positional.takeFirst();
    bool known = false;
    // Counts are checked only for the matching entry: "export" with no file or "diff a" fails
    // here.
    for (const auto& entry : commands) {
        if (result.commandName != QLatin1String(entry.name))
            continue;
        known = true;
        result.command = entry.command;
        if (positional.size() < entry.minimumArguments || positional.size() > entry.maximumArguments) {
            *message = QStringLiteral("wrong number of arguments for %1; see --help").arg(result.commandName);
            return Parse::Error;
        }
    }
    if (!known) {
        *message = QStringLiteral("unknown command \"%1\"; see --help").arg(result.commandName);
        return Parse::Error;
    }

    // Ports from --port come first, then each --ports-from file in the order given; an unreadable
    // file stops the parse with its reason.
    result.ports = parser.values(port);
    for (const QString& path : parser.values(portsFrom)) {
        if (!readPortsFile(path, &result.ports, message))
            return Parse::Error;
    }
    result.reportFile = parser.value(report);
    result.passwordFile = parser.value(passwordFile);
    // Snapshots and verification are on unless switched off; the other switches are off unless
    // given.
    result.snapshots = !parser.isSet(noSnapshot);
    result.quiet = parser.isSet(quiet);
    result.dryRun = parser.isSet(dryRun);
    result.verify = !parser.isSet(noVerify);
    result.save = parser.isSet(save);
    result.skipUnfit = parser.isSet(skipUnfit);
    result.json = parser.isSet(json);
    result.station = parser.value(station);
    result.operatorName = parser.value(operatorName);
    result.storeGiven = parser.isSet(store);
    // Only a store given on the command line is checked here; what is kept is the parsed address's
    // own text.
    if (result.storeGiven) {
        QString error;
        StoreAddress address;
        if (!StoreAddress::parse(parser.value(store), &address, &error)) {
            *message = QStringLiteral("--store: ") + error;
            return Parse::Error;
        }
        result.store = address.text();
    }

    // These four switches change only how a file is written to units, so with any other command
    // they are refused rather than ignored.
    if ((result.dryRun || !result.verify || result.save || result.skipUnfit) && !result.imports()) {
        *message = QStringLiteral("--dry-run, --no-verify, --save and --skip-unfit go with import and restore only");
        return Parse::Error;
    }
    const bool measureOptions = parser.isSet(channel) || parser.isSet(samples) || parser.isSet(seconds)
        || parser.isSet(expect) || parser.isSet(tolerance);
    // Likewise the measure options are refused with every other command.
    if (measureOptions && result.command != Command::Measure) {
        *message = QStringLiteral("--channel, --samples, --seconds, --expect and --tolerance go with measure only");
        return Parse::Error;
    }
    // Runs only once the command is known to be measure, so its messages always concern measure.
    if (result.command == Command::Measure && !parseMeasure(parser, channel, samples, seconds, expect, tolerance,
                                                            &result, message))
        return Parse::Error;
    // A dry run writes nothing, so there would be nothing to store.
    if (result.dryRun && result.save) {
        *message = QStringLiteral("--dry-run writes nothing, so it cannot --save");
        return Parse::Error;
    }
    // Catches an empty --port value; a ports file never adds one, as blank lines are left out.
    if (result.ports.contains(QString())) {
        *message = QStringLiteral("--port needs a port name");
        return Parse::Error;
    }
    // The first port that does not parse stops the run with its own error.
    for (const QString& name : qAsConst(result.ports)) {
        const PortAddress address = PortAddress::parse(name);
        if (!address.isValid()) {
            *message = address.errorString();
            return Parse::Error;
        }
    }
    // indexOf from i + 1 finds a later copy of the same text: ports a, b, a fail at i = 0. Only
    // identical spellings count as the same port.
    for (int i = 0; i < result.ports.size(); ++i) {
        if (result.ports.indexOf(result.ports.at(i), i + 1) > i) {
            *message = QStringLiteral("the port %1 is given twice").arg(result.ports.at(i));
            return Parse::Error;
        }
    }
    // Two files alone: a port or a report would suggest that a unit is read.
    if (result.command == Command::Diff && (!result.ports.isEmpty() || !result.reportFile.isEmpty())) {
        *message = QStringLiteral("diff compares two files and takes no --port, --ports-from or --report");
        return Parse::Error;
    }
    // history works from the store alone, so ports and reports are refused as for diff.
    if (result.command == Command::History && (!result.ports.isEmpty() || !result.reportFile.isEmpty())) {
        *message = QStringLiteral("history reads the store and takes no --port, --ports-from or --report");
        return Parse::Error;
    }
    // Checked after the ports files are read, so a list that comes only from a file counts.
    if (result.needsUnits() && result.ports.isEmpty()) {
        *message = QStringLiteral("%1 needs at least one --port").arg(result.commandName);
        return Parse::Error;
    }
    // Decided by the ending alone and case-sensitive, so "report.CSV" is refused.
    if (!result.reportFile.isEmpty() && !result.reportFile.endsWith(QLatin1String(".jsonl"))
        && !result.reportFile.endsWith(QLatin1String(".csv"))) {
        *message = QStringLiteral("--report takes a .jsonl or .csv file");
        return Parse::Error;
    }

    // The counts were checked against the table, so first() and at(1) exist for the commands that
    // read them.
    switch (result.command) {
    case Command::Export:
        result.file = positional.first();
        // Two units may report the same identity (a batch whose serial
        // numbers are not set yet): only the port keeps their files apart.
        if (result.ports.size() > 1 && !result.file.contains(QLatin1String("{port}"))) {
            *message = QStringLiteral("with several ports two units could write the same file; add {port} to the "
                                      "export file's name");
            return Parse::Error;
        }
        // Each port's name is built with an empty unit key, so two ports whose cleaned names
        // match, like "/dev/a" and "/tmp/a", are caught before any unit is read.
        if (result.file.contains(QLatin1String("{port}"))) {
            QStringList names;
            for (const QString& name : qAsConst(result.ports))
                names.append(result.exportFileFor(QString(), name));
            // removeDuplicates returns how many it removed; any at all means two ports would share
            // a file.
            if (names.removeDuplicates() > 0) {
                *message = QStringLiteral("two ports give the same export file name; name the ports apart");
                return Parse::Error;
            }
        }
        break;
    case Command::Import:
    case Command::Restore:
    case Command::Verify:
        result.file = positional.first();
        break;
    case Command::History:
        result.serialNumber = positional.first();
        break;
    case Command::Diff:
        result.file = positional.at(0);
        result.otherFile = positional.at(1);
        // Standard input can supply only one of the two files.
        if (result.file == QLatin1String("-") && result.otherFile == QLatin1String("-")) {
            *message = QStringLiteral("standard input can be read once: give at most one of A and B as -");
            return Parse::Error;
        }
        break;
    case Command::Get:
        for (const QString& text : qAsConst(positional)) {
            int number = 0;
            // Negative numbers are refused, and toNumber fails beyond the int range.
            if (!toNumber(text, &number) || number < 0) {
                *message = QStringLiteral("\"%1\" is no parameter number").arg(text);
                return Parse::Error;
            }
            result.numbers.append(number);
        }
        break;
    case Command::Set:
        for (const QString& text : qAsConst(positional)) {
            // Split at every '=', so "5=1=2" gives three parts and is refused; "5=-3" passes,
            // since only the number must be 0 or more.
            const QStringList parts = text.split(QLatin1Char('='));
            int number = 0;
            int value = 0;
            if (parts.size() != 2 || !toNumber(parts.at(0), &number) || number < 0 || !toNumber(parts.at(1), &value)) {
                *message = QStringLiteral("\"%1\" is not NUMBER=VALUE").arg(text);
                return Parse::Error;
            }
            result.values.append({number, value});
        }
        break;
    // The other commands take no arguments of their own.
    default:
        break;
    }
    *options = result;
    // Reached only when every check has passed, so *options is written only on success and keeps
    // its old contents on every error.
    return Parse::Ok;
}

// Replaces every occurrence of each placeholder: {unit} takes the key as given, {port} the cleaned
// port, so "cfg-{port}.txt" with "/dev/ttyUSB0" gives "cfg-ttyUSB0.txt".
QString CliOptions::exportFileFor(const QString& unitKey, const QString& port) const
{
    QString name = file;
    name.replace(QLatin1String("{unit}"), unitKey);
    name.replace(QLatin1String("{port}"), portForFileName(port));
    return name;
}
