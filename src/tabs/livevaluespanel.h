#ifndef LIVEVALUESPANEL_H
#define LIVEVALUESPANEL_H

#include <QVector>
#include <QWidget>

class Curve;
class Device;
class QGroupBox;
class ValueLabel;

// The temperatures, the distance and the DAC output in large digits, polled
// while the page is active.
class LiveValuesPanel : public QWidget
{
    Q_OBJECT

public:
    LiveValuesPanel(Device* device, Curve* curve, QWidget* parent = nullptr);

    QVector<ValueLabel*> labels() const;
    // Service mode keeps room on the right for the plot's wider scale.
    void setServiceMode(bool on);

signals:
    // Only readings that the unit calls valid.
    void sigDistanceChanged(double distance);
    void sigOutputChanged(double output);
    // The sensor temperature says that the distance and output readings
    // are invalid from now on.
    void sigReadingsInvalid();

private:
    void sltTemperatureChanged(int temperature);
    QGroupBox* createGroup(const QString& title, ValueLabel* label);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The largest font in which the widest reading fits the label.
    void fitFont(ValueLabel* label);

    ValueLabel* boardTemperatureLabel = nullptr;
    ValueLabel* sensorTemperatureLabel = nullptr;
    ValueLabel* distanceLabel = nullptr;
    ValueLabel* dacOutputLabel = nullptr;
    QWidget* rightSpacer = nullptr;
    bool readingsValid = true;
};

#endif
