/*
 * Records sampler readings as CSV lines. start() writes the header, and add() gathers one reading
 * per column into `round`. writeRound() turns a round into one line and empties it. It runs when
 * every column is filled, when a column repeats, or on stop(). A failed write goes through fail(),
 * which closes the file, so every later add() or stop() does nothing until start() is called
 * again.
 */
#include "runs/trendrecorder.h"

#include <QDateTime>
#include <QFile>

namespace {

// A header cell as a spreadsheet reads it: quoted only when it must be.
QString cell(const QString& text)
{
    // Only commas and quotes force quoting; for example, a,b becomes "a,b" and say "hi" becomes
    // "say ""hi""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}

TrendRecorder::TrendRecorder(QObject* parent)
    : QObject(parent)
{
}

TrendRecorder::~TrendRecorder()
{
    stop();
}

bool TrendRecorder::start(const QString& fileName, const QVector<Column>& channels)
{
    // Stopping first writes the previous recording's unfinished round and closes its file before
    // the state is reset.
    stop();
    error.clear();
    name = fileName;
    columns = channels;
    round = QVector<Sample>(columns.size());
    filled = QVector<bool>(columns.size(), false);
    filledCount = 0;
    started = false;
    bytes = 0;

    QStringList header{QStringLiteral("time (UTC)"), QStringLiteral("seconds")};
    for (const Column& column : qAsConst(columns)) {
        const QString unit = column.info.unitText();
        header << cell(unit.isEmpty() ? column.name : QStringLiteral("%1 [%2]").arg(column.name, unit))
               << cell(column.name + QStringLiteral(" raw"));
    }
    // Unbuffered: every write goes to the system at once, so that the file
    // holds each line as soon as it is written, whatever happens to the
    // program afterwards.
    auto* opened = new QFile(fileName, this);
    const QByteArray head = header.join(QLatin1Char(',')).toUtf8() + '\n';
    // On failure the file is deleted, and `file` stays null, so isRecording() is false and add()
    // ignores readings.
    if (!opened->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || opened->write(head) != head.size()) {
        error = opened->errorString();
        delete opened;
        return false;
    }
    file = opened;
    bytes = head.size();
    return true;
}

void TrendRecorder::add(const Sample& sample)
{
    if (!file)
        return;
    int column = 0;
    // The channel is found by its parameter number with a linear search; a number that matches no
    // column is dropped.
    while (column < columns.size() && columns.at(column).info.number != sample.number)
        ++column;
    if (column == columns.size())
        return;
    // A channel read again before the round was whole starts the next one.
    if (filled.at(column))
        writeRound();
    // writeRound() may have failed and closed the file, so the reading has nowhere to go.
    if (!file)
        return;
    round[column] = sample;
    filled[column] = true;
    if (++filledCount == columns.size())
        writeRound();
}

void TrendRecorder::stop()
{
    if (!file)
        return;
    writeRound();
    delete file;
    file = nullptr;
}

void TrendRecorder::writeRound()
{
    if (filledCount == 0)
        return;
    const Sample* first = nullptr;
    // The round's time is its earliest reading; for example, readings at 12.40 and 12.43 s date
    // the line at 12.40.
    for (int column = 0; column < columns.size(); ++column) {
        if (filled.at(column) && (!first || round.at(column).seconds < first->seconds))
            first = &round.at(column);
    }
    if (!started) {
        // The first written line sets the origin, so the seconds column starts at 0.000 and counts
        // from there.
        origin = first->seconds;
        started = true;
    }
    // QString::number writes a decimal point in every language.
    QByteArray line = QDateTime::fromMSecsSinceEpoch(first->utcMs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1();
    line += ',' + QByteArray::number(first->seconds - origin, 'f', 3);
    for (int column = 0; column < columns.size(); ++column) {
        line += ',';
        if (filled.at(column)) {
            const Sample& sample = round.at(column);
            line += QByteArray::number(sample.value, 'f', columns.at(column).info.decimals) + ','
                    + QByteArray::number(sample.raw);
        } else {
            // A column missing from the round still takes two empty cells, so later columns keep
            // their places; with two columns and only the first filled, the line ends in "v,r,,".
            line += ',';
        }
        filled[column] = false;
    }
    filledCount = 0;
    write(line + '\n');
}

bool TrendRecorder::write(const QByteArray& line)
{
    const qint64 written = file->write(line);
    // Bytes are counted even for a partial write, so size() matches what actually reached the
    // file.
    if (written > 0)
        bytes += written;
    if (written == line.size())
        return true;
    // A short or failed write stops the recording; the lines written before it stay in the file.
    fail(file->errorString());
    return false;
}

void TrendRecorder::fail(const QString& reason)
{
    error = reason;
    delete file;
    file = nullptr;
    emit sigFailed(reason);
}
