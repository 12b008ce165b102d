/*
 * Writes a configuration to the unit one line at a time, parameters first by PAR requests and then
 * the plain command lines, sending each only after the one before has been answered. `written` is
 * the cursor the methods share: below the parameter count it indexes the parameters, above it the
 * command lines, offset by that count. begin starts the chain, each fitting answer moves the
 * cursor and sends the next line, and the answer to the last line concludes the run. An answer
 * that does not fit leaves the cursor where it is; the same line goes out again once the stray
 * policy allows, or the run halts when the policy declines.
 */
#include "runs/writerun.h"

#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "runs/logging.h"
#include "runs/straypolicy.h"
#include "unit/answercheck.h"

WriteRun::WriteRun(Device* device, const Configuration& configuration, QObject* parent)
    : ConfigurationRun(device, parent)
    , wanted(configuration)
    , parCommand(commands.add(new CmdPar(device)))
    , lineCommand(commands.add(new CmdAny(device)))
    , strays(this, device)
{
    connect(parCommand, &CmdPar::sigParRead, this, &WriteRun::sltParAnswered);
    connect(lineCommand, &CmdAny::sigResponse, this, &WriteRun::sltLineAnswered);
}

bool WriteRun::owns(const Command* command) const
{
    return command && (command == parCommand || command == lineCommand);
}

void WriteRun::begin()
{
    if (!device->isOpen()) {
        cannotBegin(Result::NotConnected);
        return;
    }
    planRequests(lineCount());
    // Reset so that a run begun again starts with the first parameter.
    written = 0;
    writeNext();
}

void WriteRun::stopWork()
{
    strays.drop();
}

QString WriteRun::haltTitle() const
{
    return tr("Import");
}

QString WriteRun::haltText(Result result, const QString& line) const
{
    switch (result) {
    case Result::Refused:
        return tr("The unit refused \"%1\". The import was stopped; the unit may hold part of the configuration.")
            .arg(line);
    case Result::NotConnected:
        return tr("No unit is connected. Nothing was sent.");
    case Result::BadAnswers:
        return tr("%1 The import was stopped; the unit may hold part of the configuration.").arg(line);
    default:
        break;
    }
    return tr("The import was cut off: the link was closed or the unit stopped answering. "
              "The unit may hold part of the configuration.");
}

void WriteRun::writeNext()
{
    if (written < lineCount()) {
        strays.newRequest();
        markSent();
        sendLine();
        return;
    }
    // Reached only when `written` equals lineCount(), so an empty configuration concludes at once
    // as a success.
    conclude(Result::Succeeded, tr("Import"), tr("Configuration successfully imported."));
}

void WriteRun::sendLine()
{
    const int parameters = wanted.parameters.size();
    // With 3 parameters and 2 lines, `written` 0 to 2 sends PAR requests, 3 sends commands[0], 4
    // sends commands[1], and 5 concludes in writeNext.
    if (written < parameters) {
        const Configuration::Parameter& parameter = wanted.parameters.at(written);
        parCommand->write(parameter.number, parameter.value);
    } else {
        lineCommand->setExpectedAnswerLength(-1);
        lineCommand->send(wanted.commands.at(written - parameters) + QLatin1Char('\n'));
    }
}

void WriteRun::rejectAnswer()
{
    // The line rebuilt as text only for the log and the halt message.
    const QString line = written < wanted.parameters.size()
        ? QStringLiteral("PAR %1, %2").arg(wanted.parameters.at(written).number).arg(wanted.parameters.at(written).value)
        : wanted.commands.at(written - wanted.parameters.size());
    qCWarning(lcRuns) << "not the answer to" << line;
    // Sent again once the stray answers that may follow have arrived.
    const bool again = strays.askAgainLater([this] {
        if (isActive())
            sendLine();
    });
    // With no further attempt granted, haltText's BadAnswers case puts this sentence in front of
    // its own.
    if (!again)
        concludeHalted(Result::BadAnswers, tr("The unit gave no fitting answer to \"%1\".").arg(line));
}

void WriteRun::sltParAnswered(int number, int)
{
    // A PAR answer that arrives while the command lines are being written is dropped, not
    // rejected.
    if (!isActive() || written >= wanted.parameters.size())
        return;
    // Only the number is compared; the value in the answer is not checked against the one written.
    if (number != wanted.parameters.at(written).number) {
        rejectAnswer();
        return;
    }
    lineAnswered();
}

void WriteRun::sltLineAnswered(const QString& answer)
{
    // Negative while parameters are still being written, so a stray line answer then is ignored.
    const int line = written - wanted.parameters.size();
    // A failure text stands in for the answer when the link closes; the
    // link ends the run itself then.
    if (!isActive() || lineCommand->failed() || line < 0 || line >= wanted.commands.size())
        return;
    if (!AnswerCheck::answers(wanted.commands.at(line), answer)) {
        rejectAnswer();
        return;
    }
    lineAnswered();
}

void WriteRun::lineAnswered()
{
    // The cursor moves only here, after countAnswer, and writeNext reads the moved value.
    countAnswer();
    ++written;
    writeNext();
}
