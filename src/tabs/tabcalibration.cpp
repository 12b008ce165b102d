#include "tabcalibration.h"

#include "device.h"
#include "serialportmodel.h"
#include "settingskeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

TabCalibration::TabCalibration(Device* device)
    : Tab(device)
{
    QSettings settings;

    connect(device, &Device::sigTimeout, this, &TabCalibration::sltTimeout);
    connect(device, &Device::sigConnectionChanged, this, &TabCalibration::sltConnectionChanged);

    portModel = new SerialPortModel(this);
    portModel->refresh();
    portBox = new QComboBox;
    portBox->setObjectName(QStringLiteral("portBox"));
    portBox->setModel(portModel);
    const QString lastPort = settings.value(SettingsKeys::port, QString()).toString();
    for (int row = 0; row < portModel->rowCount(); ++row) {
        if (portModel->portName(row) == lastPort) {
            portBox->setCurrentIndex(row);
            break;
        }
    }

    connectButton = new QPushButton(tr("Connect"));
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connect(connectButton, &QPushButton::clicked, this, &TabCalibration::sltConnect);

    connectionGroup = new QGroupBox(tr("Connection"));
    connectionGroup->setObjectName(QStringLiteral("connectionGroup"));
    connectionGroup->setFixedWidth(280);
    auto* connectionLayout = new QGridLayout(connectionGroup);
    connectionLayout->addWidget(new QLabel(tr("Port")), 0, 0, Qt::AlignRight);
    connectionLayout->addWidget(portBox, 0, 1);
    connectionLayout->addWidget(connectButton, 0, 2);

    auto* topRow = new QHBoxLayout;
    topRow->addWidget(connectionGroup);
    topRow->addStretch();

    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->addLayout(topRow);
    pageLayout->addStretch();

    setServiceMode(false);
    setConnected(false);
    updateGroups(false);
}

void TabCalibration::setServiceMode(bool on)
{
    serviceMode = on;
    updateGroups(true);
}

void TabCalibration::setActive(bool active)
{
    Tab::setActive(active);
}

void TabCalibration::refresh()
{
}

void TabCalibration::updateGroups(bool)
{
}

void TabCalibration::sltConnect()
{
    if (device->isOpen()) {
        disconnectDevice();
        return;
    }

    // With no row chosen there is nothing to open: fail like a failed open.
    const QString location = portModel->portLocation(portBox->currentIndex());
    const bool opened = !location.isEmpty() && device->open(location);

    QSettings settings;
    settings.setValue(SettingsKeys::port, portBox->currentText());

    if (opened) {
        connectButton->setText(tr("Disconnect"));
        setConnected(true);
    }
}

void TabCalibration::sltTimeout()
{
    disconnectDevice();
    QMessageBox::critical(this, tr("Error"), tr("Device communication timed out."));
}

void TabCalibration::sltConnectionChanged(bool connected)
{
    setConnected(connected);
}

void TabCalibration::disconnectDevice()
{
    device->close();
    connectButton->setText(tr("Connect"));
    setConnected(false);
    updateGroups(false);
}

void TabCalibration::setConnected(bool connected)
{
    setActive(connected);
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->setEnabled(connected);
    connectionGroup->setEnabled(true);
    const auto groupWidgets = connectionGroup->findChildren<QWidget*>();
    for (QWidget* widget : groupWidgets)
        widget->setEnabled(true);
    portBox->setEnabled(!connected);
}
