#ifndef PRINTABLE_H
#define PRINTABLE_H

#include <QString>

// Text from a unit or a file, made safe for a terminal and a report: control
// characters (C0, DEL and C1) are written as \xHH, so that a firmware text
// holding an escape sequence can neither retitle nor clear the terminal nor
// split a record. Everything else stays as it is.
QString printable(const QString& text);

#endif
