// ulvaris-bench [SECTION ...] [--requests N] [--points N] [--poll-seconds S]
//
// Measures what the program adds to the time the serial line takes, and how
// its heavier views cope, and prints one table. Sections (default: all):
//   overhead    PAR reads against the unpaced simulator, next to the same
//               exchange written straight to the pseudo-terminal
//   wire        a configuration export at 9600 baud against the line's own
//               time for the bytes exchanged
//   servers     the same export through ser2net on loopback, raw TCP and
//               RFC 2217, beside the pseudo-terminal
//   readings    live values read as fast as the line allows at 9600 baud,
//               against the line's own limit for the bytes of each exchange
//   endofline   the end-of-line check, "ulvaris-cli measure --samples 20"
//               at 9600 baud (ULVARIS_CLI names another build of it): its
//               elapsed time against the line time of its own requests and
//               answers
//   parameters  the parameter table filled with 200 parameters
//   plot        the characteristic plot with many points: full redraws and
//               live values
//   polling     the calibration page connected and polling
//   startup     start-up to the first shown window; resident memory while
//               connected
// Figures only; nothing here passes or fails on time. The link's sections
// are in linksections.cpp and need no widgets; the window's are in
// windowsections.cpp, which a build without widgets replaces with
// nowindowsections.cpp.

#include "benchsections.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

int main(int argc, char* argv[])
{
    const std::unique_ptr<QCoreApplication> app = Bench::makeApplication(argc, argv);
    if (const std::optional<int> status = Bench::runChild(app->arguments()))
        return *status;

    std::vector<Bench::Section> known = Bench::linkSections();
    for (Bench::Section& section : Bench::windowSections())
        known.push_back(std::move(section));
    QStringList names;
    for (const Bench::Section& section : known)
        names.append(section.name);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("section"),
        names.join(QStringLiteral(", ")) + QStringLiteral(" (default: all)"));
    parser.addOptions({
        {QStringLiteral("requests"), QStringLiteral("PAR reads of the overhead test (default 2000)."), QStringLiteral("n"), QStringLiteral("2000")},
        {QStringLiteral("points"), QStringLiteral("Points of the plotted curve (default 5000)."), QStringLiteral("n"), QStringLiteral("5000")},
        {QStringLiteral("poll-seconds"), QStringLiteral("Length of the polling test (default 60)."), QStringLiteral("s"), QStringLiteral("60")},
        {QStringLiteral("reading-seconds"), QStringLiteral("Length of each channel in the readings test (default 20)."), QStringLiteral("s"), QStringLiteral("20")},
        {QStringLiteral("server-runs"), QStringLiteral("Runs of each path in the servers test (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
        {QStringLiteral("eol-runs"), QStringLiteral("Runs of the end-of-line check (default 3)."), QStringLiteral("n"), QStringLiteral("3")},
    });
    parser.process(*app);
    Bench::locateSimulator();

    // Settings of the benchmark's own, never the user's.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QCoreApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));

    QStringList sections = parser.positionalArguments();
    if (sections.isEmpty())
        sections = names;
    Bench::out() << "ulvaris-bench (" << QSysInfo::prettyProductName() << ", " << QThread::idealThreadCount()
                 << " cores, Qt " << qVersion() << ")\n";
    for (const QString& name : sections) {
        const auto section = std::find_if(known.cbegin(), known.cend(),
                                          [&](const Bench::Section& candidate) { return candidate.name == name; });
        if (section != known.cend())
            section->run(parser);
        else
            Bench::out() << "unknown section " << name << "\n";
    }
    return 0;
}
