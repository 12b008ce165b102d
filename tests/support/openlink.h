#ifndef OPENLINK_H
#define OPENLINK_H

#include "unit/configuration.h"

#include <QString>

#include <optional>

class Curve;
class Device;

// Opens the device on `portName` and waits for the first answer: on opening,
// the device reads the output configuration (parameter 3). False when the
// port did not open or no answer came in time.
bool openAnswered(Device& device, const QString& portName, int timeoutMs = 5000);

// Reads curve `index` into the model; false when it did not change in time.
bool readCurve(Curve& curve, int index = 0, int timeoutMs = 5000);

// The unit's whole configuration as a quiet read gives it; empty when the
// read failed or did not end in time.
std::optional<UnitConfiguration> readUnit(Device& device, int timeoutMs = 20000);

#endif
