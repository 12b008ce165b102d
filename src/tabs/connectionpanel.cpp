#include "tabs/connectionpanel.h"

#include "controls/notice.h"
#include "controls/portcombobox.h"
#include "link/device.h"
#include "link/portaddress.h"
#include "link/settingskeys.h"
#include "models/serialportmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>
#include <QTimer>

namespace {
// Device server addresses that opened, the newest first (QStringList).
const QLatin1String recentAddressesKey("ulvaris/recentAddresses");
}

ConnectionPanel::ConnectionPanel(Device* device, QWidget* parent)
    : QGroupBox(tr("Connection"), parent)
    , device(device)
{
    setObjectName(QStringLiteral("connectionGroup"));
    connect(device, &Device::sigTimeout, this, &ConnectionPanel::sltTimeout);
    connect(device, &Device::sigConnectionLost, this, &ConnectionPanel::sltConnectionLost);
    connect(device, &Device::sigConnectionChanged, this, &ConnectionPanel::setConnected);
    connect(device, &Device::sigConnectionChanged, this, &ConnectionPanel::sltConnectionChanged);

    portModel = new SerialPortModel(this);
    portModel->refresh();
    addresses = QSettings().value(recentAddressesKey).toStringList().mid(0, maxAddresses);
    // An editable box shows its rows' edit text, which the port model,
    // made for lists, does not give: the box lists names of its own.
    listModel = new QStringListModel(this);
    updateList();
    portBox = new PortComboBox;
    portBox->setObjectName(QStringLiteral("portBox"));
    connect(portBox, &PortComboBox::sigAboutToShowPopup, this, &ConnectionPanel::sltRefreshPorts);
    connect(portBox, qOverload<int>(&QComboBox::activated), this,
            [this] { preferredPort = portBox->currentText(); });
    // Adapters come and go while nothing is connected.
    portTimer = new QTimer(this);
    portTimer->setInterval(2000);
    connect(portTimer, &QTimer::timeout, this, &ConnectionPanel::sltRefreshPorts);
    // A port may be pulled and plugged in again between two refreshes of the
    // list: after a loss the port's own path is looked at more often.
    lostPortTimer = new QTimer(this);
    lostPortTimer->setInterval(150);
    connect(lostPortTimer, &QTimer::timeout, this, &ConnectionPanel::sltWatchLostPort);
    portBox->setAccessibleName(tr("Serial port"));
    portBox->setModel(listModel);
    portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Room for "/dev/ttyUSB10", so that neighbouring ports can be told apart;
    // a longer path is in the tooltip.
    portBox->setMinimumContentsLength(13);
    connect(portBox, &QComboBox::currentTextChanged, portBox, &QComboBox::setToolTip);
    const QString lastPort = QSettings().value(SettingsKeys::port, QString()).toString();
    preferredPort = lastPort;
    const int lastRow = rowOf(lastPort);
    if (lastRow >= 0)
        portBox->setCurrentIndex(lastRow);

    connectButton = new QPushButton(tr("Connect"));
    connectButton->setObjectName(QStringLiteral("connectButton"));
    connect(connectButton, &QPushButton::clicked, this, &ConnectionPanel::sltConnect);

    auto* layout = new QGridLayout(this);
    auto* portLabel = new QLabel(tr("Port"));
    portLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(portLabel, 0, 0);
    layout->addWidget(portBox, 0, 1);
    layout->addWidget(connectButton, 0, 2);
    // Wider than 280 pixels where the texts need it, for both of the
    // button's texts.
    const int buttonWidth = qMax(connectButton->sizeHint().width(),
                                 connectButton->fontMetrics().horizontalAdvance(tr("Disconnect")) + 24);
    connectButton->setMinimumWidth(buttonWidth);
    setFixedWidth(qMax(280, sizeHint().width()));
    setConnected(false);
}

void ConnectionPanel::sltConnect()
{
    if (device->isOpen()) {
        disconnectDevice();
        return;
    }

    // With nothing chosen there is nothing to open: fail like a failed open.
    const QString location = chosenPort();
    const bool opened = !location.isEmpty() && device->open(location);
    const PortAddress address = PortAddress::parse(location);

    QSettings settings;
    settings.setValue(SettingsKeys::port, portBox->currentText().trimmed());
    preferredPort = portBox->currentText().trimmed();

    // A serial port that does not open says nothing new, the one picked is
    // plainly wrong; why a device server did not take the connection
    // (refused, the line not set, nobody there) cannot be seen otherwise.
    if (!opened && address.isNetwork()) {
        Notice::show(this, QMessageBox::Critical, tr("Error"),
                     tr("Cannot connect to %1.").arg(location) + QLatin1Char('\n') + device->errorString());
    }
    if (opened) {
        if (address.isNetwork())
            rememberAddress(location);
        forgetLostPort();
        connectButton->setText(tr("Disconnect"));
        setConnected(true);
        emit sigConnected();
    }
}

void ConnectionPanel::sltRefreshPorts()
{
    if (device->isOpen())
        return;
    const QString shown = portBox->currentText();
    const int shownRow = portBox->currentIndex();
    const bool typed = !shown.isEmpty() && (shownRow < 0 || portBox->itemText(shownRow) != shown);
    if (portModel->refresh()) {
        updateList();
        // The port the user chose stays chosen, and comes back into the box
        // with its adapter; what is being typed stays as it is.
        int row = rowOf(preferredPort);
        if (row < 0)
            row = rowOf(shown);
        if (row >= 0 && !typed)
            portBox->setCurrentIndex(row);
        if (typed)
            portBox->setEditText(shown);
    }
    offerLostPort();
}

