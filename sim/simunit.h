#ifndef SIMUNIT_H
#define SIMUNIT_H

#include "livemodel.h"
#include "unitstate.h"

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include <optional>

// The unit behind the serial line: takes one request line and gives the
// answer line, or nothing when the unit rejects the request with a NAK.
// Framing, timing and line faults are the port's business.
class SimUnit
{
public:
    explicit SimUnit(quint32 seed = 1);

    static constexpr int maxCurvePoints = 64;
    static constexpr int maxTemperaturePairs = 16;

    // Where SAVE keeps the state; what the file already holds is loaded now.
    bool setStateFile(const QString& path, QString* error);
    void setNoiseEnabled(bool enabled) { live.setNoiseEnabled(enabled); }
    void setTarget(double millimetres, double noiseMm, double driftMmPerMinute)
    {
        live.setTarget(millimetres, noiseMm, driftMmPerMinute);
    }
    // Off, the measured values (distance, temperatures, output ...) hold
    // still at what they are, whatever is written or set, so that a test can
    // give them the values it needs.
    void setLiveValues(bool enabled) { liveValues = enabled; }
    // Read-only on the line, so neither DEFLT nor a state file changes it.
    void setSerialNumber(int serial) { unit.parameters[Par::SerialNumber].value = serial; }
    // Adds spare writable parameters up to `count`; never removes any.
    void setParameterCount(int count);

    // The request without its line end.
    std::optional<QString> answer(const QString& request);
    void advance(qint64 milliseconds);

    const UnitState& state() const { return unit; }
    // Goes up with every request that changes what SAVE would keep, so that
    // a copy of it can follow the unit.
    quint64 revision() const { return changes; }
    // Replaces everything the unit remembers, as a state file does.
    void setState(const UnitState& state);

private:
    using Answer = std::optional<QString>;
    using Handler = Answer (SimUnit::*)(const QRegularExpressionMatch&);
    struct Rule
    {
        QRegularExpression pattern;
        Handler handler;
    };
    static const QVector<Rule>& rules();

    Answer parRead(const QRegularExpressionMatch& m);
    Answer parWrite(const QRegularExpressionMatch& m);
    Answer pinfoCount(const QRegularExpressionMatch& m);
    Answer pinfo(const QRegularExpressionMatch& m);
    Answer cinfoCount(const QRegularExpressionMatch& m);
    Answer cinfo(const QRegularExpressionMatch& m);
    Answer curveRead(const QRegularExpressionMatch& m);
    Answer curveWrite(const QRegularExpressionMatch& m);
    Answer pointInsert(const QRegularExpressionMatch& m);
    Answer pointDelete(const QRegularExpressionMatch& m);
    Answer version(const QRegularExpressionMatch& m);
    Answer temperatureRead(const QRegularExpressionMatch& m);
    Answer temperatureWrite(const QRegularExpressionMatch& m);
    Answer save(const QRegularExpressionMatch& m);
    Answer reset(const QRegularExpressionMatch& m);

    void updateLive();
    QString parAnswer(int number) const;
    QString curveAnswer(int index) const;
    QString temperatureAnswer() const;

    UnitState unit;
    LiveModel live;
    QString stateFile;
    bool liveValues = true;
    quint64 changes = 0;
};

#endif
