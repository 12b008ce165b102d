#ifndef VALUELABEL_H
#define VALUELABEL_H

#include "unit/parameterinfo.h"

#include <QLabel>

class CmdPar;
class CmdPinfo;
class Curve;
class Device;

// A read-only live display of one parameter. While active it reads the
// description once and then the value over and over, pausing `interval` ms
// after each answer, with never more than one request of its own under way.
// A screen reader reads the value as the label's name, which a label without
// an accessible name of its own takes from its text: name what is shown with
// setAccessibleDescription(), not setAccessibleName().
class ValueLabel : public QLabel
{
    Q_OBJECT

public:
    // `curve` (may be null) converts millimetre values.
    ValueLabel(Device* device, Curve* curve, int number, int interval,
               QWidget* parent = nullptr);

    // Converts, shows and signals one raw value.
    virtual void showValue(int value);

    void setActive(bool on);
    // While invalid the label shows "---"; values are still signalled.
    void setValid(bool on);
    void setFontPointSize(int size);
    int parameterNumber() const { return number; }

    // While fed, another reader of the unit hands in the readings and the
    // label asks nothing for itself: one reader of a value on the line is
    // enough. When the feed ends, an active label polls again.
    void setFed(bool fed);
    bool isFed() const { return fed; }
    // One reading of the feed, with the description it was read with.
    void feed(const ParameterInfo& description, int value);

signals:
    void sigValueChanged(double value);
    void sigValueChanged(int value);

public slots:
    void sltLoad();

protected:
    bool event(QEvent* event) override;

private slots:
    void sltTimeout();
    void sltPinfoRead(ParameterInfo& info);
    void sltParRead(int par, int value);
    void sltConnectionChanged(bool connected);

private:
    void readDescription();
    void readValue();

    bool valid = true;
    int interval;
    Device* device;
    Curve* curve;
    bool active = false;
    bool pending = false;
    bool fed = false;
    int number;
    // Descriptions of other parameters in a row; after a few the label
    // waits for the next load.
    static constexpr int maxStrays = 3;
    int strays = 0;
    CmdPinfo* pinfoCommand = nullptr;
    CmdPar* parCommand = nullptr;
    ParameterInfo info;
};

#endif
