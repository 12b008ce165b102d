#ifndef SIMLOG_H
#define SIMLOG_H

#include <QLoggingCategory>

// Start-up, state file and pseudo-terminal trouble.
Q_DECLARE_LOGGING_CATEGORY(lcSim)
// Every request and answer; switched on by --verbose.
Q_DECLARE_LOGGING_CATEGORY(lcTraffic)

#endif
