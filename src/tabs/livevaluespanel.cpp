/*
 * Shows four polled readings in large digits, each in its own group box. The sensor temperature
 * decides whether the distance and DAC readings are valid: it marks their labels, and only while
 * readings are valid are distance and output changes passed on as signals. Each label's font is
 * resized to the largest size at which the widest reading still fits, redone on every resize
 * through an event filter. A spacer on the right is shown only in service mode.
 */
#include "tabs/livevaluespanel.h"

#include "controls/valuelabel.h"
#include "unit/parameternumbers.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>

namespace {

// The widest reading a unit gives, and the sizes its font may take: the
// largest that fits, so that a small screen shows the readings whole.
const QString widestReading = QStringLiteral("-1000.00 mm");
// Font sizes are in points; fitFont() searches from the largest down to the smallest.
constexpr int largestPointSize = 25;
constexpr int smallestPointSize = 12;

// Spacers are 43 pixels wide; the left one is always shown, the right one only in service mode.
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
    // qOverload<int> selects the integer form of the signal, which sltTemperatureChanged needs for
    // its threshold test.
    connect(sensorTemperatureLabel, qOverload<int>(&ValueLabel::sigValueChanged),
            this, &LiveValuesPanel::sltTemperatureChanged);
    dacOutputLabel = new ValueLabel(device, curve, Par::DacOutput, 500);
    distanceLabel = new ValueLabel(device, curve, Par::Distance, 500);
    // Changes arriving while readingsValid is false are dropped, not queued.
    connect(distanceLabel, qOverload<double>(&ValueLabel::sigValueChanged), this, [this](double distance) {
        if (readingsValid)
            emit sigDistanceChanged(distance);
    });
    connect(dacOutputLabel, qOverload<double>(&ValueLabel::sigValueChanged), this, [this](double output) {
        if (readingsValid)
            emit sigOutputChanged(output);
    });
    // Kept as a member so that setServiceMode() can show or hide it.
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
    // Set to the smallest size first so that fontMetrics() measures the widest reading at 12
    // points; the label's minimum width is that width plus 8, and the font is then set to 25
    // points.
    label->setFontPointSize(smallestPointSize);
    label->setAccessibleDescription(title);
    // Room for the widest reading at the smallest size; fitFont() takes
    // the largest size that the width allows.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widestReading) + 8);
    label->setFontPointSize(largestPointSize);
    // The panel watches the label's events so that fitFont() can run on each resize.
    label->installEventFilter(this);
    auto* group = new QGroupBox(title);
    group->setMinimumWidth(170);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(label);
    return group;
}

bool LiveValuesPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (auto* label = qobject_cast<ValueLabel*>(watched))
            fitFont(label);
    }
    // The base filter is returned, so the resize still reaches the label.
    return QWidget::eventFilter(watched, event);
}

void LiveValuesPanel::fitFont(ValueLabel* label)
{
    // The 8 pixels match the margin added to the minimum width in createGroup().
    const int room = label->contentsRect().width() - 8;
    QFont font = label->font();
    int size = largestPointSize;
    // Counts down from 25 and stops at the first size that fits; if none from 25 to 13 fits, the
    // loop ends at 12 without measuring it. With room 150 and the reading 148 pixels wide at 20
    // points, the size is 20.
    for (; size > smallestPointSize; --size) {
        font.setPointSize(size);
        if (QFontMetrics(font).horizontalAdvance(widestReading) <= room)
            break;
    }
    // Sets the font only when the size changes, so a resize that keeps the size does nothing.
    if (label->font().pointSize() != size)
        label->setFontPointSize(size);
}

void LiveValuesPanel::sltTemperatureChanged(int temperature)
{
    // The unit reports 1000 and above when its sensor readings are invalid.
    const bool valid = temperature < 1000;
    dacOutputLabel->setValid(valid);
    sensorTemperatureLabel->setValid(valid);
    distanceLabel->setValid(valid);
    // True only on a change from valid to invalid, so sigReadingsInvalid fires once per loss, not
    // on each invalid reading.
    const bool lost = readingsValid && !valid;
    readingsValid = valid;
    if (lost)
        emit sigReadingsInvalid();
}
