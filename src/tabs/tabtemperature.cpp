/*
 * Runs two guided calibrations of the unit's temperature sensor and edits its temperature
 * compensation curve in a table. Each calibration is a chain of parameter reads and writes in
 * which each answer starts the next step. One chain writes the temperature the user enters as the
 * norm temperature and stores the sensor's present resistance as the norm resistance. The other
 * takes the present temperature from the user, reads the remaining inputs and writes the cable
 * resistance that cableResistance computes. Each chain has its own command, so the same
 * parameter's answer means a different step in each.
 */
#include "tabs/tabtemperature.h"

#include "commands/cmdpar.h"
#include "controls/notice.h"
#include "controls/temperaturedelegate.h"
#include "controls/valuelabel.h"
#include "link/device.h"
#include "models/temperaturecurvemodel.h"
#include "unit/parameternumbers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

TabTemperature::TabTemperature(Device* device, QWidget* parent)
    : Tab(device, parent)
{
    // Each chain has its own command and answer slot; resistanceCommand only fills the cable
    // resistance label.
    normCommand = new CmdPar(device);
    connect(normCommand, &CmdPar::sigParRead, this, &TabTemperature::sltParNormRead);
    cableCommand = new CmdPar(device);
    connect(cableCommand, &CmdPar::sigParRead, this, &TabTemperature::sltParCurrentRead);
    resistanceCommand = new CmdPar(device);
    connect(resistanceCommand, &CmdPar::sigParRead, this, &TabTemperature::sltParResistanceRead);

    auto* normButton = new QPushButton(tr("Set Norm Resistance"));
    normButton->setObjectName(QStringLiteral("normButton"));
    connect(normButton, &QPushButton::clicked, this, &TabTemperature::sltSetNormResistance);
    auto* cableButton = new QPushButton(tr("Adjust Cable Resistance"));
    cableButton->setObjectName(QStringLiteral("cableButton"));
    connect(cableButton, &QPushButton::clicked, this, &TabTemperature::sltAdjustCableResistance);
    // The sensor resistance label polls by itself. The cable resistance label is plain and changes
    // only when resistanceCommand's answer arrives.
    sensorResistanceLabel = new ValueLabel(device, nullptr, Par::SensorResistance, 1000);
    sensorResistanceLabel->setObjectName(QStringLiteral("sensorResistanceLabel"));
    sensorResistanceLabel->setAccessibleDescription(tr("Sensor resistance"));
    sensorResistanceLabel->setMinimumWidth(80);
    cableResistanceLabel = new QLabel;
    cableResistanceLabel->setObjectName(QStringLiteral("cableResistanceLabel"));
    cableResistanceLabel->setAccessibleDescription(tr("Cable resistance"));
    cableResistanceLabel->setMinimumWidth(80);
    cableResistanceLabel->setAlignment(Qt::AlignCenter);
    cableResistanceLabel->setStyleSheet(QStringLiteral("background-color: midnightblue; color: white"));

    auto* calibrationGroup = new QGroupBox(tr("Temperature Calibration"));
    auto* calibrationRow = new QHBoxLayout(calibrationGroup);
    calibrationRow->addWidget(normButton);
    calibrationRow->addWidget(cableButton);
    calibrationRow->addWidget(new QLabel(tr("Sensor Resistance:")));
    calibrationRow->addWidget(sensorResistanceLabel);
    calibrationRow->addWidget(new QLabel(tr("Cable Resistance:")));
    calibrationRow->addWidget(cableResistanceLabel);
    calibrationRow->addStretch();

    curveModel = new TemperatureCurveModel(device, nullptr);
    curveModel->setParent(this);
    curveView = new QTableView;
    curveView->setObjectName(QStringLiteral("curveView"));
    curveView->setAccessibleName(tr("Temperature compensation curve"));
    curveView->setItemDelegate(new TemperatureDelegate(curveView));
    curveView->setModel(curveModel);

    auto* clearButton = new QPushButton(tr("Clear"));
    clearButton->setObjectName(QStringLiteral("clearButton"));
    connect(clearButton, &QPushButton::clicked, this, &TabTemperature::sltClearCurve);
    auto* reloadButton = new QPushButton(tr("Reload"));
    reloadButton->setObjectName(QStringLiteral("reloadButton"));
    connect(reloadButton, &QPushButton::clicked, this, &TabTemperature::sltLoadCurve);
    auto* saveButton = new QPushButton(tr("Save"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton, &QPushButton::clicked, this, &TabTemperature::sltSaveCurve);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clearButton);
    buttons->addWidget(reloadButton);
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calibrationGroup);
    layout->addWidget(curveView);
    layout->addLayout(buttons);
}

