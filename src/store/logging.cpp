/*
 * Defines the store's logging category, showing warnings and above by default.
 */
#include "store/logging.h"

Q_LOGGING_CATEGORY(lcStore, "ulvaris.store", QtWarningMsg)
