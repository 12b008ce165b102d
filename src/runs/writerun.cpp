#include "runs/writerun.h"

WriteRun::WriteRun(const Configuration& configuration, QObject* parent)
    : Run(parent)
    , wanted(configuration)
{
}
