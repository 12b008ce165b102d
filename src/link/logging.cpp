/*
 * Defines the link and protocol logging categories that the header declares.
 */
#include "link/logging.h"

// With QtWarningMsg, debug and info messages stay off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcLink, "ulvaris.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcProtocol, "ulvaris.protocol", QtWarningMsg)
