#include "tabs/tabcalibration.h"

#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "commands/cmdversion.h"
#include "controls/configlabel.h"
#include "controls/notice.h"
#include "controls/parspinbox.h"
#include "controls/plot.h"
#include "controls/portcombobox.h"
#include "controls/spinbox.h"
#include "controls/valuelabel.h"
#include "link/settingskeys.h"
#include "models/curve.h"
#include "models/sensormodel.h"
#include "models/serialportmodel.h"
#include "runs/importsession.h"
#include "tabs/comparedialog.h"
#include "tabs/historydialog.h"
#include "unit/parameternumbers.h"
#include "version.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>
#include <qwt_plot.h>

namespace {
const QString fileFilter = QStringLiteral("Configuration files (*.xml)");

QLabel* rightAligned(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QWidget* fixedWidthSpacer()
{
    auto* spacer = new QWidget;
    spacer->setFixedWidth(43);
    return spacer;
}
}

TabCalibration::TabCalibration(Device* device)
    : Tab(device)
{
    connect(device, &Device::sigTimeout, this, &TabCalibration::sltTimeout);
    connect(device, &Device::sigConnectionLost, this, &TabCalibration::sltConnectionLost);
    connect(device, &Device::sigMessage, this, &TabCalibration::sltDeviceMessage);
    connect(device, &Device::sigSettingsChanged, this, &TabCalibration::sltSettingsChanged);
    connect(device, &Device::sigConnectionChanged, this, &TabCalibration::sltConnectionChanged);
    connect(device, &Device::sigImportExportRunning, this, &TabCalibration::sltImportExportRunning);
    connect(device, &Device::sigImportExportProgress, this, &TabCalibration::sltImportExportProgress);

    curve = new Curve(device);
    curve->setParent(this);
    connect(curve, &Curve::sigDataChanged, this, &TabCalibration::sltCurveDataChanged);

    connectionGroup = createConnectionGroup();
    connect(device, &Device::sigConfigurationChanged, this, &TabCalibration::sltConfigurationChanged);

    boardTemperatureLabel = new ValueLabel(device, curve, Par::BoardTemperature, 1000);
    sensorTemperatureLabel = new ValueLabel(device, curve, Par::SensorTemperature, 1000);
    connect(sensorTemperatureLabel, qOverload<int>(&ValueLabel::sigValueChanged),
            this, &TabCalibration::sltTemperatureChanged);
    dacOutputLabel = new ValueLabel(device, curve, Par::DacOutput, 500);
    distanceLabel = new ValueLabel(device, curve, Par::Distance, 500);
    QGroupBox* boardGroup = createValueGroup(tr("Board Temperature"), boardTemperatureLabel);
    QGroupBox* sensorGroup = createValueGroup(tr("Sensor Temperature"), sensorTemperatureLabel);
    QGroupBox* dacOutputGroup = createValueGroup(tr("DAC Output"), dacOutputLabel);
    QGroupBox* distanceGroup = createValueGroup(tr("Distance"), distanceLabel);
    rightSpacer = fixedWidthSpacer();

    plot = new Plot(curve);
    plot->setObjectName(QStringLiteral("plot"));
    connect(plot, &Plot::sigPointSelected, this, &TabCalibration::sltPointClicked);
    plot->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* savePlotAction = new QAction(tr("Save Plot as Picture..."), plot);
    connect(savePlotAction, &QAction::triggered, this, &TabCalibration::sltSavePlot);
    plot->addAction(savePlotAction);
    auto* savePointsAction = new QAction(tr("Save Curve Points as CSV..."), plot);
    connect(savePointsAction, &QAction::triggered, this, &TabCalibration::sltSavePoints);
    plot->addAction(savePointsAction);
    connect(distanceLabel, qOverload<double>(&ValueLabel::sigValueChanged), plot, &Plot::sltSetDistance);
    connect(dacOutputLabel, qOverload<double>(&ValueLabel::sigValueChanged), plot, &Plot::sltSetOutput);

    versionCommand = new CmdVersion(device);
    connect(versionCommand, &CmdVersion::sigVersnRead, this, &TabCalibration::sltVersionRead);
    QGroupBox* versionsGroup = createVersionsGroup();

    configuredSensorLabel = new ConfigLabel(device, curve, Par::ConfiguredSensor, 1000);
    configuredSensorLabel->setObjectName(QStringLiteral("configuredSensorLabel"));
    connect(configuredSensorLabel, qOverload<int>(&ValueLabel::sigValueChanged),
            this, &TabCalibration::sltDipSwitchChanged);
    configuredSensorGroup = new QGroupBox(tr("Configured Sensor"));
    auto* configuredLayout = new QGridLayout(configuredSensorGroup);
    configuredLayout->addWidget(configuredSensorLabel, 0, 0);
    sensorModel = new SensorModel(device, this);
    curvesGroup = createCurvesGroup();

    importExportGroup = createImportExportGroup();
    outputRangeGroup = createOutputRangeGroup();
    thresholdsGroup = createThresholdsGroup();
    userCurveGroup = createUserCurveGroup();

    dacGroup = createDacGroup();
    oscillatorGroup = createOscillatorGroup();

    saveCommand = new CmdAny(device);
    connect(saveCommand, &CmdAny::sigResponse, this, [this] { reportSave(saveCommand->failed()); });
    saveButton = new QPushButton(tr("Save"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton, &QPushButton::clicked, this, &TabCalibration::sltSave);
    resetCommand = new CmdAny(device);
    connect(resetCommand, &CmdAny::sigResponse, this, &TabCalibration::sltResetDone);
    resetButton = new QPushButton(tr("Reset"));
    resetButton->setObjectName(QStringLiteral("resetButton"));
    connect(resetButton, &QPushButton::clicked, this, &TabCalibration::sltReset);

    QWidget* leftSpacer = fixedWidthSpacer();
    auto* topRow = new QHBoxLayout;
    topRow->addWidget(connectionGroup);
    topRow->addWidget(leftSpacer);
    topRow->addWidget(boardGroup);
    topRow->addWidget(sensorGroup);
    topRow->addWidget(distanceGroup);
    topRow->addWidget(dacOutputGroup);
    topRow->addWidget(rightSpacer);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(resetButton);
    buttonRow->addWidget(saveButton);

    // In service mode the groups are taller than many screens: they scroll
    // instead of pushing the window off the screen.
    auto* controls = new QWidget;
    auto* leftColumn = new QVBoxLayout(controls);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    for (QGroupBox* group : {versionsGroup, configuredSensorGroup, importExportGroup, curvesGroup,
                             outputRangeGroup, thresholdsGroup, dacGroup, oscillatorGroup,
                             userCurveGroup})
        leftColumn->addWidget(group);
    leftColumn->addStretch();
    leftColumn->addLayout(buttonRow);

    controlsArea = new QScrollArea;
    controlsArea->setWidget(controls);
    controlsArea->setWidgetResizable(true);
    controlsArea->setFrameShape(QFrame::NoFrame);
    controlsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controlsArea->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    controls->installEventFilter(this);

    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(controlsArea);
    bottomRow->addWidget(plot, 1);

    // Everything but the connection group; a widget inside that is disabled
    // for a reason of its own stays so when the link comes.
    linkedContainers = {leftSpacer, boardGroup, sensorGroup, distanceGroup, dacOutputGroup, rightSpacer,
                        controlsArea, plot};

    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->addLayout(topRow);
    pageLayout->addLayout(bottomRow);

    setServiceMode(false);
    setConnected(false);
    updateGroups(false);
}

TabCalibration::~TabCalibration() = default;

QGroupBox* TabCalibration::createConnectionGroup()
{
    QSettings settings;
    portModel = new SerialPortModel(this);
    portModel->refresh();
    portBox = new PortComboBox;
    portBox->setObjectName(QStringLiteral("portBox"));
    connect(portBox, &PortComboBox::sigAboutToShowPopup, this, &TabCalibration::sltRefreshPorts);
    connect(portBox, qOverload<int>(&QComboBox::activated), this,
            [this] { preferredPort = portBox->currentText(); });
    // Adapters come and go while nothing is connected.
    portTimer = new QTimer(this);
    portTimer->setInterval(2000);
    connect(portTimer, &QTimer::timeout, this, &TabCalibration::sltRefreshPorts);
    portBox->setAccessibleName(tr("Serial port"));
    portBox->setModel(portModel);
    portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Room for "/dev/ttyUSB10", so that neighbouring ports can be told apart;
    // a longer path is in the tooltip.
    portBox->setMinimumContentsLength(13);
    connect(portBox, &QComboBox::currentTextChanged, portBox, &QComboBox::setToolTip);
    const QString lastPort = settings.value(SettingsKeys::port, QString()).toString();
    preferredPort = lastPort;
    const int lastRow = portModel->rowOf(lastPort);
    if (lastRow >= 0)
        portBox->setCurrentIndex(lastRow);

    connectButton = new QPushButton(tr("Connect"));
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connect(connectButton, &QPushButton::clicked, this, &TabCalibration::sltConnect);

    auto* group = new QGroupBox(tr("Connection"));
    group->setObjectName(QStringLiteral("connectionGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Port")), 0, 0);
    layout->addWidget(portBox, 0, 1);
    layout->addWidget(connectButton, 0, 2);
    // Wider than 280 pixels where the texts need it, for both of the
    // button's texts.
    const int buttonWidth = qMax(connectButton->sizeHint().width(),
                                 connectButton->fontMetrics().horizontalAdvance(tr("Disconnect")) + 24);
    connectButton->setMinimumWidth(buttonWidth);
    group->setFixedWidth(qMax(280, group->sizeHint().width()));
    return group;
}

QGroupBox* TabCalibration::createValueGroup(const QString& title, ValueLabel* label)
{
    label->setFontPointSize(25);
    label->setAccessibleName(title);
    // Room for the widest reading, so that a value never shows cut off.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-888.88 mm")) + 8);
    auto* group = new QGroupBox(title);
    group->setMinimumWidth(170);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(label);
    return group;
}

QGroupBox* TabCalibration::createVersionsGroup()
{
    firmwareLabel = new QLabel;
    firmwareLabel->setObjectName(QStringLiteral("firmwareLabel"));
    auto* group = new QGroupBox(tr("Versions"));
    group->setFixedWidth(280);
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Software:")), 0, 0);
    auto* softwareLabel = new QLabel(QStringLiteral(ULVARIS_VERSION));
    softwareLabel->setObjectName(QStringLiteral("softwareLabel"));
    layout->addWidget(softwareLabel, 0, 1);
    layout->addWidget(rightAligned(tr("Firmware:")), 1, 0);
    layout->addWidget(firmwareLabel, 1, 1);
    layout->setColumnMinimumWidth(1, 170);
    return group;
}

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

QGroupBox* TabCalibration::createImportExportGroup()
{
    exportButton = new QPushButton(tr("Export"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton, &QPushButton::clicked, this, &TabCalibration::sltExport);
    importButton = new QPushButton(tr("Import"));
    importButton->setObjectName(QStringLiteral("importButton"));
    connect(importButton, &QPushButton::clicked, this, &TabCalibration::sltImport);
    historyButton = new QPushButton(tr("History..."));
    historyButton->setObjectName(QStringLiteral("historyButton"));
    historyButton->setToolTip(tr("Snapshots kept before each import, restore, save, reset and copy to the user curve"));
    connect(historyButton, &QPushButton::clicked, this, &TabCalibration::sltHistory);
    importSession = new ImportSession(device, snapshotKeeper(), this);
    connect(importSession, &ImportSession::sigReview, this, &TabCalibration::sltReview);
    connect(importSession, &ImportSession::sigMessage, this, &TabCalibration::sltDeviceMessage);
    transferProgress = new QProgressBar;
    transferProgress->setObjectName(QStringLiteral("transferProgress"));
    transferProgress->setTextVisible(true);
    transferProgress->hide();

    auto* group = new QGroupBox(tr("Import / Export"));
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);
    layout->addLayout(buttons);
    layout->addWidget(historyButton);
    layout->addWidget(transferProgress);
    return group;
}

ParSpinBox* TabCalibration::createParameterBox(int number, int source)
{
    auto* box = new ParSpinBox(device, number, source, source < 0 ? nullptr : curve, true);
    box->setObjectName(QStringLiteral("parameter%1Box").arg(number));
    return box;
}

// A box for one of the limits that the plot marks.
ParSpinBox* TabCalibration::createLimitBox(int number, int source, const char* colour,
                                           void (Plot::*marker)(double), const QString& name)
{
    ParSpinBox* box = createParameterBox(number, source);
    box->setAccessibleName(name);
    box->setStyleSheet(QStringLiteral("background-color: %1").arg(QLatin1String(colour)));
    connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), plot, marker);
    return box;
}

