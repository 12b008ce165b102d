#include "access/passwordhash.h"
#include "cli/clioptions.h"
#include "cli/platform.h"
#include "cli/printable.h"
#include "cli/progressview.h"
#include "cli/recordlines.h"
#include "cli/reportwriter.h"
#include "cli/unitjob.h"
#include "link/portaddress.h"
#include "models/serialportmodel.h"
#include "store/sharedstore.h"
#include "unit/comparison.h"
#include "unit/configurationfile.h"
#include "unit/configurationreader.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {

// A production line's scripts tell these apart.
enum ExitCode {
    Success = 0,
    UnitFailed = 1,
    UsageError = 2,
    FileError = 3,
    UnitDiffers = 4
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
        if (Platform::readableByOthers(options.passwordFile)) {
            *error = QStringLiteral("%1 can be read by others; make it readable by you alone (chmod 600 %1)")
                         .arg(options.passwordFile);
            return false;
        }
        QFile file(options.passwordFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            *error = QStringLiteral("cannot read %1: %2").arg(options.passwordFile, file.errorString());
            return false;
        }
        // The whole line, a zero byte included, in Qt 5 as in Qt 6.
        const QByteArray line = file.readLine();
        *password = QString::fromUtf8(line.constData(), line.size()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        return true;
    }
    if (!Platform::readSecret(QStringLiteral("Service password: "), password)) {
        *error = QStringLiteral("%1 needs the service password: give --password-file or run it on a terminal")
                     .arg(options.commandName);
        return false;
    }
    return true;
}

