#ifndef SETTINGSKEYS_H
#define SETTINGSKEYS_H

#include <QLatin1String>

namespace SettingsKeys {
// Output configuration assumed until the unit's parameter 3 has been read.
inline const QLatin1String config("ulvaris/config");
// The serial port used last.
inline const QLatin1String port("ulvaris/port");
// Salted digests of the two login passwords (see PasswordHash).
inline const QLatin1String servicePassword("ulvaris/servicePasswordHash");
inline const QLatin1String calibrationPassword("ulvaris/calibrationPasswordHash");
}

#endif
