#ifndef CLIPROCESS_H
#define CLIPROCESS_H

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

// The production program (ULVARIS_CLI) run as a technician runs it from a
// shell, with settings and data folders of its own under `home`, so that it
// meets neither the user's snapshots nor the user's passwords.
class CliProcess
{
public:
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    explicit CliProcess(const QString& home);

    static QString program();
    QProcessEnvironment environment() const;

    // Standard input is empty unless `input` is given.
    void start(QProcess& process, const QStringList& arguments, const QByteArray& input = QByteArray()) const;
    // Waits for the end with the event loop running, so that scripted units
    // and servers answer meanwhile; one that does not end is killed.
    static Result finish(QProcess& process, int timeoutMs = 60000);
    Result run(const QStringList& arguments, int timeoutMs = 60000, const QByteArray& input = QByteArray()) const;

private:
    QString home;
};

#endif
