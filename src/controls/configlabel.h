#ifndef CONFIGLABEL_H
#define CONFIGLABEL_H

#include "controls/valuelabel.h"

// Polls the DIP switch configuration (the curve in use) without showing it:
// the page names the curve instead of the number.
class ConfigLabel : public ValueLabel
{
public:
    ConfigLabel(Device* device, Curve* curve, int number, int interval, QWidget* parent = nullptr);

    void showValue(int value) override;
};

#endif
