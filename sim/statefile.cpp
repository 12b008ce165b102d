/*
 * Turns the part of a UnitState that SAVE keeps into one JSON object with "parameters",
 * "userCurve" and "temperatureCurve" members, and reads it back. save() writes only the writable
 * parameters, keyed by their number as text, together with curve 0. load() lays whatever the file
 * holds over the state it is given, so members or fields the file lacks keep their current values.
 * Both report failure through a bool and an error text.
 */
#include "statefile.h"

#include "unitstate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Each point becomes a two-element [x, y] array.
QJsonArray pairs(const QVector<QPoint>& points)
{
    QJsonArray list;
    for (const QPoint& p : points)
        list.append(QJsonArray{p.x(), p.y()});
    return list;
}

} // namespace

bool StateFile::save(const UnitState& state, const QString& path, QString* error)
{
    QJsonObject parameters;
    for (int n = 0; n < state.parameters.size(); ++n) {
        if (state.parameters.at(n).writable)
            parameters.insert(QString::number(n), state.value(n));
    }

    // The state must hold the user curve at index 0.
    const SimCurve& user = state.curves.at(0);
    const QJsonObject curve{
        {QStringLiteral("name"), user.name},
        {QStringLiteral("current"), user.current},
        {QStringLiteral("sensorResistance"), user.sensorResistance},
        {QStringLiteral("cableResistance"), user.cableResistance},
        {QStringLiteral("min"), user.min},
        {QStringLiteral("max"), user.max},
        {QStringLiteral("points"), pairs(user.points)},
    };

    QJsonArray temperature;
    for (const auto& pair : state.temperatureCurve)
        temperature.append(QJsonArray{pair.first, pair.second});

    const QJsonObject root{
        {QStringLiteral("parameters"), parameters},
        {QStringLiteral("userCurve"), curve},
        {QStringLiteral("temperatureCurve"), temperature},
    };

    // Written aside and renamed, so that a crash never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool StateFile::load(UnitState& state, const QString& path, QString* error)
{
    QFile file(path);
    // When no file exists yet, the state is left as it is and the call counts as success.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Unparsable text, or a document whose top level is not an object, fails with the parser's
    // message.
    if (!document.isObject()) {
        *error = parseError.errorString();
        return false;
    }
    const QJsonObject root = document.object();

    const QJsonObject parameters = root.value(QStringLiteral("parameters")).toObject();
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        bool ok = false;
        const int n = it.key().toInt(&ok);
        // Keys that are not numbers, lie beyond the table or name read-only parameters are
        // skipped. set() clamps the rest, and a non-integer value reads as 0 before clamping.
        if (ok && state.hasParameter(n) && state.parameters.at(n).writable)
            state.set(n, it.value().toInt());
    }

    const QJsonObject curve = root.value(QStringLiteral("userCurve")).toObject();
    if (!curve.isEmpty()) {
        SimCurve& user = state.curves[0];
        // Each field falls back to the value already held when it is missing or of another JSON
        // type.
        user.name = curve.value(QStringLiteral("name")).toString(user.name);
        user.current = curve.value(QStringLiteral("current")).toInt(user.current);
        user.sensorResistance = curve.value(QStringLiteral("sensorResistance")).toInt(user.sensorResistance);
        user.cableResistance = curve.value(QStringLiteral("cableResistance")).toInt(user.cableResistance);
        user.min = curve.value(QStringLiteral("min")).toInt(user.min);
        user.max = curve.value(QStringLiteral("max")).toInt(user.max);
        // Points are replaced wholesale. A short or malformed entry reads as 0 at its missing
        // positions, since out-of-range QJsonArray access yields an undefined value.
        user.points.clear();
        for (const QJsonValue& p : curve.value(QStringLiteral("points")).toArray()) {
            const QJsonArray xy = p.toArray();
            user.insert(QPoint(xy.at(0).toInt(), xy.at(1).toInt()));
        }
    }

    // Only a present key replaces the table, and an empty array clears it.
    if (root.contains(QStringLiteral("temperatureCurve"))) {
        state.temperatureCurve.clear();
        for (const QJsonValue& p : root.value(QStringLiteral("temperatureCurve")).toArray()) {
            const QJsonArray pair = p.toArray();
            state.temperatureCurve.append({pair.at(0).toInt(), pair.at(1).toInt()});
        }
    }
    return true;
}
