#ifndef OSCILLATORPANEL_H
#define OSCILLATORPANEL_H

#include <QGroupBox>

class Curve;
class Device;
class ParSpinBox;
class ValueLabel;

// The oscillator's offset beside the voltage it gives.
class OscillatorPanel : public QGroupBox
{
    Q_OBJECT

public:
    OscillatorPanel(Device* device, Curve* curve, QWidget* parent = nullptr);

    // Reads the offset from the unit.
    void refresh();
    // Polls the voltage while the page is active.
    ValueLabel* voltageLabel() const { return oscillatorVoltageLabel; }

private:
    ParSpinBox* offsetBox = nullptr;
    ValueLabel* oscillatorVoltageLabel = nullptr;
};

#endif
