#ifndef STORE_LOGGING_H
#define STORE_LOGGING_H

#include <QLoggingCategory>

// The shared store: connections, schema changes, items handed over or kept
// back. Addresses are logged without a password, which they never hold.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

#endif
