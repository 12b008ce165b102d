#ifndef TABCALIBRATION_H
#define TABCALIBRATION_H

#include "tab.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class SerialPortModel;

class TabCalibration : public Tab
{
    Q_OBJECT

public:
    explicit TabCalibration(Device* device);

    void setServiceMode(bool on);
    void setActive(bool active) override;
    void refresh() override;

private slots:
    void sltConnect();
    void sltTimeout();
    void sltConnectionChanged(bool connected);

private:
    void updateGroups(bool show);
    void setConnected(bool connected);
    void disconnectDevice();

    bool serviceMode = false;
    SerialPortModel* portModel = nullptr;
    QComboBox* portBox = nullptr;
    QPushButton* connectButton = nullptr;
    QGroupBox* connectionGroup = nullptr;
};

#endif
