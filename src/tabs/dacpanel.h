#ifndef DACPANEL_H
#define DACPANEL_H

#include <QGroupBox>

class CmdPar;
class Device;
class ParSpinBox;

// The DAC's output and offset. While either box has the keyboard focus the
// unit is in DAC test mode, in which it drives the output from the box
// instead of from the measurement.
class DacPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit DacPanel(Device* device, QWidget* parent = nullptr);

    // Reads both boxes' values from the unit.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sltTestModeSet(int parameter, int value);

    ParSpinBox* outputBox = nullptr;
    ParSpinBox* offsetBox = nullptr;
    CmdPar* testModeCommand = nullptr;
    bool testMode = false;
};

#endif
