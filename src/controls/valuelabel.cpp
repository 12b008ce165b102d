#include "controls/valuelabel.h"

#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "link/device.h"

#include <QEvent>
#include <QLocale>
#include <QTimer>

ValueLabel::ValueLabel(Device* device, Curve* curve, int number, int interval,
                       QWidget* parent)
    : QLabel(parent)
    , interval(interval)
    , device(device)
    , curve(curve)
    , number(number)
{
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background-color: midnightblue; color: white"));
    connect(device, &Device::sigConnectionChanged, this, &ValueLabel::sltConnectionChanged);
    pinfoCommand = new CmdPinfo(device);
    connect(pinfoCommand, &CmdPinfo::sigPinfoRead, this, &ValueLabel::sltPinfoRead);
    parCommand = new CmdPar(device);
    connect(parCommand, &CmdPar::sigParRead, this, &ValueLabel::sltParRead);
}

void ValueLabel::showValue(int value)
{
    const double shown = info.toDisplay(value);
    if (valid) {
        // The decimal separator of the user's language, as in the spin boxes
        // beside the label, and like them without digit grouping.
        QLocale numbers = locale();
        numbers.setNumberOptions(QLocale::OmitGroupSeparator);
        setText(QStringLiteral("%1 %2").arg(numbers.toString(shown, 'f', info.decimals), info.unitText()));
    }
    emit sigValueChanged(value);
    emit sigValueChanged(shown);
}

bool ValueLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // A label that fills its background is opaque, so a new value repaints
    // the label alone instead of its group box beneath as well, several
    // times a second. The style sheet switches the filling off while it
    // polishes; its background colour is the fill.
    if (event->type() == QEvent::Polish)
        setAutoFillBackground(true);
    return handled;
}

void ValueLabel::setActive(bool on)
{
    active = on;
    strays = 0;
    if (active && !pending && !fed)
        readDescription();
}

void ValueLabel::setFed(bool on)
{
    if (on == fed)
        return;
    fed = on;
    strays = 0;
    if (active && !pending && !fed)
        readDescription();
}

void ValueLabel::feed(const ParameterInfo& description, int value)
{
    if (description.number != number)
        return;
    info = description;
    info.curve = curve;
    showValue(value);
}

void ValueLabel::setValid(bool on)
{
    if (!on)
        setText(tr("---"));
    valid = on;
}

void ValueLabel::setFontPointSize(int size)
{
    QFont bigger = font();
    bigger.setPointSize(size);
    setFont(bigger);
}

void ValueLabel::sltLoad()
{
    strays = 0;
    if (!pending)
        readDescription();
}

void ValueLabel::sltTimeout()
{
    if (active && !pending && !fed)
        readValue();
}

void ValueLabel::sltPinfoRead(ParameterInfo& description)
{
    // On a poor line a late answer meant for another label can arrive
    // here: it is asked for again, a few times, instead of shown.
    if (description.number != number) {
        pending = false;
        if (++strays <= maxStrays)
            readDescription();
        return;
    }
    strays = 0;
    info = description;
    info.curve = curve;
    showValue(info.value);
    pending = false;
    if (active && !fed)
        readValue();
}

void ValueLabel::sltParRead(int par, int value)
{
    // Another parameter's value is not shown; the next poll asks again.
    if (par == number)
        showValue(value);
    pending = false;
    // The pause counts from the answer, so a slow unit is never flooded.
    QTimer::singleShot(interval, this, &ValueLabel::sltTimeout);
}

void ValueLabel::sltConnectionChanged(bool)
{
    // A request under way died with the link; the page restarts polling.
    active = false;
    pending = false;
}

void ValueLabel::readDescription()
{
    pending = true;
    pinfoCommand->read(number);
}

void ValueLabel::readValue()
{
    pending = true;
    parCommand->read(number);
}