int listPorts(const CliOptions& options)
{
    SerialPortModel ports;
    ports.refresh();
    // The adapter after a tab and a "#": the first column stays the path
    // alone, and the list is a ports file as --ports-from reads it.
    QString list;
    for (int row = 0; row < ports.rowCount(); ++row) {
        list += printable(ports.portLocation(row));
        const QString description = ports.description(row);
        if (!description.isEmpty())
            list += QStringLiteral("\t# ") + printable(description);
        list += QLatin1Char('\n');
    }
    std::fputs(list.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    // A device server cannot be found by looking, so the list says what it
    // leaves out.
    if (!options.quiet)
        std::fputs("ulvaris-cli: local serial ports only; give a unit behind a device server as tcp://HOST:PORT or "
                   "rfc2217://HOST:PORT\n",
                   stderr);
    return Success;
}

// diff: the rows in which B differs from A, as the import's review finds
// them, on standard output; no unit, no port.
int diffFiles(const CliOptions& options)
{
    std::optional<Configuration> sides[2];
    const QString names[2] = {options.file, options.otherFile};
    for (int i = 0; i < 2; ++i) {
        QString error;
        sides[i] = ConfigurationFile::read(names[i], &error);
        if (!sides[i]) {
            printError(QStringLiteral("%1 is not a configuration that can be compared: %2")
                           .arg(names[i] == QLatin1String("-") ? QStringLiteral("standard input") : names[i],
                                clause(error)));
            return FileError;
        }
    }
    const Comparison comparison = Comparison::ofConfigurations(*sides[0], *sides[1]);
    const bool differs = comparison.differenceCount() > 0;
    // UTF-8 whatever the locale, as the files compared are.
    QByteArray data;
    if (options.json) {
        QJsonArray differences;
        for (const Comparison::Row& row : comparison.rows()) {
            if (!row.differs())
                continue;
            const JobRecord::Difference difference = RecordLines::difference(row);
            QJsonObject object{{QStringLiteral("name"), difference.name},
                               {QStringLiteral("a"), difference.unitValue},
                               {QStringLiteral("b"), difference.fileValue}};
            if (difference.number >= 0)
                object.insert(QStringLiteral("number"), difference.number);
            differences.append(object);
        }
        const QJsonObject object{{QStringLiteral("command"), QStringLiteral("diff")},
                                 {QStringLiteral("a"), names[0]},
                                 {QStringLiteral("b"), names[1]},
                                 {QStringLiteral("result"), differs ? QStringLiteral("differs") : QStringLiteral("alike")},
                                 {QStringLiteral("differences"), differences}};
        data = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    } else {
        for (const QString& line : RecordLines::rowTexts(comparison, QStringLiteral("A"), QStringLiteral("B"), false))
            data += printable(line).toUtf8() + '\n';
    }
    std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
    std::fflush(stdout);
    if (!options.quiet)
        std::fprintf(stderr, "ulvaris-cli: %s\n",
                     qPrintable(printable(differs ? QStringLiteral("%1 and %2 differ in %3 of %4 parameters and lines")
                                                        .arg(names[0], names[1])
                                                        .arg(comparison.differenceCount())
                                                        .arg(comparison.comparedCount())
                                                  : QStringLiteral("%1 and %2 are alike").arg(names[0], names[1]))));
    return differs ? UnitDiffers : Success;
}

// history: what the shared store holds of one serial number, newest first,
// records and snapshots in one list.
int showHistory(const CliOptions& options, SharedStore* store)
{
    int result = Success;
    const int request = store->requestHistory(options.serialNumber);
    QObject::connect(store, &SharedStore::sigHistory, store,
                     [&](int answered, const StoreHistory& history, const QString& error) {
        if (answered != request)
            return;
        QCoreApplication::quit();
        if (!error.isEmpty()) {
            printError(QStringLiteral("the store %1 cannot be read: %2").arg(store->address().text(), error));
            result = FileError;
            return;
        }
        // UTF-8 whatever the locale, as the store holds it.
        QByteArray data;
        if (options.json) {
            QJsonArray records;
            for (const JobRecord& record : history.records) {
                QJsonObject object = record.toJson();
                object.insert(QStringLiteral("uid"), record.uid);
                records.append(object);
            }
            QJsonArray snapshots;
            for (const StoredSnapshot& snapshot : history.snapshots) {
                QJsonObject object = snapshot.toJson();
                // The configuration itself is what restore takes; the
                // listing names it.
                object.remove(QStringLiteral("configuration"));
                snapshots.append(object);
            }
            const QJsonObject object{{QStringLiteral("command"), QStringLiteral("history")},
                                     {QStringLiteral("serial"), options.serialNumber},
                                     {QStringLiteral("store"), store->address().text()},
                                     {QStringLiteral("records"), records},
                                     {QStringLiteral("snapshots"), snapshots}};
            data = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
            std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
            std::fflush(stdout);
            return;
        }
        // One line each, tab-separated: time (UTC), station, what, and
        // what it says: a record's command, result and file, a snapshot's
        // reason, firmware and SHA-256.
        int r = 0;
        int s = 0;
        const auto& records = history.records;
        const auto& snapshots = history.snapshots;
        while (r < records.size() || s < snapshots.size()) {
            const bool record = s >= snapshots.size()
                || (r < records.size() && records.at(r).started >= snapshots.at(s).time);
            QStringList fields;
            if (record) {
                const JobRecord& entry = records.at(r++);
                fields << entry.started.toUTC().toString(Qt::ISODateWithMs) << entry.station
                       << QStringLiteral("record") << entry.command << entry.resultText() << entry.file;
            } else {
                const StoredSnapshot& entry = snapshots.at(s++);
                fields << entry.time.toUTC().toString(Qt::ISODateWithMs) << entry.station
                       << QStringLiteral("snapshot") << entry.reason << entry.firmware << entry.sha256;
            }
            for (QString& field : fields)
                field = printable(field);
            data += fields.join(QLatin1Char('\t')).toUtf8() + '\n';
        }
        std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
        std::fflush(stdout);
        if (!options.quiet && records.isEmpty() && snapshots.isEmpty())
            printError(QStringLiteral("the store %1 holds nothing of %2")
                           .arg(store->address().text(), options.serialNumber));
    });
    QCoreApplication::exec();
    return result;
}

// The device a port name leads to: a link and its target, or two spellings
// of one path, are the same unit and must not get two jobs; so are two
// addresses of one device server's port, whatever the protocol.
QString deviceOf(const QString& port)
{
    const PortAddress address = PortAddress::parse(port);
    if (address.isNetwork()) {
        // Looked up once, before any link opens; a name that does not
        // resolve is compared as it is and fails when its link opens.
        const QHostInfo host = QHostInfo::fromName(address.host());
        const QString name = host.addresses().isEmpty() ? address.host().toLower()
                                                        : host.addresses().first().toString();
        return QStringLiteral("%1 port %2").arg(name).arg(address.port());
    }
    const QString path = address.devicePath();
    return QFileInfo(path).exists() ? QFileInfo(path).canonicalFilePath() : path;
}

bool resolvePorts(const QStringList& ports, QString* message)
{
    QStringList devices;
    for (const QString& port : ports) {
        const QString device = deviceOf(port);
        const int other = devices.indexOf(device);
        if (other >= 0) {
            *message = QStringLiteral("%1 and %2 are the same device; give each unit once")
                           .arg(ports.at(other), port);
            return false;
        }
        devices.append(device);
    }
    return true;
}

// The part of the export pattern before any placeholder must be a folder
// that exists or can be made.
bool exportFolderUsable(const QString& pattern, QString* folder)
{
    if (pattern == QLatin1String("-"))
        return true;
    QString fixed = QFileInfo(pattern).path();
    const int placeholder = fixed.indexOf(QLatin1Char('{'));
    if (placeholder >= 0)
        fixed = QFileInfo(fixed.left(placeholder) + QLatin1Char('x')).path();
    *folder = fixed;
    QFileInfo info(fixed);
    while (!info.exists() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    return info.isDir() && info.isWritable();
}

// The record goes to the store's queue; a station whose store is away
// says so in the record itself, which the report keeps too.
void keepForStore(SharedStore* store, UnitJob* job)
{
    QString error;
    if (!store->isReachable())
        job->addDetail(QStringLiteral("the store %1 cannot be reached (%2); this record waits in the station's queue")
                           .arg(store->address().text(), store->lastError()));
    if (!store->keepRecord(job->record(), &error)) {
        job->addDetail(QStringLiteral("not kept for the store %1: %2").arg(store->address().text(), error));
        printError(QStringLiteral("%1: the record is not kept for the store %2: %3")
                       .arg(job->record().port, store->address().text(), error));
    }
}

QString defaultOperator()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

}

int main(int argc, char* argv[])
{
    Platform::installEventLoop();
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
        return listPorts(options);
    if (options.command == CliOptions::Command::Diff)
        return diffFiles(options);
    if (options.station.isEmpty())
        options.station = QHostInfo::localHostName();
    // --store, or the site's setting before the user's.
    StoreAddress storeAddress;
    {
        const QString text = options.storeGiven ? options.store
                                                : StoreAddress::fromSettings(PasswordHash::siteSettingsFile());
        if (!StoreAddress::parse(text, &storeAddress, &message)) {
            printError(QStringLiteral("the setting %1: %2").arg(StoreAddress::settingsKey, message));
            return UsageError;
        }
    }
    // Ends before the application does: its thread is stopped while events
    // can still reach it.
    std::unique_ptr<SharedStore> shared;
    if (storeAddress.isShared()) {
        shared = std::make_unique<SharedStore>(storeAddress, options.station);
        SharedStore::setCurrent(shared.get());
    }
    SharedStore* store = shared.get();
    if (options.command == CliOptions::Command::History) {
        if (!store) {
            printError(QStringLiteral("history reads a shared store: give --store URL or set %1")
                           .arg(StoreAddress::settingsKey));
            return UsageError;
        }
        return showHistory(options, store);
    }
    if (!resolvePorts(options.ports, &message)) {
        printError(message);
        return UsageError;
    }
    if (options.operatorName.isEmpty())
        options.operatorName = defaultOperator();

    // Everything that can be checked is checked before any port is opened.
    // The file is read once, here: every unit gets what was checked, and
    // standard input ("-") can be read only once anyway.
    std::optional<Configuration> file;
    QString fileSha256;
    if ((options.imports() && !options.restoresLatest()) || options.command == CliOptions::Command::Verify) {
        ConfigurationReader reader;
        if (!reader.readFile(options.file)) {
            printError(QStringLiteral("%1 is not a configuration that can be %2: %3; no unit was touched")
                           .arg(options.file == QLatin1String("-") ? QStringLiteral("standard input") : options.file,
                                options.command == CliOptions::Command::Verify ? QStringLiteral("compared")
                                                                               : QStringLiteral("imported"),
                                clause(reader.errorString())));
            return FileError;
        }
        file = reader.configuration();
        fileSha256 = reader.sha256();
    }
    if (options.command == CliOptions::Command::Export) {
        QString folder;
        if (!exportFolderUsable(options.file, &folder)) {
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
    QVector<UnitJob*> jobs;
    Platform::watchEndRequests(&app, [&jobs](const QString& why) {
        for (UnitJob* job : qAsConst(jobs))
            job->interrupt(why);
    });
    if (options.needsServiceAccess()) {
        QString password;
        QString error;
        const bool read = readPassword(options, &password, &error);
        if (!Platform::endRequest().isEmpty()) {
            printError(Platform::endRequest() + QStringLiteral("; nothing was written"));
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

    const QString source = options.file == QLatin1String("-") ? QStringLiteral("standard input")
                                                             : QFileInfo(options.file).absoluteFilePath();
    for (const QString& port : qAsConst(options.ports)) {
        auto* job = new UnitJob(options, port, file, &app);
        if (file)
            job->setSource(source, fileSha256);
        jobs.append(job);
    }
    ProgressView::Output output;
    output.terminalRows = Platform::terminalRows(stderr);
    // The exported file itself is the data on standard output.
    if (options.command == CliOptions::Command::Export && options.file == QLatin1String("-"))
        output.data = stderr;
    ProgressView view(jobs, output, options.quiet, options.json);

    // Each unit's record goes into the report the moment its job ends, so
    // that a program stopped later loses none.
    bool reportFailed = false;
    int running = jobs.size();
    for (UnitJob* job : qAsConst(jobs)) {
        QObject::connect(job, &UnitJob::sigFinished, &app, [&, job] {
            QString error;
            if (store)
                keepForStore(store, job);
            if (!options.reportFile.isEmpty() && !reportFailed
                && !ReportWriter::append(options.reportFile, job->record(), &error)) {
                printError(QStringLiteral("cannot write the report %1: %2").arg(options.reportFile, error));
                reportFailed = true;
            }
            if (--running > 0)
                return;
            // What waits for the store goes over before the program ends,
            // if the store answers; otherwise it stays in the queue.
            if (!store) {
                QCoreApplication::quit();
                return;
            }
            QObject::connect(store, &SharedStore::sigFinished, &app, &QCoreApplication::quit);
            store->finish();
        });
    }
    for (UnitJob* job : qAsConst(jobs))
        job->start();
    if (running > 0)
        app.exec();
    view.showResults();
    Platform::stopWatching();
    // Said also with --quiet: the records are not where the site looks.
    if (store && store->waiting() > 0)
        printError(QStringLiteral("the store %1 cannot be reached (%2); records and snapshots waiting for it: %3, "
                                  "in %4; they go over once it answers")
                       .arg(store->address().text(), store->lastError())
                       .arg(store->waiting())
                       .arg(store->queueFolder()));

    bool failed = false;
    bool differs = false;
    for (const UnitJob* job : qAsConst(jobs)) {
        failed = failed || job->record().result == JobRecord::Result::Failed;
        differs = differs || job->record().result == JobRecord::Result::Differs;
    }
    // The devices hand their private parts to deleteLater(); delete them
    // while the application is still there to carry that out.
    qDeleteAll(jobs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (reportFailed)
        return FileError;
    if (failed)
        return UnitFailed;
    return differs ? UnitDiffers : Success;
}
