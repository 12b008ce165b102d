#include "controls/parspinbox.h"

#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "controls/logging.h"
#include "models/curve.h"

#include <QTimer>

ParSpinBox::ParSpinBox(Device* device, int number, int sourceNumber, Curve* curve,
                       bool autoCommit, QWidget* parent)
    : SpinBox(parent)
    , curve(curve)
    , commitTimer(new QTimer(this))
    , interval(250)
    , device(device)
    , autoCommit(autoCommit)
    , number(number)
    , sourceNumber(sourceNumber)
{
    commitTimer->setObjectName(QStringLiteral("commitTimer"));
    parCommand = new CmdPar(device);
    connect(parCommand, &CmdPar::sigParRead, this, &ParSpinBox::sltParRead);
    pinfoCommand = new CmdPinfo(device);
    connect(pinfoCommand, &CmdPinfo::sigPinfoRead, this, &ParSpinBox::sltPinfoRead);
    connect(this, &SpinBox::sigValueChanged, this, &ParSpinBox::sltValueChanged);
    connect(this, &SpinBox::sigReturnPressed, this, &ParSpinBox::sltReturnPressed);
    connect(commitTimer, &QTimer::timeout, this, &ParSpinBox::sltCommit);
    commitTimer->setSingleShot(true);
    commitTimer->setInterval(interval);
    // A new curve changes the millimetre scale, so range and value are stale.
    if (curve)
        connect(curve, &Curve::sigDataChanged, this, &ParSpinBox::sltLoad);
}

void ParSpinBox::setValueSilent(double value)
{
    quiet = false;
    SpinBox::setValueSilent(value);
    quiet = true;
}

void ParSpinBox::setLoadValue(bool load)
{
    loadValue = load;
}

void ParSpinBox::sltLoad()
{
    strays = 0;
    pinfoCommand->read(number);
}

void ParSpinBox::sltCommit()
{
    int raw = 0;
    if (!info.toRaw(value(), &raw)) {
        // An empty curve range maps every raw distance to one value.
        qCWarning(lcUi) << "No raw value for" << value() << "of parameter" << number
                              << "- nothing written";
        return;
    }
    parCommand->write(number, raw);
}

void ParSpinBox::sltReset()
{
    if (sourceNumber >= 0)
        parCommand->read(sourceNumber);
}

void ParSpinBox::sltPinfoRead(ParameterInfo& description)
{
    // On a poor line a late answer meant for another control can arrive
    // here: it is asked for again, a few times, instead of taken.
    if (description.number != number) {
        if (++strays <= maxStrays)
            pinfoCommand->read(number);
        return;
    }
    strays = 0;
    info = description;
    info.curve = curve;
    sltCurveChanged();
    setDecimalsSilent(info.decimals);
    setSuffix(QLatin1Char(' ') + info.unitText());
    setSingleStep(info.step);
    if (loadValue) {
        setValueSilent(info.toDisplay(info.value));
        setUnwritten(false);
    }
}

void ParSpinBox::sltParRead(int parameter, int raw)
{
    // The source value is only shown; the user decides whether to keep it.
    if (parameter == sourceNumber) {
        setValueSilent(info.toDisplay(raw));
        setUnwritten(true);
    } else if (parameter == number) {
        setUnwritten(false);
        emit sigParameterSet();
    }
}

// Return on a value that is not in the unit writes it, although the value
// did not change.
void ParSpinBox::sltReturnPressed()
{
    if (unwritten && !commitTimer->isActive())
        sltCommit();
}

void ParSpinBox::setUnwritten(bool on)
{
    if (unwritten == on)
        return;
    unwritten = on;
    QFont shown = font();
    shown.setItalic(on);
    setFont(shown);
    setToolTip(on ? tr("Read from the measured distance; not yet in the unit. "
                       "Press Return in the box to write it.")
                  : QString());
}

void ParSpinBox::sltValueChanged(double)
{
    if (quiet && autoCommit)
        commitTimer->start();
}

void ParSpinBox::sltCurveChanged()
{
    setLimits(info.toDisplay(info.minimum), info.toDisplay(info.maximum));
}
