#include "access/passwordhash.h"
#include "cli/clioptions.h"
#include "cli/interruptwatcher.h"
#include "cli/printable.h"
#include "cli/progressview.h"
#include "cli/reportwriter.h"
#include "cli/unitjob.h"
#include "models/serialportmodel.h"
#include "unit/configuration.h"
#include "version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

enum ExitCode {
    Success = 0,
    UnitFailed = 1,
    UsageError = 2,
    FileError = 3
};

void printError(const QString& text)
{
    std::fprintf(stderr, "ulvaris-cli: %s\n", qPrintable(printable(text)));
}

// The service password from the file's first line, or typed on the
// terminal without echo; never from the command line or the environment.
bool readPassword(const CliOptions& options, QString* password, QString* error)
{
    if (!options.passwordFile.isEmpty()) {
        // As other tools that take secrets from files do: a file that group
        // or others can read has leaked the password already, or will.
        const QFileDevice::Permissions exposed = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (QFileInfo(options.passwordFile).permissions() & exposed) {
            *error = QStringLiteral("%1 can be read by others; make it readable by you alone (chmod 600 %1)")
                         .arg(options.passwordFile);
            return false;
        }
        QFile file(options.passwordFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *error = QStringLiteral("cannot read %1: %2").arg(options.passwordFile, file.errorString());
            return false;
        }
        *password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        return true;
    }
    QFile terminal(QStringLiteral("/dev/tty"));
    if (!terminal.open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("%1 needs the service password: give --password-file or run it on a terminal")
                     .arg(options.commandName);
        return false;
    }
    const int fd = terminal.handle();
    termios saved {};
    const bool echoOff = tcgetattr(fd, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    terminal.write("Service password: ");
    terminal.flush();
    QByteArray line;
    char c = 0;
    // Ctrl+C ends the read (the watcher's handler does not restart it).
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line.append(c);
    if (echoOff)
        tcsetattr(fd, TCSAFLUSH, &saved);
    terminal.write("\n");
    *password = QString::fromUtf8(line).remove(QLatin1Char('\r'));
    return true;
}

int listPorts()
{
    SerialPortModel ports;
    ports.refresh();
    QTextStream out(stdout);
    for (int row = 0; row < ports.rowCount(); ++row)
        out << printable(ports.portLocation(row)) << '\n';
    return Success;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The same settings and data folders as the window's.
    QCoreApplication::setOrganizationName(QStringLiteral("Kavendra GmbH"));
    QCoreApplication::setApplicationName(QStringLiteral("Ulvaris Configurator"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ULVARIS_VERSION));

    // Each unit's trouble is told once, in its own line; the library's log
    // stays quiet unless asked for with QT_LOGGING_RULES.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("ulvaris.*=false"));

    CliOptions options;
    QString message;
    switch (CliOptions::parse(app.arguments(), &options, &message)) {
    case CliOptions::Parse::Shown:
        std::fputs(qPrintable(message), stdout);
        return Success;
    case CliOptions::Parse::Error:
        printError(message);
        return UsageError;
    case CliOptions::Parse::Ok:
        break;
    }
    if (options.command == CliOptions::Command::Ports)
        return listPorts();

    // Everything that can be checked is checked before any port is opened.
    std::optional<Configuration> file;
    if (options.command == CliOptions::Command::Import || options.command == CliOptions::Command::Verify) {
        // Read once, here: every unit gets the configuration checked now,
        // and standard input ("-") can be read only once anyway.
        QString error;
        file = Configuration::fromFile(options.file, &error);
        if (!file) {
            printError(QStringLiteral("%1 is not a configuration that can be imported: %2; no unit was touched")
                           .arg(options.file == QLatin1String("-") ? QStringLiteral("standard input") : options.file,
                               error));
            return FileError;
        }
    }
    if (options.command == CliOptions::Command::Export) {
        // A folder named after the unit is known only after reading it.
        const QString folder = QFileInfo(options.file).path();
        const QFileInfo info(folder);
        if (!folder.contains(QLatin1String("{unit}")) && !folder.contains(QLatin1String("{port}"))
            && !(info.isDir() && info.isWritable())) {
            printError(QStringLiteral("the folder %1 cannot be written; no unit was read").arg(folder));
            return FileError;
        }
    }
    if (!options.reportFile.isEmpty()) {
        QFile report(options.reportFile);
        if (!report.open(QIODevice::WriteOnly | QIODevice::Append)) {
            printError(QStringLiteral("cannot write the report %1: %2").arg(options.reportFile, report.errorString()));
            return FileError;
        }
    }
    InterruptWatcher interrupts;
    if (options.needsServiceAccess()) {
        QString password;
        QString error;
        const bool read = readPassword(options, &password, &error);
        if (InterruptWatcher::interrupted()) {
            printError(QStringLiteral("interrupted; nothing was written"));
            return UnitFailed;
        }
        if (!read) {
            printError(error + QStringLiteral("; nothing was written"));
            return UnitFailed;
        }
        // Only the service digest opens it: checking the other one as well
        // would double the wait for a wrong password.
        if (!PasswordHash::verify(password, PasswordHash::storedDigest(Access::Service))) {
            printError(QStringLiteral("%1 needs the service password, and this is not it; nothing was written")
                           .arg(options.commandName));
            return UnitFailed;
        }
    }

    QVector<UnitJob*> jobs;
    for (const QString& port : qAsConst(options.ports))
        jobs.append(new UnitJob(options, port, file, &app));
    ProgressView view(jobs, stdout, isatty(STDOUT_FILENO) == 1, options.quiet);
    int running = jobs.size();
    for (UnitJob* job : qAsConst(jobs)) {
        QObject::connect(job, &UnitJob::sigFinished, &app, [&running] {
            if (--running == 0)
                QCoreApplication::quit();
        });
    }
    QObject::connect(&interrupts, &InterruptWatcher::sigInterrupted, &app, [&jobs] {
        for (UnitJob* job : qAsConst(jobs))
            job->interrupt();
    });
    for (UnitJob* job : qAsConst(jobs))
        job->start();
    if (running > 0)
        app.exec();
    view.showResults();

    QVector<JobRecord> records;
    bool allOk = true;
    for (const UnitJob* job : qAsConst(jobs)) {
        records.append(job->record());
        allOk = allOk && job->record().result == JobRecord::Result::Ok;
    }
    if (!options.reportFile.isEmpty()) {
        QString error;
        if (!ReportWriter::append(options.reportFile, records, &error)) {
            printError(QStringLiteral("cannot write the report %1: %2").arg(options.reportFile, error));
            allOk = false;
        }
    }
    // The devices hand their private parts to deleteLater(); delete them
    // while the application is still there to carry that out.
    qDeleteAll(jobs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return allOk ? Success : UnitFailed;
}
