#include "cli/reportwriter.h"

#include "cli/printable.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// A spreadsheet or a terminal that shows the report must not meet a raw
// control character from the unit.
QByteArray csvField(const QString& text)
{
    QString field = printable(text);
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
        || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field.toUtf8();
}

QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray figureText(double value)
{
    // As many digits as the value needs, a point as the decimal mark.
    return QByteArray::number(value, 'g', 12);
}

}

namespace ReportWriter {

QByteArray jsonLine(const JobRecord& record)
{
    return QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray csvHeader()
{
    return "port,unit,firmware,command,result,details,duration_ms,time,serial,file,file_sha256,snapshot,partial,"
           "written,station,operator,version,saved,count,mean,standard_deviation,minimum,maximum,rate,set_aside,"
           "configured_sensor,output_config\n";
}

QByteArray csvLine(const JobRecord& record)
{
    // The first eight columns are those of earlier reports, in their order.
    QByteArrayList fields{csvField(record.port), csvField(record.unit), csvField(record.firmware),
                                csvField(record.command), csvField(record.resultText()),
                                csvField(joinDetails(record.details)),
                                QByteArray::number(record.durationMs), csvField(timeText(record.started)),
                                csvField(record.serialNumber), csvField(record.file), csvField(record.fileSha256),
                                csvField(record.snapshot), record.partial ? "true" : "false",
                                csvField(record.written.join(QStringLiteral("; "))), csvField(record.station),
                                csvField(record.operatorName), csvField(record.programVersion),
                                record.saved ? (*record.saved ? "true" : "false") : ""};
    for (const QString& column : JobRecord::figureColumns()) {
        QByteArray cell;
        for (const auto& figure : record.figures) {
            if (figure.first == column)
                cell = figureText(figure.second);
        }
        fields.append(cell);
    }
    return fields.join(',') + '\n';
}

bool append(const QString& fileName, const JobRecord& record, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    const bool csv = fileName.endsWith(QLatin1String(".csv"));
    QByteArray data;
    if (csv && file.size() == 0)
        data += csvHeader();
    data += csv ? csvLine(record) : jsonLine(record);
    // One write of the whole record, so that records of units that end at
    // the same moment never interleave, and flushed before the next unit's.
    if (file.write(data) != data.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}
