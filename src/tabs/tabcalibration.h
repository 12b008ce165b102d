#ifndef TABCALIBRATION_H
#define TABCALIBRATION_H

#include "link/device.h"
#include "tabs/tab.h"

#include <QVector>

#include <optional>

class CmdAny;
class ParameterInfo;
class ConfigLabel;
class ConnectionPanel;
class Curve;
class DacPanel;
class LimitsPanel;
class LiveValuesPanel;
class OscillatorPanel;
class Plot;
class QComboBox;
class QGroupBox;
class QPushButton;
class QScrollArea;
class SensorModel;
class TransferPanel;
class UserCurvePanel;
class VersionsPanel;
class ValueLabel;

// The main page: connection, live values, output range and thresholds, the
// characteristic plot, and in service mode the curves, teach-in of the user
// curve and the oscillator and DAC adjustment. The panels do their own
// work; the page lays them out, shows what the mode and the chosen curve
// call for, and ties them to the plot.
class TabCalibration : public Tab
{
    Q_OBJECT

public:
    explicit TabCalibration(Device* device);
    ~TabCalibration() override;

    void setServiceMode(bool on);
    void setActive(bool active) override;
    void refresh() override;
    // Another view reads these live values from the unit: the page shows
    // that view's readings (showReading) instead of asking for them as
    // well, and polls the others itself.
    void setFedChannels(const QVector<int>& numbers);
    void showReading(const ParameterInfo& description, int value);
    // The curve that the live distance is shown with.
    Curve* distanceCurve() const { return curve; }
    // Keeps a snapshot, then has the unit store its settings, as the Save
    // button does; sigSaveFinished tells how it went.
    void saveSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sltConfigurationChanged(Device::Config config);
    void sltCurveChanged(int index);
    void sltPointClicked(int index);
    void sltCopyToUser();
    void sltDipSwitchChanged(int config);
    void sltConnectionChanged(bool connected);
    void sltSettingsChanged();
    void savePlot(bool points);

    QGroupBox* createCurvesGroup();
    // The labels that poll the unit while the page is active.
    QVector<ValueLabel*> pollingLabels() const;
    // Those of them that show measurements, which another view may read.
    QVector<ValueLabel*> liveLabels() const;
    // Names the configured sensor as the curve list does, once the list
    // holds it.
    void showConfiguredSensor();
    void updateGroups(bool show);
    void setConnected(bool connected);

    bool serviceMode = false;
    ConnectionPanel* connectionPanel = nullptr;
    TransferPanel* transferPanel = nullptr;
    LimitsPanel* limitsPanel = nullptr;
    UserCurvePanel* userCurvePanel = nullptr;
    DacPanel* dacPanel = nullptr;
    LiveValuesPanel* liveValuesPanel = nullptr;
    CmdAny* saveCommand = nullptr;
    CmdAny* resetCommand = nullptr;
    Plot* plot = nullptr;
    QGroupBox* curvesGroup = nullptr;
    Curve* curve = nullptr;
    QComboBox* curveBox = nullptr;
    QPushButton* copyButton = nullptr;
    ConfigLabel* configuredSensorLabel = nullptr;
    std::optional<int> lastDipConfig;
    // The configuration whose name the configured-sensor label shows.
    std::optional<int> namedSensor;
    SensorModel* sensorModel = nullptr;
    // Enabled only while a unit is connected.
    QVector<QWidget*> linkedContainers;
    OscillatorPanel* oscillatorPanel = nullptr;
    VersionsPanel* versionsPanel = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* resetButton = nullptr;
    QScrollArea* controlsArea = nullptr;
};

#endif
