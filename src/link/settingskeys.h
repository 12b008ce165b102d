#ifndef SETTINGSKEYS_H
#define SETTINGSKEYS_H

#include <QLatin1String>

namespace SettingsKeys {
// Output configuration assumed until the unit's parameter 3 has been read.
inline const QLatin1String config("ulvaris/config");
// The serial port used last.
inline const QLatin1String port("ulvaris/port");
// The serial number of the adapter of that port, where it has one: an
// adapter plugged in again may come back under another name.
inline const QLatin1String portSerialNumber("ulvaris/portSerialNumber");
// Whether a port that was lost and comes back is connected again without
// asking (bool, off unless set).
inline const QLatin1String autoReconnect("ulvaris/autoReconnect");
// Salted digests of the two login passwords (see PasswordHash).
inline const QLatin1String servicePassword("ulvaris/servicePasswordHash");
inline const QLatin1String calibrationPassword("ulvaris/calibrationPasswordHash");
}

#endif
