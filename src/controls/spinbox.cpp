#include "controls/spinbox.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QScopedValueRollback>

SpinBox::SpinBox(QWidget* parent)
    : DecimalSpinBox(parent)
{
    // 65 pixels were meant for a small font; a value with its unit, such as
    // "-888.88 mm", must still fit beside the arrows.
    const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral("-888.88 mm"));
    setFixedWidth(qMax(65, textWidth + 28));
    // Every keystroke would otherwise be a value of its own: typing "45"
    // would first set 4.
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged),
            this, &SpinBox::sltValueChanged);
}

void SpinBox::setLimits(double lower, double upper)
{
    lowerLimit = lower;
    upperLimit = upper;
    // A narrower range may move the value; that is not the user's change.
    const QScopedValueRollback<bool> silent(emitFlag, false);
    setRange(lowerLimit, upperLimit);
}

void SpinBox::setDecimalsSilent(int decimals)
{
    const QScopedValueRollback<bool> silent(emitFlag, false);
    setDecimals(decimals);
}

void SpinBox::setValueSilent(double value)
{
    const QScopedValueRollback<bool> silent(emitFlag, false);
    setValue(value);
}

void SpinBox::connectLimits(SpinBox* lowerSource, SpinBox* upperSource)
{
    connect(lowerSource, qOverload<double>(&QDoubleSpinBox::valueChanged),
            this, &SpinBox::sltLowerChanged);
    connect(upperSource, qOverload<double>(&QDoubleSpinBox::valueChanged),
            this, &SpinBox::sltUpperChanged);
}

void SpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The typed text becomes the value first, so that whoever listens
        // to Return sees what the user typed.
        interpretText();
        emit sigReturnPressed();
    }
    DecimalSpinBox::keyPressEvent(event);
}

void SpinBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        // Left to the parent: the scroll area beneath scrolls instead.
        event->ignore();
        return;
    }
    DecimalSpinBox::wheelEvent(event);
}

void SpinBox::sltValueChanged(double value)
{
    // Pushing a partner along runs its own handler, so a chain follows. It
    // comes first, so that whoever hears of the change sees the pair in
    // order.
    if (upperPartner && value > upperPartner->value())
        upperPartner->setValueSilent(value);
    if (lowerPartner && lowerPartner->value() > value)
        lowerPartner->setValueSilent(value);
    if (emitFlag)
        emit sigValueChanged(value);
}

void SpinBox::sltLowerChanged(double limit)
{
    lowerLimit = limit;
    setLimits(lowerLimit, upperLimit);
}

void SpinBox::sltUpperChanged(double limit)
{
    upperLimit = limit;
    setLimits(lowerLimit, upperLimit);
}
