/*
 * Holds only a constructor, which passes the parent on to Run.
 */
#include "device/readrun.h"

ReadRun::ReadRun(QObject* parent)
    : Run(parent)
{
}
