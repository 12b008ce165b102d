#ifndef PRINTABLE_H
#define PRINTABLE_H

#include <QString>
#include <QStringList>

// Text from a unit or a file, made safe for a terminal and a report: control
// characters (C0, DEL and C1) are written as \xHH, so that a firmware text
// holding an escape sequence can neither retitle nor clear the terminal nor
// split a record. Everything else stays as it is.
QString printable(const QString& text);

// Details of a record in one line, "; " between them: a detail that ends a
// sentence loses its full stop there, so that no ".;" comes out.
QString joinDetails(const QStringList& details);
// A message put inside a sentence of the program's own, without its full stop.
QString clause(const QString& text);

#endif
