#include "cli/reportwriter.h"

#include "cli/printable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString JobRecord::resultText() const
{
    switch (result) {
    case Result::Ok:
        return QStringLiteral("ok");
    case Result::Unverified:
        return QStringLiteral("unverified");
    case Result::Differs:
        return QStringLiteral("differs");
    case Result::Failed:
        break;
    }
    return QStringLiteral("failed");
}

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

// The columns of the figures in a CSV report, whichever command wrote them.
const char* const figureColumns[] = {"count",      "mean", "standard_deviation", "minimum",
                                     "maximum",    "rate", "set_aside",          "configured_sensor",
                                     "output_config"};

QByteArray figureText(double value)
{
    // As many digits as the value needs, a point as the decimal mark.
    return QByteArray::number(value, 'g', 12);
}

}

namespace ReportWriter {

QByteArray jsonLine(const JobRecord& record)
{
    QJsonArray differences;
    for (const JobRecord::Difference& row : record.differences) {
        QJsonObject object{{QStringLiteral("name"), row.name}, {QStringLiteral("unit"), row.unitValue},
                           {QStringLiteral("file"), row.fileValue}, {QStringLiteral("reason"), row.reason}};
        if (row.number >= 0)
            object.insert(QStringLiteral("number"), row.number);
        differences.append(object);
    }
    QJsonObject object{
        {QStringLiteral("time"), timeText(record.started)},
        {QStringLiteral("duration_ms"), record.durationMs},
        {QStringLiteral("port"), record.port},
        {QStringLiteral("unit"), record.unit},
        {QStringLiteral("serial"), record.serialNumber},
        {QStringLiteral("firmware"), record.firmware},
        {QStringLiteral("command"), record.command},
        {QStringLiteral("result"), record.resultText()},
        {QStringLiteral("details"), QJsonArray::fromStringList(record.details)},
        {QStringLiteral("differences"), differences},
        {QStringLiteral("file"), record.file},
        {QStringLiteral("file_sha256"), record.fileSha256},
        {QStringLiteral("snapshot"), record.snapshot},
        {QStringLiteral("partial"), record.partial},
        {QStringLiteral("station"), record.station},
        {QStringLiteral("operator"), record.operatorName},
        {QStringLiteral("version"), record.programVersion},
    };
    if (!record.written.isEmpty())
        object.insert(QStringLiteral("written"), QJsonArray::fromStringList(record.written));
    if (record.saved)
        object.insert(QStringLiteral("saved"), *record.saved);
    if (!record.figures.isEmpty()) {
        QJsonObject figures;
        for (const auto& figure : record.figures)
            figures.insert(figure.first, figure.second);
        object.insert(QStringLiteral("figures"), figures);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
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
    for (const char* column : figureColumns) {
        QByteArray cell;
        for (const auto& figure : record.figures) {
            if (figure.first == QLatin1String(column))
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
