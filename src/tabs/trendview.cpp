#include "tabs/trendview.h"

#include "commands/cmdpar.h"
#include "controls/notice.h"
#include "controls/savefiledialog.h"
#include "controls/statisticstable.h"
#include "controls/trendplot.h"
#include "link/device.h"
#include "runs/samplecheck.h"
#include "runs/sampler.h"
#include "runs/trendrecorder.h"
#include "unit/parameternumbers.h"
#include "unit/trendbuffer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSaveFile>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// What the calibration page shows live. Channels of one kind share a unit,
// and so an axis.
struct Channel
{
    int number;
    const char* title;
    // The CSV header's name, plain English whatever the language.
    const char* column;
    int kind;
    const char* colour;
};

const Channel channelTable[] = {
    {Par::Distance, QT_TRANSLATE_NOOP("TrendView", "Distance"), "distance", 0, "yellow"},
    {Par::Uosc, QT_TRANSLATE_NOOP("TrendView", "Uosc"), "uosc", 1, "cyan"},
    {Par::DacOutput, QT_TRANSLATE_NOOP("TrendView", "DAC Output"), "dac output", 2, "lime"},
    {Par::BoardTemperature, QT_TRANSLATE_NOOP("TrendView", "Board Temperature"), "board temperature", 3, "orange"},
    {Par::SensorTemperature, QT_TRANSLATE_NOOP("TrendView", "Sensor Temperature"), "sensor temperature", 3,
     "hotpink"},
};

// An axis's title: what its channels measure.
const char* const kindTitles[] = {QT_TRANSLATE_NOOP("TrendView", "Distance"), QT_TRANSLATE_NOOP("TrendView", "Uosc"),
                                  QT_TRANSLATE_NOOP("TrendView", "DAC Output"),
                                  QT_TRANSLATE_NOOP("TrendView", "Temperature")};

const Channel& channel(int number)
{
    for (const Channel& entry : channelTable) {
        if (entry.number == number)
            return entry;
    }
    return channelTable[0];
}

// An hour, the longest window, at the fastest the line allows: some 40
// readings a second of one channel at 9600 baud.
constexpr int bufferCapacity = 150000;

const QLatin1String channelsKey("trend/channels");
const QLatin1String windowKey("trend/window");

}

