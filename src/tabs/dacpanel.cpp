/*
 * Shows the DAC's output and offset as two parameter boxes, with a command that switches the
 * unit's DAC test mode. An event filter on both boxes turns test mode on when the focus enters
 * either box and off once neither has it. When the unit reads back test mode as 1, the output box
 * commits its value. refresh reloads both boxes from the unit.
 */
#include "tabs/dacpanel.h"

#include "commands/cmdpar.h"
#include "controls/parspinbox.h"
#include "unit/parameternumbers.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

DacPanel::DacPanel(Device* device, QWidget* parent)
    : QGroupBox(tr("DAC Adjustment"), parent)
{
    setObjectName(QStringLiteral("dacGroup"));
    outputBox = new ParSpinBox(device, Par::DacOutput, -1, nullptr, true);
    outputBox->setObjectName(QStringLiteral("parameter%1Box").arg(Par::DacOutput));
    outputBox->setAccessibleName(tr("DAC output"));
    // The output is not read from the unit: the box starts at 10.0, set silently, and that is the
    // value test mode first takes.
    outputBox->setLoadValue(false);
    outputBox->setValueSilent(10.0);
    // Focus changes of both boxes reach eventFilter below.
    outputBox->installEventFilter(this);
    offsetBox = new ParSpinBox(device, Par::DacOffset, -1, nullptr, true);
    offsetBox->setObjectName(QStringLiteral("parameter%1Box").arg(Par::DacOffset));
    offsetBox->setAccessibleName(tr("DAC offset"));
    offsetBox->installEventFilter(this);
    testModeCommand = new CmdPar(device);
    connect(testModeCommand, &CmdPar::sigParRead, this, &DacPanel::sltTestModeSet);

    auto* layout = new QGridLayout(this);
    auto* outputLabel = new QLabel(tr("Output"));
    outputLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(outputLabel, 0, 0);
    layout->addWidget(outputBox, 0, 1);
    layout->addItem(new QSpacerItem(150, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 2);
    auto* offsetLabel = new QLabel(tr("Offset"));
    offsetLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(offsetLabel, 1, 0);
    layout->addWidget(offsetBox, 1, 1);
}

void DacPanel::refresh()
{
    offsetBox->sltLoad();
    outputBox->sltLoad();
}

bool DacPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The unit drives the DAC from the box's value only in test mode.
        if (offsetBox->hasFocus() || outputBox->hasFocus()) {
            // The flag limits writes to changes of state, so a focus event while the mode is
            // already as wanted writes nothing.
            if (!testMode) {
                testModeCommand->write(Par::DacTest, 1);
                testMode = true;
            }
        } else if (testMode) {
            testModeCommand->write(Par::DacTest, 0);
            testMode = false;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// Once the unit is in test mode it takes the output the box shows.
void DacPanel::sltTestModeSet(int, int value)
{
    // Reading 0 after leaving test mode commits nothing.
    if (value == 1)
        outputBox->sltCommit();
}