TabTemperature::~TabTemperature() = default;

void TabTemperature::setActive(bool active)
{
    // Only the sensor label polls, so it alone is started and stopped with the page.
    this->active = active;
    sensorResistanceLabel->setActive(active);
    if (active) {
        // Edits not yet saved survive a look at another page.
        if (!curveModel->isModified())
            curveModel->load();
        // The cable resistance is not polled, so its label is brought up to date each time the
        // page is shown.
        resistanceCommand->read(Par::CableResistance);
    }
}

bool TabTemperature::hasUnsavedEdits() const
{
    return curveModel->isModified();
}

bool TabTemperature::cableResistance(int sensorResistance, int normResistance,
                                     int normTemperature, int currentTemperature, int* result)
{
    // qint64 keeps the temperature difference from overflowing int. The quotient solves sensor =
    // norm·k + cable·(1 − k) for cable. Equal temperatures give k = 1 and a division by zero, so
    // the quotient is not finite and the call fails.
    const double k = 1.0 + 0.004 * double(qint64(currentTemperature) - normTemperature);
    const double quotient = (sensorResistance - normResistance * k) / (1.0 - k);
    if (!std::isfinite(quotient))
        return false;
    // Example: norm resistance 1000 at 20 °C and 70 °C now give k = 1.2, and sensor 1100 gives
    // (1100 − 1200) / (1 − 1.2), about 500, cut toward zero. A negative result or one past int's
    // range fails and leaves result unwritten.
    const double truncated = std::trunc(quotient);
    if (truncated < 0.0 || truncated > std::numeric_limits<int>::max())
        return false;
    *result = static_cast<int>(truncated);
    return true;
}

void TabTemperature::sltParResistanceRead(int parameter, int value)
{
    // Answers for other parameters are ignored.
    if (parameter == Par::CableResistance)
        cableResistanceLabel->setText(tr("%1 m\u2126").arg(value));
}

void TabTemperature::sltSetNormResistance()
{
    // normStep tells this chain's two NormTemperature answers apart: 0 for the first read, which
    // asks the user, and 1 once the entered value has been written.
    normStep = 0;
    normCommand->read(Par::NormTemperature);
}

void TabTemperature::sltParNormRead(int parameter, int value)
{
    switch (parameter) {
    case Par::NormTemperature:
        if (normStep == 0) {
            askTemperature(tr("Norm Temperature"), tr("Please insert norm temperature in °C"), value,
                           &TabTemperature::sltNormTemperatureEntered);
        } else {
            // This is the answer that follows the write of the entered temperature, so the chain
            // moves on to the sensor's resistance.
            normCommand->read(Par::SensorResistance);
        }
        break;
    case Par::SensorResistance:
        // The sensor's resistance at the norm temperature becomes the norm.
        normCommand->write(Par::NormResistance, value);
        break;
    case Par::NormResistance:
        // The norm write was answered, so the cable resistance label is read again along with the
        // success note.
        resistanceCommand->read(Par::CableResistance);
        Notice::show(this, QMessageBox::Information, tr("Success"),
                     tr("Successfully set the sensor's norm resistance."));
        break;
    default:
        break;
    }
}

void TabTemperature::sltNormTemperatureEntered(int temperature)
{
    // Stores and writes the entered norm temperature, and raises normStep so that its answer is
    // taken as the next step.
    normTemperature = temperature;
    normCommand->write(Par::NormTemperature, normTemperature);
    normStep = 1;
}

