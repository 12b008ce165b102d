#ifndef WRITERUN_H
#define WRITERUN_H

#include "runs/run.h"
#include "unit/configuration.h"

// Writes a configuration's parameters, then its lines, one after another
// (Device::writeConfiguration). A line counts as written only once the unit
// has answered it as such a line is answered.
class WriteRun : public Run
{
    Q_OBJECT

public:
    explicit WriteRun(const Configuration& configuration, QObject* parent = nullptr);

    const Configuration& configuration() const { return wanted; }
    // Lines of the configuration that reached the unit, counted from the
    // first: its parameters, then its lines. After a failure the rest did not.
    int linesWritten() const { return written; }

private:
    friend class Transfer;
    Configuration wanted;
    int written = 0;
};

#endif
