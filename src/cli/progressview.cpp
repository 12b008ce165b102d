/*
 * Shows each UnitJob's progress on the messages stream while jobs run, then prints every record
 * when they end. Each job's stage signal reaches sltStageChanged. On a terminal, it starts a
 * single-shot 100 ms timer whose redraw rewrites the drawn lines in place. Otherwise, it writes
 * one plain line whenever a job's step changes. redraw moves the cursor back over its earlier
 * lines and rewrites one line per job, or a single summary line when the jobs do not fit the
 * terminal. showResults stops the timer and draws once more. It then sends each record to data or
 * messages, depending on json and failure.
 */
#include "cli/progressview.h"

#include "cli/printable.h"
#include "cli/reportwriter.h"
#include "cli/unitjob.h"

#include <QMap>
#include <QTimer>

ProgressView::ProgressView(const QVector<UnitJob*>& jobs, const Output& output, bool quiet, bool json, QObject* parent)
    : QObject(parent)
    , jobs(jobs)
    , lastStep(jobs.size())
    , output(output)
    , quiet(quiet)
    , json(json)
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
    // The duration has one decimal, e.g. a durationMs of 1500 prints as "1.5 s".
    text += QStringLiteral(", %1 s").arg(record.durationMs / 1000.0, 0, 'f', 1);
    return printable(text);
}

// "40 units: 12 reading, 20 writing, 6 ok, 2 failed"
QString ProgressView::summary() const
{
    QMap<QString, int> counts;
    QStringList order;
    for (const UnitJob* job : jobs) {
        // A running job counts under the first word of its stage, so "writing 40%" and "writing
        // 55%" fall together. order keeps first-seen order, which QMap's sorted keys would lose.
        const QString what = job->isDone() ? job->record().resultText() : job->stage().section(QLatin1Char(' '), 0, 0);
        if (!counts.contains(what))
            order.append(what);
        ++counts[what];
    }
    QStringList parts;
    for (const QString& what : qAsConst(order))
        parts.append(QStringLiteral("%1 %2").arg(counts.value(what)).arg(what));
    return printable(QStringLiteral("%1 units: %2").arg(jobs.size()).arg(parts.join(QStringLiteral(", "))));
}

void ProgressView::write(std::FILE* stream, const QString& text)
{
    // A closed output fails quietly here; the records still go out.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

void ProgressView::sltStageChanged(UnitJob* job)
{
    if (quiet)
        return;
    if (output.terminalRows > 0) {
        // The timer is only started when idle, so a burst of changes within 100 ms yields a single
        // redraw.
        if (!redrawTimer->isActive())
            redrawTimer->start();
        return;
    }
    // Plain lines name each step once, not every percent of it (which
    // changes at nearly every answer: compared without copying).
    if (job->isDone())
        return;
    const int index = jobs.indexOf(job);
    const QString stage = job->stage();
    // With no space in the stage, indexOf gives -1 and left keeps the whole stage.
    const QStringView step = QStringView(stage).left(stage.indexOf(QLatin1Char(' ')));
    if (step == lastStep.at(index))
        return;
    lastStep[index] = step.toString();
    write(output.messages, printable(QStringLiteral("%1: %2").arg(job->record().port, lastStep.at(index))) + QLatin1Char('\n'));
    std::fflush(output.messages);
}

void ProgressView::redraw()
{
    // Lines that scroll out of sight cannot be redrawn: then one line
    // sums up all units.
    const bool fits = jobs.size() < output.terminalRows;
    QString text;
    // fits cannot change between calls, since jobs and terminalRows are fixed. So the cursor goes
    // back up exactly the jobs.size() lines the previous draw wrote.
    if (drawn && fits)
        text += QStringLiteral("\x1b[%1A").arg(jobs.size());
    if (fits) {
        for (const UnitJob* job : qAsConst(jobs))
            text += QStringLiteral("\r\x1b[2K") + line(job) + QLatin1Char('\n');
    } else {
        // The summary ends without a newline, so the next draw overwrites the same line.
        text += QStringLiteral("\r\x1b[2K") + summary();
    }
    drawn = true;
    write(output.messages, text);
    std::fflush(output.messages);
}

void ProgressView::showResults()
{
    redrawTimer->stop();
    if (output.terminalRows > 0 && !quiet) {
        redraw();
        // The summary line has no newline of its own; one is added so the results start below it.
        if (jobs.size() >= output.terminalRows)
            write(output.messages, QStringLiteral("\n"));
    }
    for (const UnitJob* job : qAsConst(jobs)) {
        const JobRecord& record = job->record();
        const bool failed = record.result == JobRecord::Result::Failed;
        // With json, each record goes to data as one JSON line; a failed one also gets a readable
        // line on messages with its details joined.
        if (json) {
            std::fputs(ReportWriter::jsonLine(record).constData(), output.data);
            if (failed)
                write(output.messages, line(job) + QStringLiteral(": ") + printable(joinDetails(record.details)) + QLatin1Char('\n'));
            continue;
        }
        // Without json, a failed unit's line and details all go to messages, and the others go to
        // data.
        std::FILE* stream = failed ? output.messages : output.data;
        write(stream, line(job) + QLatin1Char('\n'));
        for (const QString& detail : record.details)
            write(stream, QStringLiteral("  %1\n").arg(printable(detail)));
    }
    // Said after the results, where it is seen: the unit holds the values
    // in working memory only.
    for (const UnitJob* job : qAsConst(jobs)) {
        const JobRecord& record = job->record();
        // Only a saved that is set and false warns; an unset one says nothing.
        if (record.saved && !*record.saved)
            write(output.messages,
                  QStringLiteral("%1: not saved in the unit: it forgets the values written when it is switched off "
                                 "(--save stores them, as does the command save)\n")
                      .arg(printable(record.port)));
    }
    std::fflush(output.data);
    std::fflush(output.messages);
}
