#ifndef MEASURERUN_H
#define MEASURERUN_H

#include "link/commandgroup.h"
#include "runs/run.h"
#include "unit/curveinfo.h"
#include "unit/parameterinfo.h"
#include "runs/samplecheck.h"
#include "unit/statistics.h"

#include <optional>

class CmdCurve;
class Sampler;

// Reads one live value over and over for a number of readings or a time,
// as fast as the line allows, and keeps their statistics. A reading that no
// neighbour confirms is set aside as garbled on the line (SampleCheck);
// when that happens to more than a tenth of them, the line is too poor to
// judge the unit by and the run fails. A distance is
// converted to millimetres with the header of the curve the unit measures
// with, read twice alike first: a garbled range would shift every reading.
class MeasureRun : public Run
{
    Q_OBJECT

public:
    // `curveIndex` is the curve in use (the configured sensor); it matters
    // only for a millimetre channel.
    MeasureRun(Device* device, int channel, int curveIndex, QObject* parent = nullptr);

    // One of the two ends the run; the first reached counts.
    void setSamples(qint64 count) { wantedSamples = count; }
    void setSeconds(double seconds) { wantedSeconds = seconds; }
    void start();

    int channel() const { return number; }
    // Valid once the run has succeeded.
    const Statistics& statistics() const { return stats; }
    const ParameterInfo& description() const { return info; }
    // Readings per second over the time they took, set-aside ones included.
    double rate() const;
    qint64 setAside() const { return garbled; }

private:
    void sltCurveRead(const CurveInfo& header);
    void sltSample(const Sample& sample);
    void startSampling();
    void decide(const QVector<SampleCheck::Decided>& decided);
    void end();

    Device* device;
    int number;
    int curveIndex;
    qint64 wantedSamples = 0;
    double wantedSeconds = 0.0;
    CommandGroup commands;
    CmdCurve* curveCommand = nullptr;
    Sampler* sampler = nullptr;
    QVector<CurveInfo> headers;
    int headerReadings = 0;
    std::optional<CurveInfo> range;
    ParameterInfo info;
    Statistics stats;
    SampleCheck check;
    qint64 readings = 0;
    qint64 garbled = 0;
    double firstSeconds = -1.0;
    double lastSeconds = 0.0;
};

#endif
