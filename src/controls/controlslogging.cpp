/*
 * Defines lcUi ("ulvaris.ui"), which by default logs only warnings and worse.
 */
#include "controls/controlslogging.h"

Q_LOGGING_CATEGORY(lcUi, "ulvaris.ui", QtWarningMsg)
