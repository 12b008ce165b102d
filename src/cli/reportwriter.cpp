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

}

namespace ReportWriter {

QByteArray jsonLine(const JobRecord& record)
{
    QJsonObject object{
        {QStringLiteral("port"), record.port},
        {QStringLiteral("unit"), record.unit},
        {QStringLiteral("firmware"), record.firmware},
        {QStringLiteral("command"), record.command},
        {QStringLiteral("result"), record.resultText()},
        {QStringLiteral("details"), QJsonArray::fromStringList(record.details)},
        {QStringLiteral("duration_ms"), record.durationMs},
        {QStringLiteral("time"), timeText(record.started)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray csvHeader()
{
    return "port,unit,firmware,command,result,details,duration_ms,time\n";
}

QByteArray csvLine(const JobRecord& record)
{
    const QByteArrayList fields{csvField(record.port), csvField(record.unit), csvField(record.firmware),
                                csvField(record.command), csvField(record.resultText()),
                                csvField(record.details.join(QStringLiteral("; "))),
                                QByteArray::number(record.durationMs), csvField(timeText(record.started))};
    return fields.join(',') + '\n';
}

bool append(const QString& fileName, const QVector<JobRecord>& records, QString* error)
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
    for (const JobRecord& record : records)
        data += csv ? csvLine(record) : jsonLine(record);
    if (file.write(data) != data.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}
