#include "controls/configlabel.h"

// Keeps ValueLabel's polling, but showValue only passes each polled value on as sigValueChanged,
// and the style sheet is cleared.
ConfigLabel::ConfigLabel(Device* device, Curve* curve, int number, int interval, QWidget* parent)
    : ValueLabel(device, curve, number, interval, parent)
{
    setStyleSheet(QString());
}

void ConfigLabel::showValue(int value)
{
    emit sigValueChanged(value);
}
