/*
 * A group box for building a user curve: it edits the curve's oscillator current and distance
 * range, and teaches the value box's distance as a new point. Edits flow from the boxes into the
 * Curve, and sltCurveDataChanged carries the curve's state back into the boxes. On the way back it
 * widens their limits and locks the header fields once points exist. The value box is bounded by
 * the range boxes and stepped by the step box.
 */
#include "tabs/usercurvepanel.h"

#include "controls/parspinbox.h"
#include "controls/spinbox.h"
#include "models/curve.h"
#include "unit/parameternumbers.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

UserCurvePanel::UserCurvePanel(Device* device, Curve* curve, QWidget* parent)
    : QGroupBox(tr("User Curve"), parent)
    , curve(curve)
{
    setObjectName(QStringLiteral("userCurveGroup"));
    connect(curve, &Curve::sigDataChanged, this, &UserCurvePanel::sltCurveDataChanged);

    // Bound to the device's Iosc parameter; every value it reports also sets the curve's current.
    currentBox = new ParSpinBox(device, Par::Iosc, -1, nullptr, true);
    currentBox->setObjectName(QStringLiteral("parameter%1Box").arg(Par::Iosc));
    currentBox->setAccessibleName(tr("Oscillator current of the user curve"));
    connect(currentBox, &SpinBox::sigValueChanged, curve, &Curve::sltSetCurrent);

    maximumBox = new SpinBox;
    maximumBox->setObjectName(QStringLiteral("maximumBox"));
    minimumBox = new SpinBox;
    minimumBox->setObjectName(QStringLiteral("minimumBox"));
    maximumBox->setAccessibleName(tr("Maximum distance of the user curve"));
    minimumBox->setAccessibleName(tr("Minimum distance of the user curve"));
    for (SpinBox* box : {maximumBox, minimumBox}) {
        box->setSuffix(QStringLiteral(" mm"));
        // Both start at 0 to 50 mm, until sltCurveDataChanged widens them to the curve's own
        // range.
        box->setLimits(0.0, 50.0);
        box->setSingleStep(0.1);
    }
    maximumBox->lowerPartner = minimumBox;
    minimumBox->upperPartner = maximumBox;
    // Both go out together, after a pushed partner has followed.
    connect(maximumBox, &SpinBox::sigValueChanged, this, &UserCurvePanel::sltRangeChanged);
    connect(minimumBox, &SpinBox::sigValueChanged, this, &UserCurvePanel::sltRangeChanged);

    valueBox = new SpinBox;
    valueBox->setObjectName(QStringLiteral("valueBox"));
    valueBox->setAccessibleName(tr("Distance to teach"));
    valueBox->setSuffix(QStringLiteral(" mm"));
    valueBox->setSingleStep(0.1);
    // The distance to teach stays within the range that the minimum and maximum boxes set.
    valueBox->connectLimits(minimumBox, maximumBox);
    // Return in the value box teaches, just as the Set button does.
    connect(valueBox, &SpinBox::sigReturnPressed, this, &UserCurvePanel::sltTeach);

    stepBox = new SpinBox;
    stepBox->setObjectName(QStringLiteral("stepBox"));
    stepBox->setAccessibleName(tr("Step of the distance to teach"));
    stepBox->setValue(0.1);
    stepBox->setSingleStep(0.1);
    // The step sets how far one arrow press moves the value: a step of 0.5 moves it 0.5 mm at a
    // time.
    connect(stepBox, qOverload<double>(&QDoubleSpinBox::valueChanged), valueBox, &QDoubleSpinBox::setSingleStep);

    setButton = new QPushButton(tr("Set"));
    setButton->setObjectName(QStringLiteral("setButton"));
    setButton->setAccessibleName(tr("Teach the distance into the user curve"));
    connect(setButton, &QPushButton::clicked, this, &UserCurvePanel::sltTeach);

    auto* layout = new QGridLayout(this);
    const auto addRow = [layout](int row, const QString& text, QWidget* box) {
        auto* label = new QLabel(text);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(label, row, 0);
        layout->addWidget(box, row, 1);
    };
    addRow(0, tr("Iosc"), currentBox);
    addRow(1, tr("Max"), maximumBox);
    addRow(2, tr("Min"), minimumBox);
    addRow(3, tr("Value"), valueBox);
    layout->addWidget(stepBox, 3, 2);
    layout->addWidget(setButton, 3, 3);
}

void UserCurvePanel::refresh()
{
    // Only the current box is reloaded here; the range boxes follow the curve through
    // sltCurveDataChanged.
    currentBox->sltLoad();
}

void UserCurvePanel::sltTeach()
{
    // Sent while the curve is still empty, before teach adds the first point, so that receivers
    // act before the curve changes.
    if (curve->rawPoints().isEmpty())
        emit sigFirstPointAboutToBeTaught();
    curve->teach(valueBox->value());
}

void UserCurvePanel::sltRangeChanged()
{
    // Both ends go in one call, so the curve always receives the range as a pair.
    curve->sltSetRange(minimumBox->value(), maximumBox->value());
}

void UserCurvePanel::sltCurveDataChanged()
{
    // Wide enough for every curve the unit holds, so that a copied curve
    // shows its own range and the teach-in value can reach all of it.
    const double lowest = qMin(0.0, curve->min());
    const double highest = qMax(50.0, curve->max());
    minimumBox->setLimits(lowest, highest);
    maximumBox->setLimits(lowest, highest);
    minimumBox->setValueSilent(curve->min());
    maximumBox->setValueSilent(curve->max());
    currentBox->setValueSilent(curve->current());
    // The unit takes a new header only while the curve has no points.
    const bool headerEditable = curve->rawPoints().isEmpty();
    currentBox->setEnabled(headerEditable);
    minimumBox->setEnabled(headerEditable);
    maximumBox->setEnabled(headerEditable);
}
