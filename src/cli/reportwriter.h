#ifndef REPORTWRITER_H
#define REPORTWRITER_H

#include "store/jobrecord.h"

#include <QString>
#include <QVector>

// Appends records to a report that a line's tracking system collects: JSON
// Lines for a ".jsonl" file, CSV with a header line for a new ".csv" file.
namespace ReportWriter {

// Appends one record and flushes it, so that a program killed later loses
// none that were written.
bool append(const QString& fileName, const JobRecord& record, QString* error);
QByteArray jsonLine(const JobRecord& record);
QByteArray csvLine(const JobRecord& record);
QByteArray csvHeader();

}

#endif