TrendView::TrendView(Device* device, Curve* curve, QWidget* parent)
    : QWidget(parent)
    , device(device)
    , curve(curve)
    , check(std::make_unique<SampleCheck>())
{
    clock.start();
    connect(device, &Device::sigConnectionChanged, this, &TrendView::sltConnectionChanged);

    // The device owns its commands; the connection goes with the view.
    serialCommand = new CmdPar(device);
    connect(serialCommand, &CmdPar::sigParRead, this, [this](int number, int value) {
        if (number == Par::SerialNumber && askingSerial)
            askForRecordingFile(QString::number(value));
    });
    recorder = new TrendRecorder(this);
    connect(recorder, &TrendRecorder::sigFailed, this, &TrendView::sltRecordingFailed);

    QSettings settings;
    const QStringList remembered
        = settings.value(channelsKey, QStringList{QString::number(Par::Distance)}).toStringList();
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(new QLabel(tr("Channels:")));
    for (const Channel& entry : channelTable) {
        auto* box = new QCheckBox(tr(entry.title));
        box->setObjectName(QStringLiteral("channel%1").arg(entry.number));
        box->setChecked(remembered.contains(QString::number(entry.number)));
        connect(box, &QCheckBox::toggled, this, &TrendView::sltChannelsChosen);
        channelBoxes.insert(entry.number, box);
        channelRow->addWidget(box);
    }
    channelRow->addStretch();

    windowBox = new QComboBox;
    windowBox->setObjectName(QStringLiteral("windowBox"));
    const QVector<QPair<QString, int>> windows{{tr("10 s"), 10},      {tr("30 s"), 30},      {tr("1 min"), 60},
                                               {tr("5 min"), 300},    {tr("10 min"), 600},   {tr("30 min"), 1800},
                                               {tr("1 h"), 3600}};
    for (const auto& window : windows)
        windowBox->addItem(window.first, window.second);
    const int index = windowBox->findData(settings.value(windowKey, 60).toInt());
    windowBox->setCurrentIndex(index >= 0 ? index : 2);
    connect(windowBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TrendView::sltWindowChosen);
    auto* windowLabel = new QLabel(tr("Window:"));
    windowLabel->setBuddy(windowBox);

    pauseButton = new QPushButton;
    pauseButton->setObjectName(QStringLiteral("pauseButton"));
    connect(pauseButton, &QPushButton::clicked, this, &TrendView::sltPauseClicked);
    recordButton = new QPushButton;
    recordButton->setObjectName(QStringLiteral("recordButton"));
    connect(recordButton, &QPushButton::clicked, this, &TrendView::sltRecordClicked);
    stateLabel = new QLabel;
    stateLabel->setObjectName(QStringLiteral("stateLabel"));
    stateLabel->setWordWrap(true);

    auto* controlRow = new QHBoxLayout;
    controlRow->addWidget(windowLabel);
    controlRow->addWidget(windowBox);
    controlRow->addWidget(pauseButton);
    controlRow->addWidget(recordButton);
    controlRow->addWidget(stateLabel, 1);

    plot = new TrendPlot;
    plot->setObjectName(QStringLiteral("trendPlot"));
    plot->setMinimumHeight(160);
    plot->setWindow(windowSeconds());
    connect(plot, &TrendPlot::sigZoomStarted, this, &TrendView::holdStill);
    connect(plot, &TrendPlot::sigViewChanged, this, [this] {
        holdStill();
        redraw(true);
    });
    chartMenu = new QMenu(this);
    QAction* savePicture = chartMenu->addAction(tr("Save Picture..."), this, &TrendView::sltSavePicture);
    savePicture->setObjectName(QStringLiteral("savePictureAction"));
    QAction* saveReadings = chartMenu->addAction(tr("Save Readings..."), this, &TrendView::sltSaveReadings);
    saveReadings->setObjectName(QStringLiteral("saveReadingsAction"));
    plot->canvas()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(plot->canvas(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { chartMenu->popup(plot->canvas()->mapToGlobal(position)); });
    table = new StatisticsTable;
    table->setObjectName(QStringLiteral("statisticsTable"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(channelRow);
    layout->addLayout(controlRow);
    layout->addWidget(plot, 1);
    layout->addWidget(table);

    indicator = new QLabel;
    indicator->setObjectName(QStringLiteral("recordingIndicator"));
    indicator->hide();

    redrawTimer = new QTimer(this);
    connect(redrawTimer, &QTimer::timeout, this, [this] { redraw(); });
    indicatorTimer = new QTimer(this);
    // Once a second: a status bar laid out anew at every line would cost
    // more than the recording.
    indicatorTimer->setInterval(1000);
    connect(indicatorTimer, &QTimer::timeout, this, &TrendView::updateIndicator);

    sltWindowChosen();
    updateControls();
}

TrendView::~TrendView()
{
    if (sampler) {
        disconnect(sampler, nullptr, this, nullptr);
        sampler->stop();
    }
    // The indicator lives in the window's status bar once it is placed
    // there; until then it is the view's.
    if (indicator && !indicator->parent())
        delete indicator;
}

QLabel* TrendView::recordingIndicator() const
{
    return indicator;
}

bool TrendView::isRecording() const
{
    return recorder->isRecording();
}

bool TrendView::isReading() const
{
    return sampler && sampler->isRunning();
}

ParameterInfo TrendView::description(int number) const
{
    return descriptions.value(number);
}

double TrendView::latestSeconds() const
{
    double latest = 0.0;
    for (int number : reading) {
        if (const auto buffer = buffers.value(number))
            latest = qMax(latest, buffer->latestSeconds());
    }
    return latest;
}

void TrendView::setOpen(bool on)
{
    open = on;
    // Opening again is a new try after a failure.
    if (open)
        failed = false;
    updateReading();
    if (open)
        redraw(true);
}

QVector<int> TrendView::chosenChannels() const
{
    QVector<int> numbers;
    for (const Channel& entry : channelTable) {
        if (channelBoxes.value(entry.number)->isChecked())
            numbers.append(entry.number);
    }
    return numbers;
}

double TrendView::windowSeconds() const
{
    return windowBox->currentData().toInt();
}

void TrendView::updateReading()
{
    const bool wanted = (open || isRecording()) && device->isOpen() && !chosenChannels().isEmpty() && !failed;
    if (wanted && !isReading()) {
        startReading();
    } else if (!wanted && isReading()) {
        sampler->stop();
        ready = false;
        redrawTimer->stop();
    }
    announceChannels();
    updateControls();
}

void TrendView::announceChannels()
{
    const QVector<int> now = isReading() ? reading : QVector<int>();
    if (now == announced)
        return;
    announced = now;
    emit sigChannelsRead(announced);
}

void TrendView::startReading()
{
    reading = chosenChannels();
    check = std::make_unique<SampleCheck>();
    samplerStart = clock.nsecsElapsed() / 1e9;
    plot->clearCurves();
    plot->resetView();
    plot->setWindow(windowSeconds());
    const int leftKind = channel(reading.value(0)).kind;
    QStringList names;
    QVector<QColor> colours;
    for (int number : qAsConst(reading)) {
        const Channel& entry = channel(number);
        auto& buffer = buffers[number];
        if (!buffer)
            buffer = std::make_shared<TrendBuffer>(bufferCapacity);
        // Nothing was read of it since its latest reading.
        buffer->appendBreak(samplerStart);
        plot->addCurve(number, tr(entry.title), QColor(QLatin1String(entry.colour)), entry.kind != leftKind);
        names << tr(entry.title);
        colours << QColor(QLatin1String(entry.colour));
    }
    table->setChannels(names, colours);
    updateAxisTitles();
    ready = false;
    paused = false;
    fresh = false;
    stopReason.clear();
    // A sampler ends once. The last one may be what sent the signal that
    // led here, so it goes once that has returned; its readings no longer
    // reach the view.
    if (sampler) {
        disconnect(sampler, nullptr, this, nullptr);
        sampler->stop();
        sampler->deleteLater();
    }
    sampler = new Sampler(device, this);
    sampler->setCurve(curve);
    sampler->setChannels(reading);
    connect(sampler, &Sampler::sigSample, this, &TrendView::sltSample);
    connect(sampler, &Sampler::sigReady, this, &TrendView::sltReady);
    connect(sampler, &Run::sigFinished, this, &TrendView::sltSamplingFinished);
    sampler->start();
    redrawTimer->start();
    redraw(true);
}

void TrendView::sltSample(const Sample& sample)
{
    recorder->add(sample);
    const auto buffer = buffers.value(sample.number);
    if (!buffer)
        return;
    for (const SampleCheck::Decided& decided : check->add(sample)) {
        if (decided.counts) {
            buffer->append(samplerStart + decided.sample.seconds, decided.sample.value);
            // The other views show what the chart counts, never a reading
            // it sets aside as garbled.
            emit sigReading(description(decided.sample.number), decided.sample.raw);
        }
        fresh = true;
    }
}

void TrendView::sltReady()
{
    ready = true;
    for (int number : qAsConst(reading))
        descriptions.insert(number, sampler->description(number));
    updateAxisTitles();
    updateControls();
}

void TrendView::updateAxisTitles()
{
    // The legend names the channels; an axis says what they measure, and in
    // which unit, known from an earlier reading until the sampler reads it
    // again.
    const int leftKind = channel(reading.value(0)).kind;
    for (int number : qAsConst(reading)) {
        const int kind = channel(number).kind;
        const QString unit = description(number).unitText();
        const QString title = tr(kindTitles[kind]);
        plot->setAxisTitle(kind == leftKind ? QwtPlot::yLeft : QwtPlot::yRight,
                           unit.isEmpty() ? title : QStringLiteral("%1 [%2]").arg(title, unit));
        plot->setAxisUnit(kind != leftKind, unit, description(number).decimals + 1);
    }
}

void TrendView::sltSamplingFinished(Device::TransferResult result)
{
    // A sampler succeeds only when the view stopped it, and knows it.
    if (result == Device::TransferResult::Succeeded)
        return;
    const QString reason = sampler->errorString();
    failed = true;
    ready = false;
    stopReason = reason;
    redrawTimer->stop();
    announceChannels();
    redraw(true);
    if (isRecording()) {
        // The status bar names the file as the running recording did; the
        // message box has room for where it is.
        const QString file = recorder->fileName();
        endRecording(tr("The recording to %1 ended: %2").arg(QFileInfo(file).fileName(), reason));
        // A lost link or a silent unit the window reports itself: one
        // message for one event. What only the reading saw is said here.
        if (result != Device::TransferResult::CutOff)
            Notice::show(this, QMessageBox::Warning, tr("Record Readings"),
                         tr("The recording to %1 ended: %2").arg(file, reason));
    }
    updateControls();
}

void TrendView::sltRecordingFailed(const QString& reason)
{
    const QString file = recorder->fileName();
    endRecording(tr("The recording to %1 stopped: %2").arg(QFileInfo(file).fileName(), reason));
    Notice::show(this, QMessageBox::Critical, tr("Record Readings"),
                 tr("The recording to %1 stopped: %2").arg(file, reason));
    updateReading();
}

void TrendView::endRecording(const QString& summary)
{
    // Closing an ended recording again costs nothing.
    recorder->stop();
    indicator->hide();
    indicatorTimer->stop();
    emit sigStatusMessage(summary);
}

void TrendView::sltConnectionChanged(bool connected)
{
    // The answer for the file name went with the link.
    askingSerial = false;
    // A sampler still reading ends itself next, with the reason the state
    // line shows.
    if (!connected && isReading())
        return;
    // A link that comes back may be worth another try.
    failed = false;
    updateReading();
}

void TrendView::sltChannelsChosen()
{
    const QVector<int> numbers = chosenChannels();
    QStringList remembered;
    for (int number : numbers)
        remembered << QString::number(number);
    QSettings().setValue(channelsKey, remembered);
    failed = false;
    if (isReading())
        sampler->stop();
    updateReading();
}

void TrendView::sltWindowChosen()
{
    const double seconds = windowSeconds();
    QSettings().setValue(windowKey, int(seconds));
    // A pixel column of a long window stands for seconds: drawing it ten
    // times a second would show nothing new.
    redrawTimer->setInterval(qBound(100, int(seconds * 1000 / 600), 1000));
    plot->resetView();
    plot->setWindow(seconds);
    redraw(true);
}

void TrendView::sltPauseClicked()
{
    if (paused)
        returnToLive();
    else
        holdStill();
}

void TrendView::holdStill()
{
    if (paused)
        return;
    paused = true;
    // What the picture shows, not a reading that came since.
    frozenAt = drawnTo > 0.0 ? drawnTo : latestSeconds();
    updateControls();
}

void TrendView::returnToLive()
{
    paused = false;
    plot->resetView();
    plot->setWindow(windowSeconds());
    redraw(true);
    updateControls();
}

void TrendView::sltRecordClicked()
{
    if (isRecording()) {
        stopRecording();
        return;
    }
    // The serial number first, for the name; the dialog follows its answer.
    askingSerial = true;
    serialCommand->read(Par::SerialNumber);
    updateControls();
}

void TrendView::askForRecordingFile(const QString& serialNumber)
{
    askingSerial = false;
    updateControls();
    auto* dialog = new SaveFileDialog(this, tr("Record Readings"), {tr("CSV files (*.csv)")});
    // Plain text whatever the language, so that names sort by unit and time.
    dialog->selectFile(QStringLiteral("trend-%1-%2.csv")
                           .arg(serialNumber, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmm"))));
    connect(dialog, &QFileDialog::fileSelected, this, &TrendView::startRecording);
    dialog->open();
}

void TrendView::startRecording(const QString& fileName)
{
    // The link may have gone while the dialog was open.
    if (!isReading() || !ready) {
        Notice::show(this, QMessageBox::Warning, tr("Record Readings"),
                     tr("Nothing is being read: connect a unit and choose a channel first."));
        return;
    }
    QVector<TrendRecorder::Column> columns;
    for (int number : qAsConst(reading))
        columns.append({QLatin1String(channel(number).column), description(number)});
    if (!recorder->start(fileName, columns)) {
        Notice::show(this, QMessageBox::Critical, tr("Record Readings"),
                     tr("Could not write %1: %2").arg(fileName, recorder->errorString()));
        return;
    }
    indicator->setToolTip(fileName);
    indicator->setMinimumWidth(0);
    recordingClock.start();
    updateIndicator();
    indicator->show();
    indicatorTimer->start();
    // The indicator says it from now on; a message would outlast the recording.
    emit sigStatusMessage(QString());
    updateControls();
}

void TrendView::stopRecording()
{
    recorder->stop();
    endRecording(tr("Recorded %1 to %2.")
                     .arg(locale().formattedDataSize(recorder->size(), 1, QLocale::DataSizeSIFormat),
                          recorder->fileName()));
    updateReading();
}

void TrendView::updateIndicator()
{
    const qint64 seconds = recordingClock.elapsed() / 1000;
    const QString elapsed = QStringLiteral("%1:%2:%3")
                                .arg(seconds / 3600)
                                .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    indicator->setText(tr("Recording to %1: %2, %3")
                           .arg(QFileInfo(recorder->fileName()).fileName(), elapsed,
                                locale().formattedDataSize(recorder->size(), 1, QLocale::DataSizeSIFormat)));
    // Never narrower, so that the status bar is not laid out at every digit.
    indicator->setMinimumWidth(qMax(indicator->minimumWidth(), indicator->sizeHint().width()));
}

void TrendView::redraw(bool always)
{
    if (!isVisible() || (paused && !always) || (!fresh && !always))
        return;
    fresh = false;
    // Zoomed or moved by the user, the chart's scales say what to draw,
    // relative to the frozen right edge; otherwise the window before the
    // latest reading.
    const bool zoomed = plot->isZoomed();
    double from = 0.0;
    double to = 0.0;
    if (zoomed) {
        const QwtInterval shown = plot->axisInterval(QwtPlot::xBottom);
        from = frozenAt + shown.minValue();
        to = frozenAt + shown.maxValue();
    } else {
        to = paused ? frozenAt : latestSeconds();
        from = to - windowSeconds();
        drawnTo = to;
    }
    const double origin = zoomed ? frozenAt : to;
    shownFrom = from;
    shownTo = to;
    shownOrigin = origin;
    const int maxPoints = 2 * plot->columns();
    const int leftKind = channel(reading.value(0)).kind;
    // Per axis, left and right.
    double lowest[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double highest[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (int row = 0; row < reading.size(); ++row) {
        const int number = reading.at(row);
        const TrendBuffer& buffer = *buffers.value(number);
        const int side = channel(number).kind == leftKind ? 0 : 1;
        QVector<QPointF> points = buffer.points(from, to, maxPoints);
        for (QPointF& point : points) {
            point.rx() -= origin;
            if (TrendBuffer::isBreak(point))
                continue;
            lowest[side] = qMin(lowest[side], point.y());
            highest[side] = qMax(highest[side], point.y());
        }
        plot->setPoints(number, points);

        const Statistics statistics = buffer.statistics(from, to);
        double rate = 0.0;
        if (statistics.count() > 1) {
            const double first = buffer.at(buffer.firstFrom(from)).x();
            const double last = buffer.at(buffer.firstAfter(to) - 1).x();
            if (last > first)
                rate = (statistics.count() - 1) / (last - first);
        }
        const ParameterInfo info = description(number);
        table->showStatistics(row, statistics, rate, info.decimals, info.unitText(), check->setAside(number));
    }
    for (int side = 0; side < 2 && !zoomed; ++side) {
        if (lowest[side] <= highest[side])
            plot->fitAxis(side == 1, lowest[side], highest[side]);
    }
    plot->replot();
}

void TrendView::updateControls()
{
    const bool recording = isRecording();
    QVector<int> kinds;
    for (int number : chosenChannels()) {
        if (!kinds.contains(channel(number).kind))
            kinds.append(channel(number).kind);
    }
    for (const Channel& entry : channelTable) {
        QCheckBox* box = channelBoxes.value(entry.number);
        const bool fits = kinds.contains(entry.kind) || kinds.size() < 2;
        // A recording's columns stay as they began.
        box->setEnabled(!recording && fits);
        box->setToolTip(fits ? QString() : tr("Two units at most at a time, one on each axis: clear a channel first."));
    }
    pauseButton->setText(paused ? tr("Resume") : tr("Pause"));
    recordButton->setText(recording ? tr("Stop Recording") : tr("Record..."));
    recordButton->setEnabled(recording || (isReading() && ready && !askingSerial));

    QString state;
    if (isReading() && !ready)
        state = tr("Reading the channels' descriptions...");
    else if (isReading() && paused)
        state = tr("Paused: the picture and the statistics stand still; reading goes on.");
    else if (!stopReason.isEmpty())
        state = tr("Reading stopped: %1").arg(stopReason);
    else if (!device->isOpen())
        state = tr("Not connected.");
    else if (chosenChannels().isEmpty())
        state = tr("Choose a channel to read.");
    stateLabel->setText(state);
}

void TrendView::sltSavePicture()
{
    auto* dialog = new SaveFileDialog(this, tr("Save Picture"), {tr("PNG pictures (*.png)"), tr("SVG drawings (*.svg)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString& name) {
        const auto format = dialog->chosenFilter() == 1 ? TrendPlot::PictureFormat::Svg : TrendPlot::PictureFormat::Png;
        if (!plot->savePicture(name, format))
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
    });
    dialog->open();
}

void TrendView::sltSaveReadings()
{
    auto* dialog = new SaveFileDialog(this, tr("Save Readings"), {tr("CSV files (*.csv)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& name) {
        if (!saveReadings(name))
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
    });
    dialog->open();
}

bool TrendView::saveReadings(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Every reading of the stretch, not the drawing's thinned points, in
    // the order they came across the channels.
    struct Reading
    {
        double seconds;
        int column;
        double value;
    };
    QVector<Reading> readings;
    QByteArray header = "time [s]";
    for (int column = 0; column < reading.size(); ++column) {
        const int number = reading.at(column);
        const QString unit = description(number).unitText();
        const QString name = QLatin1String(channel(number).column);
        header += ',' + (unit.isEmpty() ? name : QStringLiteral("%1 [%2]").arg(name, unit)).toUtf8();
        const auto buffer = buffers.value(number);
        if (!buffer)
            continue;
        for (const QPointF& point : buffer->points(shownFrom, shownTo)) {
            if (!TrendBuffer::isBreak(point))
                readings.append({point.x(), column, point.y()});
        }
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.seconds < b.seconds; });
    // UTF-8 for the "°C", and a decimal point whatever the language, as
    // spreadsheets read CSV.
    file.write(header + '\n');
    for (const Reading& each : qAsConst(readings)) {
        QByteArray line = QByteArray::number(each.seconds - shownOrigin, 'f', 3);
        for (int column = 0; column < reading.size(); ++column) {
            line += ',';
            if (column == each.column)
                line += QByteArray::number(each.value, 'f', description(reading.at(column)).decimals);
        }
        file.write(line + '\n');
    }
    return file.commit();
}
