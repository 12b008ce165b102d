/*
 * Runs the simulator as a program: parses the options, ties the stop signals to the event loop's
 * quit, starts the unit on its pseudo-terminal, optionally links a chosen path to the port, prints
 * the port's path as the first line of standard output, and runs until stopped. The link is
 * removed on the way out only if it still points at this run's port.
 */
#include "options.h"
#include "simlog.h"
#include "simulator.h"
#include "stopsignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>

namespace {

// A leftover link from an earlier run is replaced; anything else is not ours
// to touch.
bool makeLink(const QString& link, const QString& target, QString* error)
{
    const QFileInfo info(link);
    if (info.isSymLink()) {
        QFile::remove(link);
    } else if (info.exists()) {
        *error = QStringLiteral("%1 exists and is no symbolic link").arg(link);
        return false;
    }
    if (!QFile::link(target, link)) {
        *error = QStringLiteral("cannot make the link %1").arg(link);
        return false;
    }
    return true;
}

void removeLink(const QString& link, const QString& target)
{
    // Checked again at exit, so a link that now points elsewhere is left alone.
    if (QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() == target)
        QFile::remove(link);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ulvaris-sim"));

    Options options;
    QString message;
    int exitCode = 0;
    if (!options.parse(QCoreApplication::arguments(), &message, &exitCode)) {
        std::fputs(qPrintable(message + QLatin1Char('\n')), exitCode == 0 ? stdout : stderr);
        return exitCode;
    }
    // The traffic category otherwise shows only warnings, so --verbose is what lets its debug
    // lines through.
    if (options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("ulvaris.sim.traffic.debug=true"));

    StopSignals stopSignals;
    if (!stopSignals.install()) {
        qCCritical(lcSim) << "cannot catch the stop signals";
        return 1;
    }
    // Quitting the loop instead of exiting lets the code after exec() remove the link.
    QObject::connect(&stopSignals, &StopSignals::sigStop, &app, &QCoreApplication::quit);

    Simulator simulator(options);
    QString error;
    if (!simulator.start(&error)) {
        qCCritical(lcSim).noquote() << error;
        return 1;
    }
    const QString path = simulator.portPath();
    if (!options.link.isEmpty() && !makeLink(options.link, path, &error)) {
        qCCritical(lcSim).noquote() << error;
        return 1;
    }

    // Whoever started us waits for this line to know where to connect.
    std::fputs(qPrintable(path + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    qCInfo(lcSim).noquote() << "unit ready on" << path << "seed" << options.seed;

    const int result = app.exec();
    if (!options.link.isEmpty())
        removeLink(options.link, path);
    return result;
}
