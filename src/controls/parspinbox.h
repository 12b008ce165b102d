#ifndef PARSPINBOX_H
#define PARSPINBOX_H

#include "controls/spinbox.h"
#include "unit/parameterinfo.h"

class CmdPar;
class CmdPinfo;
class Curve;
class Device;
class QTimer;

// A spin box bound to one parameter of the unit: it takes range, decimals,
// step, unit and value from the parameter's description and writes the
// user's edits a quarter second after the last change.
class ParSpinBox : public SpinBox
{
    Q_OBJECT

public:
    // `sourceNumber` is the parameter that sltReset fetches, -1 for none;
    // `curve` (may be null) converts millimetre values.
    ParSpinBox(Device* device, int number, int sourceNumber, Curve* curve,
               bool autoCommit, QWidget* parent = nullptr);

    void setValueSilent(double value);
    // Whether the value in a description is shown when it arrives.
    void setLoadValue(bool load);
    // Whether the shown value is one fetched by sltReset and not yet
    // written to the unit.
    bool isUnwritten() const { return unwritten; }

signals:
    void sigParameterSet();

public slots:
    void sltLoad();
    void sltCommit();
    void sltReset();

private slots:
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int parameter, int raw);
    void sltValueChanged(double value);
    void sltCurveChanged();
    void sltReturnPressed();

private:
    void setUnwritten(bool on);

    bool quiet = true;
    bool loadValue = true;
    bool unwritten = false;
    Curve* curve;
    QTimer* commitTimer;
    int interval;
    Device* device;
    bool autoCommit;
    int number;
    int sourceNumber;
    // Descriptions of other parameters in a row; after a few the box waits
    // for the next load.
    static constexpr int maxStrays = 3;
    int strays = 0;
    CmdPinfo* pinfoCommand = nullptr;
    CmdPar* parCommand = nullptr;
    ParameterInfo info;
};

#endif
