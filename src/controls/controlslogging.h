#ifndef CONTROLSLOGGING_H
#define CONTROLSLOGGING_H

#include <QLoggingCategory>

// Edits of the parameter-bound controls that cannot reach the unit.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

#endif