// The lost port's path leads to a node again, and another than the link had:
// the adapter was plugged in again, however short it was out. The list may
// not show it yet; then the next look offers it.
void ConnectionPanel::sltWatchLostPort()
{
    if (lostPort.isEmpty()) {
        lostPortTimer->stop();
        return;
    }
    const QString now = SerialPortModel::plugging(lostLocation);
    if (now.isEmpty()) {
        lostPortGone = true;
        return;
    }
    if (now == openedPlugging && !lostPortGone)
        return;
    lostPortGone = true;
    sltRefreshPorts();
}

// A port lost with the link that has gone and come back. Where ports have no
// path to look at, the list alone tells.
void ConnectionPanel::offerLostPort()
{
    if (lostPort.isEmpty())
        return;
    const int row = portModel->rowOf(lostPort);
    if (row < 0) {
        lostPortGone = true;
        return;
    }
    if (!lostPortGone)
        return;
    const QString port = lostPort;
    const auto reconnect = [this, port] {
        const int current = portModel->rowOf(port);
        if (device->isOpen() || current < 0)
            return;
        portBox->setCurrentIndex(current);
        sltConnect();
    };
    // A node that has just come may not open yet (its permissions are still
    // being set, a modem manager probes it): the watch tries again for a
    // while, and then asks, so that a failed reconnection is never silent.
    if (QSettings().value(SettingsKeys::autoReconnect, false).toBool() && reconnectTries < maxReconnectTries) {
        ++reconnectTries;
        reconnect();
        if (device->isOpen() && lostNotice)
            lostNotice->close();
        return;
    }
    forgetLostPort();
    // The question replaces the news of the loss; so does the link itself.
    if (lostNotice)
        lostNotice->close();
    Notice::confirm(this, tr("Connection"), tr("%1 is back. Connect to it again?").arg(port), tr("Connect"),
                    reconnect);
}

void ConnectionPanel::sltTimeout()
{
    disconnectDevice();
    Notice::show(this, QMessageBox::Critical, tr("Error"), tr("Device communication timed out."));
}

void ConnectionPanel::sltConnectionLost()
{
    lostPort = portBox->currentText();
    lostLocation = openedLocation;
    lostPortGone = false;
    reconnectTries = 0;
    disconnectDevice();
    // A device server is not in the list of ports, so it is never offered
    // again when it comes back.
    lostNotice = Notice::show(
        this, QMessageBox::Critical, tr("Error"),
        PortAddress::parse(openedLocation).isNetwork()
            ? tr("The connection to %1 was lost. Check the device server and the network, and connect again.")
                  .arg(portBox->currentText())
            : tr("The connection to %1 was lost. Check the cable and connect again.").arg(portBox->currentText()));
    if (!openedPlugging.isEmpty()) {
        lostPortTimer->start();
        sltWatchLostPort();
    }
}

void ConnectionPanel::forgetLostPort()
{
    lostPort.clear();
    lostLocation.clear();
    lostPortTimer->stop();
}

// What the link opened, to tell it from the port plugged in after a loss.
void ConnectionPanel::sltConnectionChanged(bool connected)
{
    if (!connected)
        return;
    forgetLostPort();
    openedLocation = device->portName();
    openedPlugging = SerialPortModel::plugging(openedLocation);
}

void ConnectionPanel::disconnectDevice()
{
    device->close();
    connectButton->setText(tr("Connect"));
    setConnected(false);
    emit sigDisconnected();
}

QString ConnectionPanel::chosenPort() const
{
    const int row = portBox->currentIndex();
    const QString text = portBox->currentText();
    // A listed port as it is listed; anything typed over it as typed.
    if (row >= 0 && row < portModel->rowCount() && portBox->itemText(row) == text)
        return portModel->portLocation(row);
    return text.trimmed();
}

int ConnectionPanel::rowOf(const QString& port) const
{
    const int row = portModel->rowOf(port);
    if (row >= 0 || port.isEmpty())
        return row;
    const int address = addresses.indexOf(port);
    return address < 0 ? -1 : portModel->rowCount() + address;
}

void ConnectionPanel::rememberAddress(const QString& address)
{
    QStringList newest = addresses;
    newest.removeAll(address);
    newest.prepend(address);
    newest = newest.mid(0, maxAddresses);
    QSettings().setValue(recentAddressesKey, newest);
    if (newest == addresses)
        return;
    addresses = newest;
    // The box is disabled while connected; it goes on showing the address.
    const QString shown = portBox->currentText();
    updateList();
    const int row = rowOf(shown);
    if (row >= 0)
        portBox->setCurrentIndex(row);
}

void ConnectionPanel::updateList()
{
    QStringList names;
    for (int row = 0; row < portModel->rowCount(); ++row)
        names.append(portModel->data(portModel->index(row), Qt::DisplayRole).toString());
    listModel->setStringList(names + addresses);
}

void ConnectionPanel::setConnected(bool connected)
{
    portBox->setEnabled(!connected);
    if (connected)
        portTimer->stop();
    else
        portTimer->start();
}
