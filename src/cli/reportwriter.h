#ifndef REPORTWRITER_H
#define REPORTWRITER_H

#include "cli/jobrecord.h"

#include <QString>
#include <QVector>

// Appends records to a report that a line's tracking system collects: JSON
// Lines for a ".jsonl" file, CSV with a header line for a new ".csv" file.
namespace ReportWriter {

bool append(const QString& fileName, const QVector<JobRecord>& records, QString* error);
QByteArray jsonLine(const JobRecord& record);
QByteArray csvLine(const JobRecord& record);
QByteArray csvHeader();

}

#endif
