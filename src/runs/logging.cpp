/*
 * Defines both categories; below warning level they log nothing unless enabled.
 */
#include "runs/logging.h"

Q_LOGGING_CATEGORY(lcRuns, "ulvaris.runs", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSnapshots, "ulvaris.snapshots", QtWarningMsg)
