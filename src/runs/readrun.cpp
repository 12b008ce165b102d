#include "runs/readrun.h"

ReadRun::ReadRun(QObject* parent)
    : Run(parent)
{
}
