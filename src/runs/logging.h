#ifndef RUNS_LOGGING_H
#define RUNS_LOGGING_H

#include <QLoggingCategory>

// Runs over the link: answers put aside as strays, readings that failed,
// runs that could not start.
Q_DECLARE_LOGGING_CATEGORY(lcRuns)
// The snapshot store: files that cannot be written, read or pruned.
Q_DECLARE_LOGGING_CATEGORY(lcSnapshots)

#endif
