#ifndef STATEFILE_H
#define STATEFILE_H

class QString;
struct UnitState;

// What SAVE keeps across restarts: the writable parameters, the user curve and
// the temperature compensation curve, as JSON. Measured values and the
// factory curves are not the user's to keep.
namespace StateFile {
bool save(const UnitState& state, const QString& path, QString* error);
// Applies what the file holds on top of `state`; values outside a parameter's
// limits are clamped, unknown parameters ignored. A missing file is no error.
bool load(UnitState& state, const QString& path, QString* error);
}

#endif
