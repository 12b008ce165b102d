#ifndef USERCURVEPANEL_H
#define USERCURVEPANEL_H

#include <QGroupBox>

class Curve;
class Device;
class ParSpinBox;
class QPushButton;
class SpinBox;

// Teach-in of the user curve: its oscillator current and distance range,
// which the unit takes only while the curve has no points, and the distance
// to teach.
class UserCurvePanel : public QGroupBox
{
    Q_OBJECT

public:
    UserCurvePanel(Device* device, Curve* curve, QWidget* parent = nullptr);

    // Reads the oscillator current from the unit.
    void refresh();

signals:
    // Right before the first point of an empty curve is taught: the unit
    // takes the output settings of a new user curve from it, so whatever
    // is typed into them must reach the unit first.
    void sigFirstPointAboutToBeTaught();

private:
    void sltTeach();
    void sltRangeChanged();
    void sltCurveDataChanged();

    Curve* curve;
    ParSpinBox* currentBox = nullptr;
    SpinBox* maximumBox = nullptr;
    SpinBox* minimumBox = nullptr;
    SpinBox* valueBox = nullptr;
    SpinBox* stepBox = nullptr;
    QPushButton* setButton = nullptr;
};

#endif
