#ifndef TRENDRECORDER_H
#define TRENDRECORDER_H

#include "runs/sample.h"
#include "unit/parameterinfo.h"

#include <QObject>
#include <QVector>

class QFile;

// Writes a sampler's readings to a CSV file as they come, for a
// spreadsheet: a header, then one line per round of the channels, with the
// UTC time of the round's first reading (ISO 8601 with milliseconds), the
// seconds since the recording's first reading, and per channel its value
// in the channel's unit and the unit's raw integer:
//
//     time (UTC),seconds,distance [mm],distance raw
//     2024-05-02T09:14:03.125Z,0.000,48.27,31606
//
// The channels of a round are read one after another (some 25 ms apart at
// 9600 baud), so a line holds the readings of a fortieth of a second or so
// per channel. Numbers take a decimal point, whatever the user's language.
// Each line goes to the system as it is complete, so that a program that is
// killed leaves every line before; the recording holds no more than one
// line in memory.
class TrendRecorder : public QObject
{
    Q_OBJECT

public:
    struct Column
    {
        // Plain English, as the header names it ("distance").
        QString name;
        // Number, unit and decimals of the channel.
        ParameterInfo info;
    };

    explicit TrendRecorder(QObject* parent = nullptr);
    ~TrendRecorder() override;

    // Creates (or empties) the file and writes the header; false with
    // errorString() when that failed.
    bool start(const QString& fileName, const QVector<Column>& columns);
    // Takes a reading of one of the columns' channels; others are ignored.
    void add(const Sample& sample);
    // Writes a round begun and closes the file.
    void stop();

    bool isRecording() const { return file != nullptr; }
    QString fileName() const { return name; }
    // Bytes written to the file so far.
    qint64 size() const { return bytes; }
    QString errorString() const { return error; }

signals:
    // Writing failed (a full disk, a removed medium): the recording has
    // stopped; the file holds every line before.
    void sigFailed(const QString& reason);

private:
    bool write(const QByteArray& bytes);
    void writeRound();
    void fail(const QString& reason);

    QFile* file = nullptr;
    QString name;
    QString error;
    QVector<Column> columns;
    // The round being gathered: each column's reading, or none yet.
    QVector<Sample> round;
    QVector<bool> filled;
    int filledCount = 0;
    // The recording's first reading, on the sampler's clock.
    double origin = 0.0;
    bool started = false;
    qint64 bytes = 0;
};

#endif
