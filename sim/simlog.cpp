/*
 * Defines both logging categories; traffic shows only warnings by default.
 */
#include "simlog.h"

Q_LOGGING_CATEGORY(lcSim, "ulvaris.sim", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTraffic, "ulvaris.sim.traffic", QtWarningMsg)
