/*
 * Defines the lcFile logging category, showing warnings and above by default.
 */
#include "unit/filelogging.h"

Q_LOGGING_CATEGORY(lcFile, "ulvaris.file", QtWarningMsg)
