#ifndef UNIT_LOGGING_H
#define UNIT_LOGGING_H

#include <QLoggingCategory>

// Configuration files that cannot be read or are not a whole configuration.
Q_DECLARE_LOGGING_CATEGORY(lcFile)

#endif
