#ifndef LIMITSPANEL_H
#define LIMITSPANEL_H

#include <QWidget>

class Curve;
class Device;
class ParSpinBox;
class Plot;
class QGroupBox;
class QPushButton;

// The output range and the switching thresholds, each box in the colour of
// its marker on the plot, with buttons that take the measured distance.
class LimitsPanel : public QWidget
{
    Q_OBJECT

public:
    LimitsPanel(Device* device, Curve* curve, Plot* plot, QWidget* parent = nullptr);

    // Both groups together; the panel takes no room while they are hidden.
    void setGroupsVisible(bool visible);
    // Reads every box's value from the unit.
    void refresh();
    // Writes what is typed into the distance limits and the thresholds.
    void commitDistances();

private:
    ParSpinBox* createLimitBox(int number, int source, const char* colour, void (Plot::*marker)(double),
                               const QString& name);
    QPushButton* createReadButton(ParSpinBox* box);

    Device* device;
    Curve* curve;
    Plot* plot;
    QGroupBox* outputRangeGroup = nullptr;
    QGroupBox* thresholdsGroup = nullptr;
    ParSpinBox* distanceUpperBox = nullptr;
    ParSpinBox* distanceLowerBox = nullptr;
    ParSpinBox* outputUpperBox = nullptr;
    ParSpinBox* outputLowerBox = nullptr;
    ParSpinBox* upperThresholdBox = nullptr;
    ParSpinBox* lowerThresholdBox = nullptr;
};

#endif
