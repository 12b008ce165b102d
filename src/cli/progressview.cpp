#include "cli/progressview.h"

#include "cli/printable.h"
#include "cli/unitjob.h"

#include <QTimer>

ProgressView::ProgressView(const QVector<UnitJob*>& jobs, std::FILE* out, bool terminal, bool quiet, QObject* parent)
    : QObject(parent)
    , jobs(jobs)
    , lastStep(jobs.size())
    , out(out)
    , terminal(terminal)
    , quiet(quiet)
{
    // Many units report progress many times a second; the terminal is
    // redrawn at most ten times a second.
    redrawTimer = new QTimer(this);
    redrawTimer->setSingleShot(true);
    redrawTimer->setInterval(100);
    connect(redrawTimer, &QTimer::timeout, this, &ProgressView::redraw);
    for (UnitJob* job : jobs)
        connect(job, &UnitJob::sigStageChanged, this, [this, job] { sltStageChanged(job); });
}

QString ProgressView::line(const UnitJob* job) const
{
    const JobRecord& record = job->record();
    if (!job->isDone())
        return printable(QStringLiteral("%1: %2").arg(record.port, job->stage()));
    QString text = QStringLiteral("%1: %2").arg(record.port, record.resultText());
    if (!record.unit.isEmpty())
        text += QStringLiteral(" (%1)").arg(record.unit);
    text += QStringLiteral(", %1 s").arg(record.durationMs / 1000.0, 0, 'f', 1);
    return printable(text);
}

void ProgressView::write(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
}

void ProgressView::sltStageChanged(UnitJob* job)
{
    if (quiet)
        return;
    if (terminal) {
        if (!redrawTimer->isActive())
            redrawTimer->start();
        return;
    }
    // Plain lines name each step once, not every percent of it.
    const int index = jobs.indexOf(job);
    const QString step = job->isDone() ? QString() : job->stage().section(QLatin1Char(' '), 0, 0);
    if (job->isDone() || step == lastStep.at(index))
        return;
    lastStep[index] = step;
    write(printable(QStringLiteral("%1: %2").arg(job->record().port, step)) + QLatin1Char('\n'));
    std::fflush(out);
}

void ProgressView::redraw()
{
    QString text;
    if (drawn)
        text += QStringLiteral("\x1b[%1A").arg(jobs.size());
    for (const UnitJob* job : qAsConst(jobs))
        text += QStringLiteral("\r\x1b[2K") + line(job) + QLatin1Char('\n');
    drawn = true;
    write(text);
    std::fflush(out);
}

void ProgressView::showResults()
{
    redrawTimer->stop();
    if (terminal && !quiet)
        redraw();
    for (const UnitJob* job : qAsConst(jobs)) {
        const JobRecord& record = job->record();
        if (quiet && record.result == JobRecord::Result::Ok)
            continue;
        // On a terminal the result lines stand above; the details follow,
        // each under its port.
        if (!terminal || quiet)
            write(line(job) + QLatin1Char('\n'));
        else if (!record.details.isEmpty())
            write(printable(record.port) + QStringLiteral(":\n"));
        for (const QString& detail : record.details)
            write(QStringLiteral("  %1\n").arg(printable(detail)));
    }
    std::fflush(out);
}
