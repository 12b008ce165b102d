#ifndef SPINBOX_H
#define SPINBOX_H

#include "controls/decimalspinbox.h"

class QKeyEvent;
class QWheelEvent;

// A decimal spin box (either decimal mark) that tells the user's changes (sigValueChanged) apart
// from the program's (the silent setters), can keep neighbouring boxes in
// order and can take its range from two other boxes. A typed value counts
// once it is complete (Return, leaving the box), an arrow step at once; the
// wheel turns only a box that has the keyboard focus, so that scrolling a
// column past it changes nothing.
class SpinBox : public DecimalSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget* parent = nullptr);

    void setLimits(double lower, double upper);
    void setDecimalsSilent(int decimals);
    void setValueSilent(double value);
    // The range follows the values of the two boxes from now on.
    void connectLimits(SpinBox* lowerSource, SpinBox* upperSource);

signals:
    void sigValueChanged(double value);
    void sigReturnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void sltValueChanged(double value);
    void sltLowerChanged(double limit);
    void sltUpperChanged(double limit);

private:
    bool emitFlag = true;
    double lowerLimit = 0.0;
    double upperLimit = 100.0;

public:
    // Set by the page that lays out the boxes: a box that must never show
    // less (upper) or more (lower) than this one. Not owned.
    SpinBox* upperPartner = nullptr;
    SpinBox* lowerPartner = nullptr;
};

#endif
