#ifndef WRITERUN_H
#define WRITERUN_H

#include "link/commandgroup.h"
#include "runs/configurationrun.h"
#include "runs/straypolicy.h"
#include "unit/configuration.h"

class CmdAny;
class CmdPar;

// Writes a configuration's parameters, then its lines, one after another
// (Device::writeConfiguration). A line counts as written only once the unit
// has answered it as such a line is answered; an answer that does not fit
// is a late answer to an earlier line or a damaged one, and the line goes
// out again (writing the same value twice does no harm), since the unit's
// answer is the only sign that it took it.
class WriteRun : public ConfigurationRun
{
    Q_OBJECT

public:
    WriteRun(Device* device, const Configuration& configuration, QObject* parent = nullptr);

    const Configuration& configuration() const { return wanted; }
    // Lines of the configuration that reached the unit, counted from the
    // first: its parameters, then its lines. After a failure the rest did not.
    int linesWritten() const { return written; }
    bool owns(const Command* command) const override;
    bool writes() const override { return true; }

protected:
    void setConfiguration(const Configuration& configuration) { wanted = configuration; }
    void begin() override;
    void stopWork() override;
    QString haltTitle() const override;
    QString haltText(Result result, const QString& line) const override;

private:
    void sltParAnswered(int number, int value);
    void sltLineAnswered(const QString& answer);
    // Sends the next line, or ends the run after the last.
    void writeNext();
    void sendLine();
    void rejectAnswer();
    void lineAnswered();
    int lineCount() const { return wanted.parameters.size() + wanted.commands.size(); }

    Configuration wanted;
    CommandGroup commands;
    CmdPar* parCommand;
    CmdAny* lineCommand;
    int written = 0;
    StrayPolicy strays;
};

#endif
