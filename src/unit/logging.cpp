/*
 * Defines lcFile for refused configuration files, showing warnings by default.
 */
#include "unit/logging.h"

Q_LOGGING_CATEGORY(lcFile, "ulvaris.file", QtWarningMsg)
