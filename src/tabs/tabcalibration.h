#ifndef TABCALIBRATION_H
#define TABCALIBRATION_H

#include "link/device.h"
#include "tabs/tab.h"

#include <QVector>

#include <optional>

class CmdAny;
class CmdPar;
class CmdVersion;
class Comparison;
class ConfigLabel;
class Curve;
class ImportSession;
class ParSpinBox;
class Plot;
class PortComboBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class SensorModel;
class SerialPortModel;
class SpinBox;
class ValueLabel;

// The main page: connection, live values, output range and thresholds, the
// characteristic plot, and in service mode the curves, teach-in of the user
// curve and the oscillator and DAC adjustment.
class TabCalibration : public Tab
{
    Q_OBJECT

public:
    explicit TabCalibration(Device* device);
    ~TabCalibration() override;

    void setServiceMode(bool on);
    void setActive(bool active) override;
    void refresh() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void sltConnect();
    void sltTimeout();
    void sltConnectionLost();
    void sltDeviceMessage(Device::MessageLevel level, const QString& title, const QString& text);
    void sltConfigurationChanged(Device::Config config);
    void sltVersionRead(const QString& version);
    void sltCurveChanged(int index);
    void sltExport();
    void sltImport();
    void sltHistory();
    void sltReview(const Comparison& comparison);
    void sltPointClicked(int index);
    void sltTeach();
    void sltCopyToUser();
    void sltSave();
    void sltReset();
    void sltResetDone();
    void sltDipSwitchChanged(int config);
    void sltCurveDataChanged();
    void sltUserRangeChanged();
    void sltParDebugSet(int parameter, int value);
    void sltConnectionChanged(bool connected);
    void sltStepSizeChanged(double value);
    void sltTemperatureChanged(int temperature);
    void sltImportExportRunning(bool running);
    void sltImportExportProgress(int done, int total);
    void sltSettingsChanged();
    void sltSavePlot();
    void sltRefreshPorts();
    void sltSavePoints();

private:
    QGroupBox* createConnectionGroup();
    QGroupBox* createValueGroup(const QString& title, ValueLabel* label);
    QGroupBox* createVersionsGroup();
    QGroupBox* createCurvesGroup();
    QGroupBox* createImportExportGroup();
    QGroupBox* createOutputRangeGroup();
    QGroupBox* createThresholdsGroup();
    QGroupBox* createUserCurveGroup();
    QGroupBox* createDacGroup();
    QGroupBox* createOscillatorGroup();
    ParSpinBox* createParameterBox(int number, int source);
    ParSpinBox* createLimitBox(int number, int source, const char* colour,
                               void (Plot::*marker)(double), const QString& name);
    QPushButton* createReadButton(ParSpinBox* box);
    // The labels that poll the unit while the page is active.
    QVector<ValueLabel*> pollingLabels() const;
    void updateGroups(bool show);
    void offerLostPort();
    QString askFileName(const QString& title, const QString& filter);
    void setConnected(bool connected);
    void disconnectDevice();

    bool serviceMode = false;
    SerialPortModel* portModel = nullptr;
    PortComboBox* portBox = nullptr;
    QTimer* portTimer = nullptr;
    // What the user chose last, kept chosen while ports come and go.
    QString preferredPort;
    // The port of a link that was lost, until it has vanished from the list
    // and come back (or the user connects otherwise).
    QString lostPort;
    bool lostPortGone = false;
    QPushButton* connectButton = nullptr;
    QGroupBox* connectionGroup = nullptr;
    ValueLabel* dacOutputLabel = nullptr;
    ValueLabel* distanceLabel = nullptr;
    ValueLabel* boardTemperatureLabel = nullptr;
    ValueLabel* sensorTemperatureLabel = nullptr;
    QWidget* rightSpacer = nullptr;
    CmdAny* saveCommand = nullptr;
    CmdAny* resetCommand = nullptr;
    Plot* plot = nullptr;
    QGroupBox* curvesGroup = nullptr;
    Curve* curve = nullptr;
    QComboBox* curveBox = nullptr;
    QPushButton* copyButton = nullptr;
    QGroupBox* configuredSensorGroup = nullptr;
    ConfigLabel* configuredSensorLabel = nullptr;
    std::optional<int> lastDipConfig;
    SensorModel* sensorModel = nullptr;
    QGroupBox* importExportGroup = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* historyButton = nullptr;
    // Enabled only while a unit is connected.
    QVector<QWidget*> linkedContainers;
    QProgressBar* transferProgress = nullptr;
    ImportSession* importSession = nullptr;
    QGroupBox* thresholdsGroup = nullptr;
    QGroupBox* userCurveGroup = nullptr;
    QGroupBox* dacGroup = nullptr;
    QGroupBox* outputRangeGroup = nullptr;
    ParSpinBox* distanceUpperBox = nullptr;
    ParSpinBox* distanceLowerBox = nullptr;
    ParSpinBox* outputUpperBox = nullptr;
    ParSpinBox* outputLowerBox = nullptr;
    ParSpinBox* upperThresholdBox = nullptr;
    ParSpinBox* lowerThresholdBox = nullptr;
    ParSpinBox* oscillatorCurrentBox = nullptr;
    SpinBox* valueBox = nullptr;
    SpinBox* maximumBox = nullptr;
    SpinBox* minimumBox = nullptr;
    SpinBox* stepBox = nullptr;
    QPushButton* setButton = nullptr;
    QGroupBox* oscillatorGroup = nullptr;
    ParSpinBox* oscillatorOffsetBox = nullptr;
    ValueLabel* oscillatorVoltageLabel = nullptr;
    CmdPar* debugCommand = nullptr;
    bool dacTestMode = false;
    ParSpinBox* dacOutputBox = nullptr;
    ParSpinBox* dacOffsetBox = nullptr;
    CmdVersion* versionCommand = nullptr;
    QLabel* firmwareLabel = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* resetButton = nullptr;
    QScrollArea* controlsArea = nullptr;
};

#endif
