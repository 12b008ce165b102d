/*
 * Constructs a write run from the configuration it is to write, with `parent` passed on to Run.
 */
#include "device/writerun.h"

WriteRun::WriteRun(const Configuration& configuration, QObject* parent)
    : Run(parent)
    , wanted(configuration)
{
}
