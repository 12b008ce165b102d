/*
 * Lays out the oscillator offset box beside a label showing the oscillator voltage, Uosc, in one
 * grid row. refresh() loads only the offset; the voltage label is handed to the caller through
 * voltageLabel() to poll.
 */
#include "tabs/oscillatorpanel.h"

#include "controls/parspinbox.h"
#include "controls/valuelabel.h"
#include "unit/parameternumbers.h"

#include <QGridLayout>
#include <QLabel>

OscillatorPanel::OscillatorPanel(Device* device, Curve* curve, QWidget* parent)
    : QGroupBox(tr("Oscillator Adjustment"), parent)
{
    setObjectName(QStringLiteral("oscillatorGroup"));
    // Source -1 and no curve: the offset is shown as the unit's own value.
    offsetBox = new ParSpinBox(device, Par::OscillatorOffset, -1, nullptr, true);
    offsetBox->setObjectName(QStringLiteral("parameter%1Box").arg(Par::OscillatorOffset));
    offsetBox->setAccessibleName(tr("Oscillator offset"));
    oscillatorVoltageLabel = new ValueLabel(device, curve, Par::Uosc, 1000);
    oscillatorVoltageLabel->setObjectName(QStringLiteral("oscillatorVoltageLabel"));
    // The label's reading is its accessible name; this says what it is.
    oscillatorVoltageLabel->setAccessibleDescription(tr("Oscillator voltage"));

    auto* layout = new QGridLayout(this);
    auto* offsetLabel = new QLabel(tr("Offset"));
    offsetLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(offsetLabel, 0, 0);
    layout->addWidget(offsetBox, 0, 1);
    auto* voltageName = new QLabel(tr("Uosc"));
    voltageName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(voltageName, 0, 2);
    layout->addWidget(oscillatorVoltageLabel, 0, 3);
    // Both value columns keep at least 69 pixels so that the row keeps its layout as the readings
    // change.
    layout->setColumnMinimumWidth(2, 69);
    layout->setColumnMinimumWidth(3, 69);
}

void OscillatorPanel::refresh()
{
    offsetBox->sltLoad();
}
