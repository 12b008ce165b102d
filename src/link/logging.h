#ifndef LINK_LOGGING_H
#define LINK_LOGGING_H

#include <QLoggingCategory>

// Traffic and failures on the serial line (framing, ACK/NAK, time-outs).
Q_DECLARE_LOGGING_CATEGORY(lcLink)
// Answers that a command could not use and malformed configuration files.
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)

#endif
