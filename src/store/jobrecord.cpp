/*
 * Turns a JobRecord into the JSON object of one report line and back. One table maps each result
 * to a fixed word in both directions, and times are written in UTC with milliseconds. Optional
 * parts (the written rows, the saved flag, the figures, a difference's number) are written only
 * when present, and fromJson restores their defaults when they are missing. fromJson reports no
 * errors: a missing or mistyped key gives an empty string, zero, false or Result::Failed. toJson
 * never writes `uid`, while fromJson reads it back when the caller has put it beside the record's
 * fields.
 */
#include "store/jobrecord.h"

#include <QJsonArray>

namespace {

// Each Result appears once, so the same table serves resultText and fromJson.
const struct {
    JobRecord::Result result;
    const char* text;
} resultTexts[] = {
    {JobRecord::Result::Ok, "ok"},
    {JobRecord::Result::Unverified, "unverified"},
    {JobRecord::Result::Differs, "differs"},
    {JobRecord::Result::Failed, "failed"},
};

QString timeText(const QDateTime& time)
{
    // Converted to UTC first, so records from stations in different time zones sort and compare as
    // one timeline.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// A value that is not an array gives an empty list; an item that is not a string becomes an empty
// string.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& item : array)
        list.append(item.toString());
    return list;
}

}

QString JobRecord::resultText() const
{
    for (const auto& entry : resultTexts) {
        if (entry.result == result)
            return QLatin1String(entry.text);
    }
    // Reached only for a Result missing from the table.
    return QStringLiteral("failed");
}

const QStringList& JobRecord::figureColumns()
{
    // fromJson restores the figures in this order; a figure whose name is not in this list is
    // written by toJson but not read back.
    static const QStringList columns{QStringLiteral("count"),          QStringLiteral("mean"),
                                     QStringLiteral("standard_deviation"), QStringLiteral("minimum"),
                                     QStringLiteral("maximum"),        QStringLiteral("rate"),
                                     QStringLiteral("set_aside"),      QStringLiteral("configured_sensor"),
                                     QStringLiteral("output_config")};
    return columns;
}

QJsonObject JobRecord::toJson() const
{
    QJsonArray rows;
    for (const Difference& row : differences) {
        QJsonObject object{{QStringLiteral("name"), row.name}, {QStringLiteral("unit"), row.unitValue},
                           {QStringLiteral("file"), row.fileValue}, {QStringLiteral("reason"), row.reason}};
        // A line's difference keeps number -1, which is left out; fromJson's toInt(-1) restores
        // it.
        if (row.number >= 0)
            object.insert(QStringLiteral("number"), row.number);
        rows.append(object);
    }
    QJsonObject object{
        {QStringLiteral("time"), timeText(started)},
        {QStringLiteral("duration_ms"), durationMs},
        {QStringLiteral("port"), port},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("serial"), serialNumber},
        {QStringLiteral("firmware"), firmware},
        {QStringLiteral("command"), command},
        {QStringLiteral("result"), resultText()},
        {QStringLiteral("details"), QJsonArray::fromStringList(details)},
        {QStringLiteral("differences"), rows},
        {QStringLiteral("file"), file},
        {QStringLiteral("file_sha256"), fileSha256},
        {QStringLiteral("snapshot"), snapshot},
        {QStringLiteral("partial"), partial},
        {QStringLiteral("station"), station},
        {QStringLiteral("operator"), operatorName},
        {QStringLiteral("version"), programVersion},
    };
    if (!written.isEmpty())
        object.insert(QStringLiteral("written"), QJsonArray::fromStringList(written));
    // Left out when unset, so fromJson's contains check keeps "not set" apart from false.
    if (saved)
        object.insert(QStringLiteral("saved"), *saved);
    if (!figures.isEmpty()) {
        QJsonObject numbers;
        for (const auto& figure : figures)
            numbers.insert(figure.first, figure.second);
        object.insert(QStringLiteral("figures"), numbers);
    }
    return object;
}

JobRecord JobRecord::fromJson(const QJsonObject& object)
{
    JobRecord record;
    // A missing or unreadable time gives an invalid QDateTime rather than an error.
    record.started = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    // Going through QVariant gives a 64-bit count from the JSON number, and 0 when the key is
    // missing.
    record.durationMs = object.value(QStringLiteral("duration_ms")).toVariant().toLongLong();
    record.port = object.value(QStringLiteral("port")).toString();
    record.unit = object.value(QStringLiteral("unit")).toString();
    record.serialNumber = object.value(QStringLiteral("serial")).toString();
    record.firmware = object.value(QStringLiteral("firmware")).toString();
    record.command = object.value(QStringLiteral("command")).toString();
    const QString result = object.value(QStringLiteral("result")).toString();
    // An unknown or missing word leaves the record's default, Failed.
    for (const auto& entry : resultTexts) {
        if (result == QLatin1String(entry.text))
            record.result = entry.result;
    }
    record.details = strings(object.value(QStringLiteral("details")));
    const QJsonArray rows = object.value(QStringLiteral("differences")).toArray();
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        Difference difference;
        // A row without a number reads as a line (-1), matching what toJson leaves out.
        difference.number = row.value(QStringLiteral("number")).toInt(-1);
        difference.name = row.value(QStringLiteral("name")).toString();
        difference.unitValue = row.value(QStringLiteral("unit")).toString();
        difference.fileValue = row.value(QStringLiteral("file")).toString();
        difference.reason = row.value(QStringLiteral("reason")).toString();
        record.differences.append(difference);
    }
    record.file = object.value(QStringLiteral("file")).toString();
    record.fileSha256 = object.value(QStringLiteral("file_sha256")).toString();
    record.snapshot = object.value(QStringLiteral("snapshot")).toString();
    record.partial = object.value(QStringLiteral("partial")).toBool();
    // Missing when nothing was written, which gives an empty list.
    record.written = strings(object.value(QStringLiteral("written")));
    if (object.contains(QStringLiteral("saved")))
        record.saved = object.value(QStringLiteral("saved")).toBool();
    // A JSON object keeps its keys sorted; the figures go back in the order
    // of the report's columns.
    const QJsonObject numbers = object.value(QStringLiteral("figures")).toObject();
    for (const QString& name : figureColumns()) {
        if (numbers.contains(name))
            record.figures.append({name, numbers.value(name).toDouble()});
    }
    record.station = object.value(QStringLiteral("station")).toString();
    record.operatorName = object.value(QStringLiteral("operator")).toString();
    record.programVersion = object.value(QStringLiteral("version")).toString();
    // Present only when whoever stored the object inserted it beside the record's fields.
    record.uid = object.value(QStringLiteral("uid")).toString();
    return record;
}