// A button that drops the box's pending change and shows the unit's value.
QPushButton* TabCalibration::createReadButton(ParSpinBox* box)
{
    auto* button = new QPushButton(tr("Read"));
    button->setAccessibleName(tr("Read the distance into: %1").arg(box->accessibleName()));
    connect(button, &QPushButton::clicked, box, &ParSpinBox::sltReset);
    return button;
}

QGroupBox* TabCalibration::createOutputRangeGroup()
{
    outputLowerBox = createLimitBox(Par::OutputAtLower, -1, "green", &Plot::sltSetOutLowerLimit, tr("Lower output value"));
    outputUpperBox = createLimitBox(Par::OutputAtUpper, -1, "green", &Plot::sltSetOutUpperLimit, tr("Upper output value"));
    distanceLowerBox = createLimitBox(Par::LowerLimit, Par::Distance, "red", &Plot::sltSetIntLowerLimit, tr("Lower distance limit"));
    distanceUpperBox = createLimitBox(Par::UpperLimit, Par::Distance, "red", &Plot::sltSetIntUpperLimit, tr("Upper distance limit"));

    auto* group = new QGroupBox(tr("Output Range"));
    group->setObjectName(QStringLiteral("outputRangeGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Upper")), 0, 0);
    layout->addWidget(outputUpperBox, 0, 1);
    layout->addWidget(distanceUpperBox, 0, 2);
    layout->addWidget(createReadButton(distanceUpperBox), 0, 3);
    layout->addWidget(rightAligned(tr("Lower")), 1, 0);
    layout->addWidget(outputLowerBox, 1, 1);
    layout->addWidget(distanceLowerBox, 1, 2);
    layout->addWidget(createReadButton(distanceLowerBox), 1, 3);
    return group;
}

