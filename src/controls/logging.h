#ifndef CONTROLS_LOGGING_H
#define CONTROLS_LOGGING_H

#include <QLoggingCategory>

// Edits of the parameter-bound controls that cannot reach the unit.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

#endif
