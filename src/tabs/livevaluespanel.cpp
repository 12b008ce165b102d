#include "tabs/livevaluespanel.h"

#include "controls/valuelabel.h"
#include "unit/parameternumbers.h"

#include <QGroupBox>
#include <QHBoxLayout>

namespace {
QWidget* fixedWidthSpacer()
{
    auto* spacer = new QWidget;
    spacer->setFixedWidth(43);
    return spacer;
}
}

LiveValuesPanel::LiveValuesPanel(Device* device, Curve* curve, QWidget* parent)
    : QWidget(parent)
{
    boardTemperatureLabel = new ValueLabel(device, curve, Par::BoardTemperature, 1000);
    sensorTemperatureLabel = new ValueLabel(device, curve, Par::SensorTemperature, 1000);
    connect(sensorTemperatureLabel, qOverload<int>(&ValueLabel::sigValueChanged),
            this, &LiveValuesPanel::sltTemperatureChanged);
    dacOutputLabel = new ValueLabel(device, curve, Par::DacOutput, 500);
    distanceLabel = new ValueLabel(device, curve, Par::Distance, 500);
    connect(distanceLabel, qOverload<double>(&ValueLabel::sigValueChanged),
            this, &LiveValuesPanel::sigDistanceChanged);
    connect(dacOutputLabel, qOverload<double>(&ValueLabel::sigValueChanged),
            this, &LiveValuesPanel::sigOutputChanged);
    rightSpacer = fixedWidthSpacer();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fixedWidthSpacer());
    layout->addWidget(createGroup(tr("Board Temperature"), boardTemperatureLabel));
    layout->addWidget(createGroup(tr("Sensor Temperature"), sensorTemperatureLabel));
    layout->addWidget(createGroup(tr("Distance"), distanceLabel));
    layout->addWidget(createGroup(tr("DAC Output"), dacOutputLabel));
    layout->addWidget(rightSpacer);
}

QVector<ValueLabel*> LiveValuesPanel::labels() const
{
    return {dacOutputLabel, boardTemperatureLabel, sensorTemperatureLabel, distanceLabel};
}

void LiveValuesPanel::setServiceMode(bool on)
{
    rightSpacer->setVisible(on);
}

QGroupBox* LiveValuesPanel::createGroup(const QString& title, ValueLabel* label)
{
    label->setFontPointSize(25);
    label->setAccessibleDescription(title);
    // Room for the widest reading, so that a value never shows cut off.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-888.88 mm")) + 8);
    auto* group = new QGroupBox(title);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(label);
    // A fixed minimum below the label's own would let the window clip the
    // reading.
    group->setMinimumWidth(qMax(170, group->minimumSizeHint().width()));
    return group;
}

void LiveValuesPanel::sltTemperatureChanged(int temperature)
{
    // The unit reports 1000 and above when its sensor readings are invalid.
    const bool valid = temperature < 1000;
    dacOutputLabel->setValid(valid);
    sensorTemperatureLabel->setValid(valid);
    distanceLabel->setValid(valid);
}
