/*
 * Converts a StoredSnapshot to a JSON object and back, under fixed keys that fromJson reads just
 * as toJson writes them.
 */
#include "store/storedsnapshot.h"

QJsonObject StoredSnapshot::toJson() const
{
    // The time goes out in UTC with milliseconds, so fromJson gets the same instant back.
    return QJsonObject{
        {QStringLiteral("uid"), uid},
        {QStringLiteral("serial"), serialNumber},
        {QStringLiteral("firmware"), firmware},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("time"), time.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("station"), station},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("sha256"), sha256},
        // Base64 keeps the file's bytes as they are, whatever they hold.
        {QStringLiteral("configuration"), QString::fromLatin1(configuration.toBase64())},
    };
}

StoredSnapshot StoredSnapshot::fromJson(const QJsonObject& object)
{
    StoredSnapshot snapshot;
    // A missing key reads as an empty string, so an object lacking some keys still gives a
    // snapshot with those fields empty.
    snapshot.uid = object.value(QStringLiteral("uid")).toString();
    snapshot.serialNumber = object.value(QStringLiteral("serial")).toString();
    snapshot.firmware = object.value(QStringLiteral("firmware")).toString();
    snapshot.unit = object.value(QStringLiteral("unit")).toString();
    // Text that is not such a date gives an invalid QDateTime rather than a failure.
    snapshot.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    snapshot.station = object.value(QStringLiteral("station")).toString();
    snapshot.reason = object.value(QStringLiteral("reason")).toString();
    snapshot.sha256 = object.value(QStringLiteral("sha256")).toString();
    snapshot.configuration = QByteArray::fromBase64(object.value(QStringLiteral("configuration")).toString().toLatin1());
    return snapshot;
}
