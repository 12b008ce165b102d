/*
 * Measures one channel through a Sampler. start() checks the link and the limits; for the distance
 * channel it first reads the curve header until two readings of its range agree, and only then
 * starts sampling. Each sample goes through SampleCheck, whose verdicts are counted as garbled or
 * added to the statistics, converted with the curve's range for millimetres or through the
 * description otherwise. The run ends at the first limit reached, stopping the sampler and judging
 * the share of garbled readings.
 */
#include "runs/measurerun.h"

#include "commands/cmdcurve.h"
#include "runs/sampler.h"
#include "runs/straypolicy.h"
#include "unit/parameternumbers.h"

MeasureRun::MeasureRun(Device* device, int channel, int curveIndex, QObject* parent)
    : Run(parent)
    , device(device)
    , number(channel)
    , curveIndex(curveIndex)
    , sampler(new Sampler(device, this))
{
    sampler->setChannels({channel});
    connect(sampler, &Sampler::sigSample, this, &MeasureRun::sltSample);
    // info is filled only here; decide() converts every counted reading with it.
    connect(sampler, &Sampler::sigReady, this, [this] { info = sampler->description(number); });
    // The run stops the sampler itself once it has its readings.
    connect(sampler, &Run::sigFinished, this, [this](Device::TransferResult result) {
        if (result != Result::Succeeded)
            finish(result, sampler->errorString());
    });
}

double MeasureRun::rate() const
{
    const double span = lastSeconds - firstSeconds;
    // Intervals, not readings, divide the span: 11 readings over 2 seconds give 10 / 2 = 5 per
    // second. A single reading or a zero span gives 0.
    return readings > 1 && span > 0.0 ? (readings - 1) / span : 0.0;
}

void MeasureRun::start()
{
    if (!device->isOpen()) {
        finishLater(Result::NotConnected, tr("Not connected."));
        return;
    }
    // With neither limit set, the run would never end, so it is cancelled before anything is sent.
    if (wantedSamples <= 0 && wantedSeconds <= 0.0) {
        finishLater(Result::Cancelled, tr("Nothing to measure."));
        return;
    }
    if (number != Par::Distance) {
        startSampling();
        return;
    }
    // The device owns its commands: one may still wait in its queue when
    // the run is gone.
    curveCommand = commands.add(new CmdCurve(device));
    connect(curveCommand, &CmdCurve::sigCurveRead, this,
            [this](const QVector<QPoint>&, const CurveInfo& header) { sltCurveRead(header); });
    curveCommand->sltReadCurve(curveIndex);
}

void MeasureRun::sltCurveRead(const CurveInfo& header)
{
    // A set range means the header is already confirmed, so later answers for the curve are
    // ignored.
    if (isFinished() || range)
        return;
    // A late answer about another curve counts as a reading that did not
    // fit.
    if (header.valid && header.index == curveIndex) {
        for (const CurveInfo& earlier : qAsConst(headers)) {
            // Two headers agree when their min and max match; the later one becomes the range used
            // to convert readings.
            if (earlier.min == header.min && earlier.max == header.max) {
                range = header;
                startSampling();
                return;
            }
        }
        headers.append(header);
    }
    // Every answer counts, valid or not, so a run of wrong answers ends after
    // StrayPolicy::maxReadings.
    if (++headerReadings >= StrayPolicy::maxReadings) {
        finish(Result::BadAnswers, tr("The range of curve %1 read differently each time.").arg(curveIndex));
        return;
    }
    curveCommand->sltReadCurve(curveIndex);
}

void MeasureRun::startSampling()
{
    sampler->start();
}

void MeasureRun::sltSample(const Sample& sample)
{
    if (isFinished())
        return;
    // A negative value marks that no sample has arrived yet.
    if (firstSeconds < 0.0)
        firstSeconds = sample.seconds;
    lastSeconds = sample.seconds;
    ++readings;
    decide(check.add(sample));
    if (isFinished())
        return;
    // The count limit uses confirmed readings in stats, not the readings received, so garbled ones
    // do not bring the end any closer.
    if (wantedSamples > 0 && stats.count() >= wantedSamples) {
        end();
    } else if (wantedSeconds > 0.0 && sample.seconds - firstSeconds >= wantedSeconds) {
        // check.finish() decides the samples it still holds back, so that they count before the
        // time limit ends the run.
        decide(check.finish());
        end();
    }
}

void MeasureRun::decide(const QVector<SampleCheck::Decided>& decided)
{
    for (const SampleCheck::Decided& verdict : decided) {
        // The first readings are decided together, once there are enough;
        // those beyond the wanted count are neither counted nor set aside.
        if (wantedSamples > 0 && stats.count() >= wantedSamples)
            break;
        if (!verdict.counts)
            ++garbled;
        else if (range && info.unit == ParameterInfo::Millimetre)
            stats.add(range->distanceOffset() + range->distanceScale() * verdict.sample.raw);
        else
            stats.add(info.toDisplay(verdict.sample.raw));
    }
}

void MeasureRun::end()
{
    sampler->stop();
    const qint64 decided = stats.count() + garbled;
    // Fails on more than a tenth: 5 garbled of 40 gives 50 > 40 and fails, while 4 of 40 gives 40,
    // which is not more, and passes.
    if (garbled > 0 && garbled * 10 > decided) {
        finish(Result::BadAnswers,
               tr("%1 of %2 readings were garbled on the line; too many to judge the unit by.").arg(garbled).arg(decided));
        return;
    }
    // Reached when no verdict counted a reading, for example a time limit that ran out before any
    // reading was confirmed.
    if (stats.count() == 0) {
        finish(Result::BadAnswers, tr("No reading was confirmed by another."));
        return;
    }
    finish(Result::Succeeded);
}