QGroupBox* TabCalibration::createThresholdsGroup()
{
    lowerThresholdBox = createLimitBox(Par::LowerThreshold, Par::Distance, "yellow", &Plot::sltSetSwitchLower,
                                       tr("Lower switching threshold"));
    upperThresholdBox = createLimitBox(Par::UpperThreshold, Par::Distance, "yellow", &Plot::sltSetSwitchUpper,
                                       tr("Upper switching threshold"));

    auto* group = new QGroupBox(tr("Digital-Output Thresholds"));
    group->setObjectName(QStringLiteral("thresholdsGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Upper")), 0, 0);
    layout->addWidget(upperThresholdBox, 0, 1);
    layout->addItem(new QSpacerItem(70, 1, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 2);
    layout->addWidget(createReadButton(upperThresholdBox), 0, 3);
    layout->addWidget(rightAligned(tr("Lower")), 1, 0);
    layout->addWidget(lowerThresholdBox, 1, 1);
    layout->addWidget(createReadButton(lowerThresholdBox), 1, 3);
    return group;
}

QGroupBox* TabCalibration::createUserCurveGroup()
{
    oscillatorCurrentBox = createParameterBox(Par::Iosc, -1);
    oscillatorCurrentBox->setAccessibleName(tr("Oscillator current of the user curve"));
    connect(oscillatorCurrentBox, &SpinBox::sigValueChanged, curve, &Curve::sltSetCurrent);

    maximumBox = new SpinBox;
    maximumBox->setObjectName(QStringLiteral("maximumBox"));
    minimumBox = new SpinBox;
    minimumBox->setObjectName(QStringLiteral("minimumBox"));
    maximumBox->setAccessibleName(tr("Maximum distance of the user curve"));
    minimumBox->setAccessibleName(tr("Minimum distance of the user curve"));
    for (SpinBox* box : {maximumBox, minimumBox}) {
        box->setSuffix(QStringLiteral(" mm"));
        box->setLimits(0.0, 50.0);
        box->setSingleStep(0.1);
    }
    maximumBox->lowerPartner = minimumBox;
    minimumBox->upperPartner = maximumBox;
    // Both go out together, after a pushed partner has followed.
    connect(maximumBox, &SpinBox::sigValueChanged, this, &TabCalibration::sltUserRangeChanged);
    connect(minimumBox, &SpinBox::sigValueChanged, this, &TabCalibration::sltUserRangeChanged);

    valueBox = new SpinBox;
    valueBox->setObjectName(QStringLiteral("valueBox"));
    valueBox->setAccessibleName(tr("Distance to teach"));
    valueBox->setSuffix(QStringLiteral(" mm"));
    valueBox->setSingleStep(0.1);
    valueBox->connectLimits(minimumBox, maximumBox);
    connect(valueBox, &SpinBox::sigReturnPressed, this, &TabCalibration::sltTeach);

    stepBox = new SpinBox;
    stepBox->setObjectName(QStringLiteral("stepBox"));
    stepBox->setAccessibleName(tr("Step of the distance to teach"));
    stepBox->setValue(0.1);
    stepBox->setSingleStep(0.1);
    connect(stepBox, qOverload<double>(&QDoubleSpinBox::valueChanged),
            this, &TabCalibration::sltStepSizeChanged);

    setButton = new QPushButton(tr("Set"));
    setButton->setObjectName(QStringLiteral("setButton"));
    setButton->setAccessibleName(tr("Teach the distance into the user curve"));
    connect(setButton, &QPushButton::clicked, this, &TabCalibration::sltTeach);

    auto* group = new QGroupBox(tr("User Curve"));
    group->setObjectName(QStringLiteral("userCurveGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Iosc")), 0, 0);
    layout->addWidget(oscillatorCurrentBox, 0, 1);
    layout->addWidget(rightAligned(tr("Max")), 1, 0);
    layout->addWidget(maximumBox, 1, 1);
    layout->addWidget(rightAligned(tr("Min")), 2, 0);
    layout->addWidget(minimumBox, 2, 1);
    layout->addWidget(rightAligned(tr("Value")), 3, 0);
    layout->addWidget(valueBox, 3, 1);
    layout->addWidget(stepBox, 3, 2);
    layout->addWidget(setButton, 3, 3);
    return group;
}

