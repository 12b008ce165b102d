#include "tabs/tabcalibration.h"

#include "access/accesslevel.h"
#include "commands/cmdany.h"
#include "controls/configlabel.h"
#include "controls/notice.h"
#include "controls/plot.h"
#include "controls/savefiledialog.h"
#include "controls/valuelabel.h"
#include "models/curve.h"
#include "models/sensormodel.h"
#include "tabs/connectionpanel.h"
#include "tabs/dacpanel.h"
#include "tabs/limitspanel.h"
#include "tabs/livevaluespanel.h"
#include "tabs/oscillatorpanel.h"
#include "tabs/transferpanel.h"
#include "tabs/usercurvepanel.h"
#include "tabs/versionspanel.h"
#include "unit/parameternumbers.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <qwt_plot.h>

TabCalibration::TabCalibration(Device* device)
    : Tab(device)
{
    connect(device, &Device::sigSettingsChanged, this, &TabCalibration::sltSettingsChanged);
    connect(device, &Device::sigConnectionChanged, this, &TabCalibration::sltConnectionChanged);

    curve = new Curve(device);
    curve->setParent(this);
    connect(curve, &Curve::sigDataChanged, this, [this] { updateGroups(true); });

    connectionPanel = new ConnectionPanel(device);
    connect(connectionPanel, &ConnectionPanel::sigConnected, this, [this] { setConnected(true); });
    connect(connectionPanel, &ConnectionPanel::sigStatusMessage, this, &Tab::sigStatusMessage);
    connect(connectionPanel, &ConnectionPanel::sigDisconnected, this, [this] {
        setConnected(false);
        updateGroups(false);
    });
    connect(device, &Device::sigConfigurationChanged, this, &TabCalibration::sltConfigurationChanged);

    liveValuesPanel = new LiveValuesPanel(device, curve);

    plot = new Plot(curve);
    plot->setObjectName(QStringLiteral("plot"));
    connect(plot, &Plot::sigPointSelected, this, &TabCalibration::sltPointClicked);
    plot->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* savePlotAction = new QAction(tr("Save Plot as Picture..."), plot);
    connect(savePlotAction, &QAction::triggered, this, [this] { savePlot(false); });
    plot->addAction(savePlotAction);
    auto* savePointsAction = new QAction(tr("Save Curve Points as CSV..."), plot);
    connect(savePointsAction, &QAction::triggered, this, [this] { savePlot(true); });
    plot->addAction(savePointsAction);
    connect(liveValuesPanel, &LiveValuesPanel::sigDistanceChanged, plot, &Plot::sltSetDistance);
    connect(liveValuesPanel, &LiveValuesPanel::sigOutputChanged, plot, &Plot::sltSetOutput);
    connect(liveValuesPanel, &LiveValuesPanel::sigReadingsInvalid, plot, &Plot::forgetOperatingPoint);

    versionsPanel = new VersionsPanel(device);

    configuredSensorLabel = new ConfigLabel(device, curve, Par::ConfiguredSensor, 1000);
    configuredSensorLabel->setObjectName(QStringLiteral("configuredSensorLabel"));
    connect(configuredSensorLabel, qOverload<int>(&ValueLabel::sigValueChanged),
            this, &TabCalibration::sltDipSwitchChanged);
    auto* configuredSensorGroup = new QGroupBox(tr("Configured Sensor"));
    auto* configuredLayout = new QGridLayout(configuredSensorGroup);
    configuredLayout->addWidget(configuredSensorLabel, 0, 0);
    sensorModel = new SensorModel(device, this);
    connect(sensorModel, &QAbstractItemModel::modelReset, this, &TabCalibration::showConfiguredSensor);
    connect(sensorModel, &QAbstractItemModel::rowsInserted, this, &TabCalibration::showConfiguredSensor);
    curvesGroup = createCurvesGroup();

    transferPanel = new TransferPanel(device, snapshotKeeper(), curve);
    limitsPanel = new LimitsPanel(device, curve, plot);
    userCurvePanel = new UserCurvePanel(device, curve);
    // The unit takes the output settings of a new user curve from the first
    // teach-in, so they must be in force before it.
    connect(userCurvePanel, &UserCurvePanel::sigFirstPointAboutToBeTaught, limitsPanel,
            &LimitsPanel::commitDistances);
    dacPanel = new DacPanel(device);
    oscillatorPanel = new OscillatorPanel(device, curve);

    saveCommand = new CmdAny(device);
    connect(saveCommand, &CmdAny::sigResponse, this, [this] { reportSave(saveCommand->failed()); });
    saveButton = new QPushButton(tr("Save"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton, &QPushButton::clicked, this, &TabCalibration::saveSettings);
    followUnsaved(saveButton);
    resetCommand = new CmdAny(device);
    connect(resetCommand, &CmdAny::sigResponse, this, &TabCalibration::refresh);
    resetButton = new QPushButton(tr("Reset"));
    resetButton->setObjectName(QStringLiteral("resetButton"));
    connect(resetButton, &QPushButton::clicked, this, [this] {
        confirmFactoryReset([this] {
            afterSnapshot(SnapshotStore::Reason::FactoryReset,
                          [this] { resetCommand->send(QStringLiteral("DEFLT\n")); });
        });
    });
    // Both keep a snapshot first, which needs the link to itself.
    connect(device, &Device::sigImportExportRunning, this, [this](bool running) {
        saveButton->setEnabled(!running);
        resetButton->setEnabled(!running);
    });

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(connectionPanel);
    topRow->addWidget(liveValuesPanel);

    // Below the scrolling groups, not among them: what the user came to
    // the page for is never scrolled out of sight.
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(resetButton);
    buttonRow->addWidget(saveButton);

    // In service mode the groups are taller than many screens: they scroll
    // instead of pushing the window off the screen.
    auto* controls = new QWidget;
    auto* groupColumn = new QVBoxLayout(controls);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    for (QWidget* group : std::initializer_list<QWidget*>{versionsPanel, configuredSensorGroup, transferPanel,
                                                          curvesGroup, limitsPanel, dacPanel, oscillatorPanel,
                                                          userCurvePanel})
        groupColumn->addWidget(group);
    groupColumn->addStretch();

    controlsArea = new QScrollArea;
    controlsArea->setWidget(controls);
    controlsArea->setWidgetResizable(true);
    controlsArea->setFrameShape(QFrame::NoFrame);
    controlsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlsArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    controls->installEventFilter(this);

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(controlsArea, 1);
    leftColumn->addWidget(buttons);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addLayout(leftColumn);
    bottomRow->addWidget(plot, 1);

    // Everything but the connection panel; a widget inside that is disabled
    // for a reason of its own stays so when the link comes.
    linkedContainers = {liveValuesPanel, controlsArea, buttons, plot};

    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->addLayout(topRow);
    pageLayout->addLayout(bottomRow);

    setServiceMode(false);
    setConnected(false);
    updateGroups(false);
}

TabCalibration::~TabCalibration() = default;

QGroupBox* TabCalibration::createCurvesGroup()
{
    curveBox = new QComboBox;
    curveBox->setObjectName(QStringLiteral("curveBox"));
    curveBox->setAccessibleName(tr("Characteristic curve shown"));
    curveBox->setModel(sensorModel);
    connect(curveBox, qOverload<int>(&QComboBox::currentIndexChanged),
            this, &TabCalibration::sltCurveChanged);
    copyButton = new QPushButton(tr("Copy to user"));
    copyButton->setObjectName(QStringLiteral("copyButton"));
    connect(copyButton, &QPushButton::clicked, this, &TabCalibration::sltCopyToUser);

    auto* group = new QGroupBox(tr("Curves"));
    group->setObjectName(QStringLiteral("curvesGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(curveBox, 0, 0);
    layout->addWidget(copyButton, 0, 1);
    return group;
}

void TabCalibration::setServiceMode(bool on)
{
    serviceMode = on;
    updateGroups(true);
}

void TabCalibration::setActive(bool active)
{
    // A connection activates the page twice (the device's signal, then the
    // button's own success): the second time only restarts the labels, which
    // the connection change stopped, instead of reading everything again.
    if (active && isActive())
        this->active = true;
    else
        Tab::setActive(active);
    for (ValueLabel* label : pollingLabels())
        label->setActive(active);
}

void TabCalibration::setFedChannels(const QVector<int>& numbers)
{
    for (ValueLabel* label : liveLabels())
        label->setFed(numbers.contains(label->parameterNumber()));
}

void TabCalibration::showReading(const ParameterInfo& description, int value)
{
    for (ValueLabel* label : liveLabels()) {
        if (label->isFed() && label->parameterNumber() == description.number)
            label->feed(description, value);
    }
}

QVector<ValueLabel*> TabCalibration::pollingLabels() const
{
    return liveValuesPanel->labels() + QVector<ValueLabel*>{configuredSensorLabel, oscillatorPanel->voltageLabel()};
}

QVector<ValueLabel*> TabCalibration::liveLabels() const
{
    return liveValuesPanel->labels() + QVector<ValueLabel*>{oscillatorPanel->voltageLabel()};
}

void TabCalibration::refresh()
{
    versionsPanel->refresh();
    sensorModel->reload();
    limitsPanel->refresh();
    dacPanel->refresh();
    oscillatorPanel->refresh();
    userCurvePanel->refresh();
}

void TabCalibration::updateGroups(bool show)
{
    const bool first = curveBox->currentIndex() == 0;
    const bool outputControls = show && (!serviceMode || first);

    liveValuesPanel->setServiceMode(serviceMode);
    curvesGroup->setVisible(serviceMode);
    userCurvePanel->setVisible(show && serviceMode && first);
    oscillatorPanel->setVisible(show && serviceMode);
    // Adjusting the DAC needs the service password, at each login anew.
    dacPanel->setVisible(show && serviceMode && device->accessLevel() == Access::Service);
    plot->showCharacteristic(serviceMode);
    limitsPanel->setGroupsVisible(outputControls);
    plot->setMarkersVisible(outputControls);
    // Distances in the review read as on this page, but only while it shows
    // the curve that the unit measures with.
    transferPanel->setScale(!serviceMode || first ? curve : nullptr);
}

bool TabCalibration::eventFilter(QObject* watched, QEvent* event)
{
    // The column is as wide as its widest shown group, plus the scroll bar.
    if (controlsArea && watched == controlsArea->widget()) {
        if (event->type() == QEvent::LayoutRequest) {
            controlsArea->setFixedWidth(controlsArea->widget()->minimumSizeHint().width()
                                        + controlsArea->verticalScrollBar()->sizeHint().width());
        }
    }
    return QObject::eventFilter(watched, event);
}

void TabCalibration::sltConfigurationChanged(Device::Config config)
{
    // Any other value leaves the axis as it is.
    const auto setOutputAxis = [this](const QString& title, int top) {
        plot->setAxisTitle(QwtPlot::yLeft, title);
        plot->setAxisScale(QwtPlot::yLeft, 0, top);
        plot->setAxisMaxMajor(QwtPlot::yLeft, top);
    };
    switch (config) {
    case Device::Voltage10:
        setOutputAxis(tr("Uout [V]"), 10);
        break;
    case Device::Current20:
        setOutputAxis(tr("Iout [mA]"), 20);
        break;
    case Device::Voltage20:
        setOutputAxis(tr("Uout [V]"), 20);
        break;
    }
    plot->replot();
    plot->setMinimumSize(200, 200);
}

// An import changed the unit behind the boxes' backs, even one that stopped
// half-way: touching a box must not write an old value back.
void TabCalibration::sltSettingsChanged()
{
    if (!device->isOpen())
        return;
    refresh();
    curve->read(curveBox->currentIndex());
}

void TabCalibration::sltCurveChanged(int index)
{
    copyButton->setEnabled(index != 0);
    curve->read(index);
    updateGroups(true);
}

void TabCalibration::sltCopyToUser()
{
    const int index = curveBox->currentIndex();
    afterSnapshot(SnapshotStore::Reason::CopyToUser, [this, index] {
        // Another curve chosen while the unit was read is not what the
        // user asked to copy.
        if (curveBox->currentIndex() != index)
            return;
        curve->copyToUser();
        curveBox->setCurrentIndex(0);
    });
}

void TabCalibration::sltDipSwitchChanged(int config)
{
    const bool changed = lastDipConfig != config;
    lastDipConfig = config;
    showConfiguredSensor();
    if (changed)
        updateGroups(true);
}

// The list is read anew whenever the page is shown again, and the first
// reading of the switches may come before the names: a number in place of
// the name, or the name of the curve that the list held at that row before,
// would tell another story than the curve box.
void TabCalibration::showConfiguredSensor()
{
    if (!lastDipConfig) {
        configuredSensorLabel->clear();
        namedSensor.reset();
        return;
    }
    const int config = *lastDipConfig;
    if (config >= 0 && config < sensorModel->rowCount()) {
        configuredSensorLabel->setText(sensorModel->sensorName(config));
        namedSensor = config;
    } else if (sensorModel->isLoading()) {
        // Its name is still on the way; one shown for it already stays.
        if (namedSensor != config) {
            configuredSensorLabel->clear();
            namedSensor.reset();
        }
    } else {
        configuredSensorLabel->setText(sensorModel->sensorName(config));
        namedSensor.reset();
    }
}

// A taught point comes back only with the target at that distance again, so
// a click on the plot asks before it deletes one.
void TabCalibration::sltPointClicked(int index)
{
    if (curveBox->currentIndex() != 0 || index < 0 || index >= curve->rawPoints().size())
        return;
    const QPoint point = curve->rawPoints().at(index);
    const QString distance = QLocale().toString(curve->points().at(index).x(), 'f', 2);
    confirmOnLink(tr("Delete Point"),
                  tr("Delete the point at %1 mm from the user curve? It can be taught again only with the "
                     "target at that distance.").arg(distance),
                  tr("Delete Point"), [this, point] {
                      // By the point, not its place: the curve may have been read anew meanwhile.
                      const int now = curve->rawPoints().indexOf(point);
                      if (curveBox->currentIndex() == 0 && now >= 0)
                          curve->deletePoint(now);
                  });
}

void TabCalibration::sltConnectionChanged(bool connected)
{
    if (!connected) {
        curve->clear();
        for (ValueLabel* label : pollingLabels())
            label->clear();
        versionsPanel->clear();
        // The next unit may have other switches.
        lastDipConfig.reset();
        namedSensor.reset();
        plot->forgetOperatingPoint();
    }
    setConnected(connected);
}

void TabCalibration::setConnected(bool connected)
{
    setActive(connected);
    for (QWidget* container : qAsConst(linkedContainers))
        container->setEnabled(connected);
}

void TabCalibration::saveSettings()
{
    afterSnapshot(SnapshotStore::Reason::Save, [this] { saveCommand->send(QStringLiteral("SAVE 1\n")); });
}

void TabCalibration::savePlot(bool points)
{
    const QString title = points ? tr("Save Curve Points") : tr("Save Plot");
    // A file of column names alone would look like a saved curve.
    if (points && curve->points().isEmpty()) {
        Notice::show(this, QMessageBox::Information, title, tr("The curve has no points to save."));
        return;
    }
    const QStringList filters = points ? QStringList{tr("CSV files (*.csv)")}
                                       : QStringList{tr("PNG pictures (*.png)"), tr("SVG drawings (*.svg)")};
    auto* dialog = new SaveFileDialog(this, title, filters);
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog, points](const QString& name) {
        const Plot::PictureFormat format = dialog->chosenFilter() == 1 ? Plot::PictureFormat::Svg
                                                                       : Plot::PictureFormat::Png;
        if (!(points ? plot->savePoints(name) : plot->savePicture(name, format)))
            Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
    });
    dialog->open();
}
