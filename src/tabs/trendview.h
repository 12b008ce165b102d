#ifndef TRENDVIEW_H
#define TRENDVIEW_H

#include "link/device.h"
#include "unit/parameterinfo.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>

class CmdPar;
class Curve;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class SampleCheck;
class Sampler;
class StatisticsTable;
class TrendBuffer;
class TrendPlot;
class TrendRecorder;
struct Sample;

// Live values over time: the chosen channels read as fast as the line
// allows, drawn as a strip chart of the last seconds to hour, with their
// statistics over what is shown, and recorded to a CSV file on request.
// It reads while it is open, and while a recording runs even when closed.
// Pause freezes the picture and the statistics; reading and recording go
// on. Channels of two units at most are chosen at a time, the first unit on
// the left axis, the second on the right. The chart and the statistics show
// only readings that a neighbouring reading confirms (SampleCheck): one
// garbled on the line would pass for noise; the recording keeps every
// reading as it came.
class TrendView : public QWidget
{
    Q_OBJECT

public:
    // `curve` converts the distance into mm, as the calibration page shows it.
    TrendView(Device* device, Curve* curve, QWidget* parent = nullptr);
    ~TrendView() override;

    void setOpen(bool open);
    bool isOpen() const { return open; }
    bool isRecording() const;
    // For the window's status bar: shown while a recording runs, with its
    // file's name, its time and its size.
    QLabel* recordingIndicator() const;

signals:
    void sigStatusMessage(const QString& text);
    // The channels being read now, empty when reading stops; sent on every
    // change. Their readings follow as sigReading, each once a neighbouring
    // reading confirms it (those set aside as garbled never), so that other
    // views show what the chart shows instead of asking the unit as well.
    void sigChannelsRead(const QVector<int>& numbers);
    void sigReading(const ParameterInfo& description, int value);

private:
    void sltSample(const Sample& sample);
    void sltReady();
    void sltSamplingFinished(Device::TransferResult result);
    void sltRecordingFailed(const QString& reason);
    void sltConnectionChanged(bool connected);
    void sltChannelsChosen();
    void sltWindowChosen();
    void sltPauseClicked();
    // The user takes the chart's scales over: it holds still as drawn.
    void holdStill();
    // Unzoomed and unpaused: the latest window again.
    void returnToLive();
    void sltRecordClicked();
    void startRecording(const QString& fileName);
    // Asks where to record, suggesting a name after the unit and the time.
    void askForRecordingFile(const QString& serialNumber);
    // Ends a recording for any reason: the status bar no longer says it runs
    // and says how it ended instead.
    void endRecording(const QString& summary);
    void sltSavePicture();
    void sltSaveReadings();
    // The readings drawn now, each at its time on the chart's axis, in a
    // column of its channel; false when the file could not be written.
    bool saveReadings(const QString& fileName) const;
    void stopRecording();

    bool isReading() const;
    // As a sampler last read it; kept after it stopped and while the next
    // reads it again, so that the readings kept show their unit and places.
    ParameterInfo description(int number) const;
    // The latest reading of the channels read, on the view's clock.
    double latestSeconds() const;
    QVector<int> chosenChannels() const;
    double windowSeconds() const;
    // Starts or stops reading as the view, the recording and the link call for.
    void updateReading();
    void startReading();
    void updateAxisTitles();
    void redraw(bool always = false);
    void updateControls();
    void updateIndicator();
    void announceChannels();

    Device* device;
    Curve* curve;
    // The latest reading's; a new one for every start.
    Sampler* sampler = nullptr;
    TrendRecorder* recorder;
    TrendPlot* plot;
    StatisticsTable* table;
    QMap<int, QCheckBox*> channelBoxes;
    QComboBox* windowBox;
    QPushButton* pauseButton;
    QPushButton* recordButton;
    QLabel* stateLabel;
    // Placed in the window's status bar, which may be gone before the view.
    QPointer<QLabel> indicator;
    QTimer* redrawTimer;
    QTimer* indicatorTimer;
    QElapsedTimer recordingClock;
    // Reads the serial number for the suggested file name.
    CmdPar* serialCommand;
    bool askingSerial = false;
    // The channels of the running reading, in the order chosen, with their
    // readings.
    QVector<int> reading;
    // What sigChannelsRead last said.
    QVector<int> announced;
    // Every channel's readings since the view was made, on the view's clock,
    // kept across channel changes, closing and lost links.
    QMap<int, std::shared_ptr<TrendBuffer>> buffers;
    QMap<int, ParameterInfo> descriptions;
    // Each sampler counts from its own start; the view's clock runs on.
    QElapsedTimer clock;
    double samplerStart = 0.0;
    // The readings that wait for a neighbour to confirm them.
    std::unique_ptr<SampleCheck> check;
    bool open = false;
    bool ready = false;
    bool paused = false;
    // Reading gave up; it starts again when something changes.
    bool failed = false;
    QString stopReason;
    // Readings arrived since the last drawing.
    bool fresh = false;
    // The latest reading's time when paused: the frozen right edge.
    double frozenAt = 0.0;
    // The right edge as last drawn, on the view's clock.
    double drawnTo = 0.0;
    // The stretch of the latest drawing, and the time its axis counts from.
    double shownFrom = 0.0;
    double shownTo = 0.0;
    double shownOrigin = 0.0;
    // The chart's right-click menu.
    QMenu* chartMenu;
};

#endif
