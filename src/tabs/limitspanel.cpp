/*
 * Builds two group boxes of parameter boxes and keeps the plot's markers in step with them. The
 * output range group has one row per end, with the output value, the distance limit and a Read
 * button; the thresholds group has the two switching thresholds, each with a Read button. Every
 * box's valueChanged drives one Plot slot, so the markers follow the boxes. The owner calls
 * refresh() to load all six boxes and commitDistances() to write only the four boxes whose source
 * is Par::Distance.
 */
#include "tabs/limitspanel.h"

#include "controls/parspinbox.h"
#include "controls/plot.h"
#include "unit/parameternumbers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Captions sit right-aligned so that they line up against the boxes in the next column.
QLabel* rightAligned(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
}

LimitsPanel::LimitsPanel(Device* device, Curve* curve, Plot* plot, QWidget* parent)
    : QWidget(parent)
    , device(device)
    , curve(curve)
    , plot(plot)
{
    // The output boxes pass source -1, so createLimitBox gives them no curve; the distance boxes
    // pass Par::Distance and get the curve.
    outputLowerBox = createLimitBox(Par::OutputAtLower, -1, "green", &Plot::sltSetOutLowerLimit, tr("Lower output value"));
    outputUpperBox = createLimitBox(Par::OutputAtUpper, -1, "green", &Plot::sltSetOutUpperLimit, tr("Upper output value"));
    distanceLowerBox = createLimitBox(Par::LowerLimit, Par::Distance, "red", &Plot::sltSetIntLowerLimit, tr("Lower distance limit"));
    distanceUpperBox = createLimitBox(Par::UpperLimit, Par::Distance, "red", &Plot::sltSetIntUpperLimit, tr("Upper distance limit"));

    outputRangeGroup = new QGroupBox(tr("Output Range"));
    outputRangeGroup->setObjectName(QStringLiteral("outputRangeGroup"));
    // Grid rows are Upper (0) and Lower (1); columns are caption, output value, distance limit and
    // Read button.
    auto* rangeLayout = new QGridLayout(outputRangeGroup);
    rangeLayout->addWidget(rightAligned(tr("Upper")), 0, 0);
    rangeLayout->addWidget(outputUpperBox, 0, 1);
    rangeLayout->addWidget(distanceUpperBox, 0, 2);
    rangeLayout->addWidget(createReadButton(distanceUpperBox), 0, 3);
    rangeLayout->addWidget(rightAligned(tr("Lower")), 1, 0);
    rangeLayout->addWidget(outputLowerBox, 1, 1);
    rangeLayout->addWidget(distanceLowerBox, 1, 2);
    rangeLayout->addWidget(createReadButton(distanceLowerBox), 1, 3);

    lowerThresholdBox = createLimitBox(Par::LowerThreshold, Par::Distance, "yellow", &Plot::sltSetSwitchLower,
                                       tr("Lower switching threshold"));
    upperThresholdBox = createLimitBox(Par::UpperThreshold, Par::Distance, "yellow", &Plot::sltSetSwitchUpper,
                                       tr("Upper switching threshold"));
    thresholdsGroup = new QGroupBox(tr("Digital-Output Thresholds"));
    thresholdsGroup->setObjectName(QStringLiteral("thresholdsGroup"));
    auto* thresholdLayout = new QGridLayout(thresholdsGroup);
    thresholdLayout->addWidget(rightAligned(tr("Upper")), 0, 0);
    thresholdLayout->addWidget(upperThresholdBox, 0, 1);
    // The threshold rows have no third box; a 70-pixel spacer keeps column 2 from collapsing, so
    // the Read buttons stay in column 3 apart from the boxes.
    thresholdLayout->addItem(new QSpacerItem(70, 1, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 2);
    thresholdLayout->addWidget(createReadButton(upperThresholdBox), 0, 3);
    thresholdLayout->addWidget(rightAligned(tr("Lower")), 1, 0);
    thresholdLayout->addWidget(lowerThresholdBox, 1, 1);
    thresholdLayout->addWidget(createReadButton(lowerThresholdBox), 1, 3);

    auto* layout = new QVBoxLayout(this);
    // No margins, so the panel adds no border of its own around the groups.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(outputRangeGroup);
    layout->addWidget(thresholdsGroup);
}

void LimitsPanel::setGroupsVisible(bool visible)
{
    outputRangeGroup->setVisible(visible);
    thresholdsGroup->setVisible(visible);
    // The panel itself is hidden too, not only its groups.
    setVisible(visible);
}

void LimitsPanel::refresh()
{
    for (ParSpinBox* box : {distanceLowerBox, distanceUpperBox, outputLowerBox, outputUpperBox,
                            lowerThresholdBox, upperThresholdBox})
        box->sltLoad();
}

void LimitsPanel::commitDistances()
{
    // The two output value boxes are left out; only boxes tied to the distance are written.
    distanceLowerBox->sltCommit();
    distanceUpperBox->sltCommit();
    lowerThresholdBox->sltCommit();
    upperThresholdBox->sltCommit();
}

// A box for one of the limits that the plot marks.
ParSpinBox* LimitsPanel::createLimitBox(int number, int source, const char* colour, void (Plot::*marker)(double),
                                        const QString& name)
{
    auto* box = new ParSpinBox(device, number, source, source < 0 ? nullptr : curve, true);
    // The object name carries the parameter number: a number of 5 would give "parameter5Box".
    box->setObjectName(QStringLiteral("parameter%1Box").arg(number));
    box->setAccessibleName(name);
    // The colour goes straight into the style sheet: "red" gives "background-color: red".
    box->setStyleSheet(QStringLiteral("background-color: %1").arg(QLatin1String(colour)));
    // qOverload picks the double overload of valueChanged; each emission moves the given plot
    // marker to the box's value.
    connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), plot, marker);
    return box;
}

// A button that drops the box's pending change and shows the unit's value.
QPushButton* LimitsPanel::createReadButton(ParSpinBox* box)
{
    auto* button = new QPushButton(tr("Read"));
    // Built from the box's accessible name, so createLimitBox must already have set it; the
    // constructor creates every box before its button.
    button->setAccessibleName(tr("Read the distance into: %1").arg(box->accessibleName()));
    connect(button, &QPushButton::clicked, box, &ParSpinBox::sltReset);
    return button;
}
