#include "controls/logging.h"

Q_LOGGING_CATEGORY(lcUi, "ulvaris.ui", QtWarningMsg)