void TabTemperature::sltCurrentTemperatureEntered(int temperature)
{
    currentTemperature = temperature;
    // The entered temperature is kept for cableResistance; the reads that follow collect its other
    // inputs, one per answer.
    cableCommand->read(Par::NormResistance);
}

// The question is asked without a nested event loop: the answer that asks it
// is still being dispatched, and the link must go on serving the live values
// while the user types.
void TabTemperature::askTemperature(const QString& title, const QString& label, int value,
                                    void (TabTemperature::*answered)(int))
{
    auto* dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setInputMode(QInputDialog::IntInput);
    // Entries are limited to -100 to 200 °C and start at the value the unit reported.
    dialog->setIntRange(-100, 200);
    dialog->setIntStep(1);
    dialog->setIntValue(value);
    // intValueSelected is sent only when the dialog is accepted, so a cancel ends the chain with
    // nothing written.
    connect(dialog, &QInputDialog::intValueSelected, this, answered);
    Notice::closeWhenLinkDrops(dialog, device);
    dialog->open();
}

void TabTemperature::sltAdjustCableResistance()
{
    // Starts the cable chain with the unit's sensor temperature, which the dialog then offers as
    // the present temperature.
    cableCommand->read(Par::SensorTemperature);
}

void TabTemperature::sltParCurrentRead(int parameter, int value)
{
    switch (parameter) {
    case Par::SensorTemperature:
        askTemperature(tr("Current Temperature"), tr("Please insert current temperature in °C"), value,
                       &TabTemperature::sltCurrentTemperatureEntered);
        break;
    case Par::NormResistance:
        // Each read fills one input and asks for the next: norm resistance, then norm temperature,
        // then sensor resistance.
        normResistance = value;
        cableCommand->read(Par::NormTemperature);
        break;
    case Par::NormTemperature:
        normTemperature = value;
        cableCommand->read(Par::SensorResistance);
        break;
    case Par::SensorResistance: {
        sensorResistance = value;
        int cable = 0;
        // All four inputs are set by now: the present temperature from the user, the others from
        // this chain's reads.
        if (cableResistance(sensorResistance, normResistance, normTemperature,
                            currentTemperature, &cable)) {
            cableCommand->write(Par::CableResistance, cable);
        } else {
            Notice::show(this, QMessageBox::Critical, tr("Error"),
                         tr("Failed to copmute correct cable resistance.\n"
                            "Resistance can't be negative."));
        }
        break;
    }
    case Par::CableResistance:
        // The cable write was answered; the label is refreshed through resistanceCommand, the only
        // answer slot that sets it.
        resistanceCommand->read(Par::CableResistance);
        Notice::show(this, QMessageBox::Information, tr("Success"),
                     tr("Successfully set the sensor's' cable resistance."));
        break;
    default:
        break;
    }
}

void TabTemperature::sltSaveCurve()
{
    curveModel->save();
}

void TabTemperature::sltLoadCurve()
{
    // Without edits the curve is read again at once; with edits the user must agree to lose them
    // first.
    if (!curveModel->isModified()) {
        curveModel->load();
        return;
    }
    confirmOnLink(tr("Reload"), tr("Discard the changes in the table and read the unit's curve again?"),
                  tr("Discard Changes"), [this] { curveModel->load(); });
}

// Clearing takes the unit's calibrated curve with it: ask, and keep it.
void TabTemperature::sltClearCurve()
{
    confirmOnLink(tr("Clear"),
                  tr("Clear the unit's temperature compensation curve? The curve is kept as a snapshot first, "
                     "which the configuration history can restore."),
                  tr("Clear Curve"), [this] {
                      // Snapshot first, then clear: if the snapshot cannot be taken, the curve is
                      // not cleared.
                      afterSnapshot(SnapshotStore::Reason::TemperatureCurveClear, [this] { curveModel->clear(); });
                  });
}
