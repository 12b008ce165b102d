#ifndef OPENLINK_H
#define OPENLINK_H

#include <QString>

class Curve;
class Device;

// Opens the device on `portName` and waits for the first answer: on opening,
// the device reads the output configuration (parameter 3). False when the
// port did not open or no answer came in time.
bool openAnswered(Device& device, const QString& portName, int timeoutMs = 5000);

// Reads curve `index` into the model; false when it did not change in time.
bool readCurve(Curve& curve, int index = 0, int timeoutMs = 5000);

#endif