QGroupBox* TabCalibration::createDacGroup()
{
    dacOutputBox = createParameterBox(Par::DacOutput, -1);
    dacOutputBox->setAccessibleName(tr("DAC output"));
    dacOutputBox->setLoadValue(false);
    dacOutputBox->setValueSilent(10.0);
    dacOutputBox->installEventFilter(this);
    dacOffsetBox = createParameterBox(Par::DacOffset, -1);
    dacOffsetBox->setAccessibleName(tr("DAC offset"));
    dacOffsetBox->installEventFilter(this);
    debugCommand = new CmdPar(device);
    connect(debugCommand, &CmdPar::sigParRead, this, &TabCalibration::sltParDebugSet);

    auto* group = new QGroupBox(tr("DAC Adjustment"));
    group->setObjectName(QStringLiteral("dacGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Output")), 0, 0);
    layout->addWidget(dacOutputBox, 0, 1);
    layout->addItem(new QSpacerItem(150, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 2);
    layout->addWidget(rightAligned(tr("Offset")), 1, 0);
    layout->addWidget(dacOffsetBox, 1, 1);
    return group;
}

QGroupBox* TabCalibration::createOscillatorGroup()
{
    oscillatorOffsetBox = createParameterBox(Par::OscillatorOffset, -1);
    oscillatorOffsetBox->setAccessibleName(tr("Oscillator offset"));
    oscillatorVoltageLabel = new ValueLabel(device, curve, Par::Uosc, 1000);
    oscillatorVoltageLabel->setObjectName(QStringLiteral("oscillatorVoltageLabel"));

    auto* group = new QGroupBox(tr("Oscillator Adjustment"));
    group->setObjectName(QStringLiteral("oscillatorGroup"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(rightAligned(tr("Offset")), 0, 0);
    layout->addWidget(oscillatorOffsetBox, 0, 1);
    layout->addWidget(rightAligned(tr("Uosc")), 0, 2);
    layout->addWidget(oscillatorVoltageLabel, 0, 3);
    layout->setColumnMinimumWidth(2, 69);
    layout->setColumnMinimumWidth(3, 69);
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

QVector<ValueLabel*> TabCalibration::pollingLabels() const
{
    return {dacOutputLabel, boardTemperatureLabel, sensorTemperatureLabel,
            distanceLabel, configuredSensorLabel, oscillatorVoltageLabel};
}

void TabCalibration::refresh()
{
    versionCommand->read();
    sensorModel->reload();
    for (ParSpinBox* box : {distanceLowerBox, distanceUpperBox, outputLowerBox, outputUpperBox,
                            lowerThresholdBox, upperThresholdBox, dacOffsetBox, dacOutputBox,
                            oscillatorOffsetBox, oscillatorCurrentBox})
        box->sltLoad();
}

void TabCalibration::updateGroups(bool show)
{
    const bool first = curveBox->currentIndex() == 0;
    const bool outputControls = show && (!serviceMode || first);

    rightSpacer->setVisible(serviceMode);
    curvesGroup->setVisible(serviceMode);
    userCurveGroup->setVisible(show && serviceMode && first);
    oscillatorGroup->setVisible(show && serviceMode);
    // Adjusting the DAC needs the service password.
    if (device->accessLevel() == 2 || !serviceMode)
        dacGroup->setVisible(show && serviceMode);
    plot->showCharacteristic(serviceMode);
    outputRangeGroup->setVisible(outputControls);
    thresholdsGroup->setVisible(outputControls);
    plot->setMarkersVisible(outputControls);
}

bool TabCalibration::eventFilter(QObject* watched, QEvent* event)
{
    // The column is as wide as its widest shown group, plus the scroll bar.
    if (controlsArea && watched == controlsArea->widget()) {
        if (event->type() == QEvent::LayoutRequest) {
            controlsArea->setFixedWidth(controlsArea->widget()->minimumSizeHint().width()
                                        + controlsArea->verticalScrollBar()->sizeHint().width());
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The unit drives the DAC from the box's value only in test mode.
        if (dacOffsetBox->hasFocus() || dacOutputBox->hasFocus()) {
            if (!dacTestMode) {
                debugCommand->write(Par::DacTest, 1);
                dacTestMode = true;
            }
        } else if (dacTestMode) {
            debugCommand->write(Par::DacTest, 0);
            dacTestMode = false;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TabCalibration::sltParDebugSet(int, int value)
{
    if (value == 1)
        dacOutputBox->sltCommit();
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
        setOutputAxis(QStringLiteral("Uout [V]"), 10);
        break;
    case Device::Current20:
        setOutputAxis(QStringLiteral("Iout [mA]"), 20);
        break;
    case Device::Voltage20:
        setOutputAxis(QStringLiteral("Uout [V]"), 20);
        break;
    }
    plot->replot();
    plot->setMinimumSize(200, 200);
}

void TabCalibration::sltVersionRead(const QString& version)
{
    firmwareLabel->setText(version);
}

void TabCalibration::sltTemperatureChanged(int temperature)
{
    // The unit reports 1000 and above when its sensor readings are invalid.
    const bool valid = temperature < 1000;
    dacOutputLabel->setValid(valid);
    sensorTemperatureLabel->setValid(valid);
    distanceLabel->setValid(valid);
}

void TabCalibration::sltSave()
{
    afterSnapshot(SnapshotStore::Reason::Save, [this] { saveCommand->send(QStringLiteral("SAVE 1\n")); });
}

void TabCalibration::sltReset()
{
    confirmFactoryReset([this] {
        afterSnapshot(SnapshotStore::Reason::FactoryReset,
                      [this] { resetCommand->send(QStringLiteral("DEFLT\n")); });
    });
}

void TabCalibration::sltResetDone()
{
    refresh();
}

void TabCalibration::sltExport()
{
    const QString name = askFileName(tr("Save Configuration"), fileFilter);
    if (!name.isEmpty())
        device->exportConfiguration(name, Device::Reading::Confirmed);
}

void TabCalibration::sltImport()
{
    device->setTimeoutEnabled(false);
    const QString name = QFileDialog::getOpenFileName(this, tr("Load Configuration"), QString(),
                                                      fileFilter);
    device->setTimeoutEnabled(true);
    if (!name.isEmpty())
        importSession->start(name);
}

void TabCalibration::sltReview(const Comparison& comparison)
{
    const bool restoring = importSession->reason() == SnapshotStore::Reason::Restore;
    auto* dialog = new CompareDialog(comparison, CompareDialog::Mode::Choose,
                                     restoring ? CompareDialog::Source::Snapshot : CompareDialog::Source::File,
                                     restoring ? tr("Restore") : tr("Import"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { importSession->apply(dialog->choice()); });
    connect(dialog, &QDialog::rejected, importSession, &ImportSession::cancel);
    // A session that ends on its own (the link dropped) takes its review along.
    connect(importSession, &ImportSession::sigFinished, dialog, &QWidget::close);
    dialog->open();
}

void TabCalibration::sltHistory()
{
    auto* dialog = new HistoryDialog(device, SnapshotStore(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &HistoryDialog::sigRestore, this,
            [this](const QString& path) { importSession->start(path, SnapshotStore::Reason::Restore); });
    dialog->open();
    dialog->reload();
}

QString TabCalibration::askFileName(const QString& title, const QString& filter)
{
    // The event loop does not serve the port while the dialog is open.
    device->setTimeoutEnabled(false);
    const QString name = QFileDialog::getSaveFileName(this, title, QString(), filter);
    device->setTimeoutEnabled(true);
    return name;
}

void TabCalibration::sltSavePlot()
{
    const QString name = askFileName(tr("Save Plot"), QStringLiteral("PNG (*.png);;SVG (*.svg)"));
    if (!name.isEmpty() && !plot->savePicture(name))
        Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
}

void TabCalibration::sltSavePoints()
{
    const QString name = askFileName(tr("Save Curve Points"), QStringLiteral("CSV (*.csv)"));
    if (!name.isEmpty() && !plot->savePoints(name))
        Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Error while writing file %1").arg(name));
}

void TabCalibration::sltImportExportRunning(bool running)
{
    exportButton->setEnabled(!running);
    importButton->setEnabled(!running);
    historyButton->setEnabled(!running);
    // Both keep a snapshot first, which needs the link to itself.
    saveButton->setEnabled(!running);
    resetButton->setEnabled(!running);
    transferProgress->setVisible(running);
    if (running)
        transferProgress->setValue(0);
}

void TabCalibration::sltImportExportProgress(int done, int total)
{
    transferProgress->setRange(0, qMax(total, 1));
    transferProgress->setValue(qMin(done, qMax(total, 1)));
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
    configuredSensorLabel->setText(sensorModel->sensorName(config));
    if (lastDipConfig != config) {
        lastDipConfig = config;
        updateGroups(true);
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
    Notice::confirm(this, tr("Delete Point"),
                    tr("Delete the point at %1 mm from the user curve? It can be taught again only with the "
                       "target at that distance.").arg(distance),
                    tr("Delete Point"), [this, point] {
                        // By the point, not its place: the curve may have been read anew meanwhile.
                        const int now = curve->rawPoints().indexOf(point);
                        if (curveBox->currentIndex() == 0 && now >= 0)
                            curve->deletePoint(now);
                    });
}

void TabCalibration::sltTeach()
{
    // The unit takes the output settings of a new user curve from the first
    // teach-in, so they must be in force before it.
    if (curve->rawPoints().isEmpty()) {
        distanceLowerBox->sltCommit();
        distanceUpperBox->sltCommit();
        lowerThresholdBox->sltCommit();
        upperThresholdBox->sltCommit();
    }
    curve->teach(valueBox->value());
}

void TabCalibration::sltStepSizeChanged(double value)
{
    valueBox->setSingleStep(value);
}

void TabCalibration::sltUserRangeChanged()
{
    curve->sltSetRange(minimumBox->value(), maximumBox->value());
}

void TabCalibration::sltCurveDataChanged()
{
    updateGroups(true);
    // Wide enough for every curve the unit holds, so that a copied curve
    // shows its own range and the teach-in value can reach all of it.
    const double lowest = qMin(0.0, curve->min());
    const double highest = qMax(50.0, curve->max());
    minimumBox->setLimits(lowest, highest);
    maximumBox->setLimits(lowest, highest);
    minimumBox->setValueSilent(curve->min());
    maximumBox->setValueSilent(curve->max());
    oscillatorCurrentBox->setValueSilent(curve->current());
    const bool headerEditable = curve->rawPoints().isEmpty();
    oscillatorCurrentBox->setEnabled(headerEditable);
    minimumBox->setEnabled(headerEditable);
    maximumBox->setEnabled(headerEditable);
}

void TabCalibration::sltConnect()
{
    if (device->isOpen()) {
        disconnectDevice();
        return;
    }

    // With no row chosen there is nothing to open: fail like a failed open.
    const QString location = portModel->portLocation(portBox->currentIndex());
    const bool opened = !location.isEmpty() && device->open(location);

    QSettings settings;
    settings.setValue(SettingsKeys::port, portBox->currentText());
    preferredPort = portBox->currentText();

    if (opened) {
        lostPort.clear();
        connectButton->setText(tr("Disconnect"));
        setConnected(true);
    }
}

void TabCalibration::sltRefreshPorts()
{
    if (device->isOpen())
        return;
    const QString shown = portBox->currentText();
    if (portModel->refresh()) {
        // The port the user chose stays chosen, and comes back into the box
        // with its adapter.
        int row = portModel->rowOf(preferredPort);
        if (row < 0)
            row = portModel->rowOf(shown);
        if (row >= 0)
            portBox->setCurrentIndex(row);
    }
    offerLostPort();
}

// A port lost with the link that has gone and come back: the adapter was
// plugged in again.
void TabCalibration::offerLostPort()
{
    if (lostPort.isEmpty())
        return;
    const int row = portModel->rowOf(lostPort);
    if (row < 0) {
        lostPortGone = true;
        return;
    }
    if (!lostPortGone)
        return;
    const QString port = lostPort;
    lostPort.clear();
    const auto reconnect = [this, port] {
        const int current = portModel->rowOf(port);
        if (device->isOpen() || current < 0)
            return;
        portBox->setCurrentIndex(current);
        sltConnect();
    };
    if (QSettings().value(SettingsKeys::autoReconnect, false).toBool())
        reconnect();
    else
        Notice::confirm(this, tr("Connection"), tr("%1 is back. Connect to it again?").arg(port), tr("Connect"),
                        reconnect);
}

void TabCalibration::sltTimeout()
{
    disconnectDevice();
    Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Device communication timed out."));
}

void TabCalibration::sltConnectionLost()
{
    lostPort = portBox->currentText();
    lostPortGone = false;
    disconnectDevice();
    Notice::show(this, QMessageBox::Critical, tr("Error"),
                 tr("The connection to %1 was lost. Check the cable and connect again.")
                     .arg(portBox->currentText()));
}

// The results of the export and import that this page starts.
void TabCalibration::sltDeviceMessage(Device::MessageLevel level, const QString& title, const QString& text)
{
    Notice::show(this, level == Device::MessageLevel::Critical ? QMessageBox::Critical : QMessageBox::Information,
                 title, text);
}

void TabCalibration::sltConnectionChanged(bool connected)
{
    if (!connected) {
        curve->clear();
        for (ValueLabel* label : pollingLabels())
            label->clear();
        firmwareLabel->clear();
    }
    setConnected(connected);
}

void TabCalibration::disconnectDevice()
{
    device->close();
    connectButton->setText(tr("Connect"));
    setConnected(false);
    updateGroups(false);
}

void TabCalibration::setConnected(bool connected)
{
    setActive(connected);
    for (QWidget* container : qAsConst(linkedContainers))
        container->setEnabled(connected);
    portBox->setEnabled(!connected);
    if (connected)
        portTimer->stop();
    else
        portTimer->start();
}
