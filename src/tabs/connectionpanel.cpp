#include "tabs/connectionpanel.h"

#include "controls/notice.h"
#include "controls/portcombobox.h"
#include "link/device.h"
#include "link/portaddress.h"
#include "link/settingskeys.h"
#include "models/portadapter.h"
#include "models/portlistmodel.h"
#include "models/serialportmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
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
    listModel = new PortListModel(this);
    updateList();
    portBox = new PortComboBox;
    portBox->setObjectName(QStringLiteral("portBox"));
    connect(portBox, &PortComboBox::sigAboutToShowPopup, this, &ConnectionPanel::sltRefreshPorts);
    connect(portBox, qOverload<int>(&QComboBox::activated), this,
            [this](int row) { setPreferred(nameOf(row), portModel->serialNumber(row)); });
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
    // Room for a device server's address such as rfc2217://192.168.100.200:4001
    // and for "/dev/ttyUSB10 (gone)"; a longer path shows its end, where
    // paths by id differ, and is whole in the tooltip and the list.
    portBox->setMinimumContentsLength(22);
    connect(portBox, &QComboBox::currentTextChanged, portBox, &QComboBox::setToolTip);
    // The adapter used last is chosen again, also when it came back under
    // another name; that name is then the one preferred.
    const QSettings settings;
    setPreferred(settings.value(SettingsKeys::port, QString()).toString(),
                 settings.value(SettingsKeys::portSerialNumber, QString()).toString());
    const int lastRow = preferredRow();
    if (lastRow >= 0) {
        portBox->setCurrentIndex(lastRow);
        if (lastRow < portModel->rowCount())
            preferredPort = portModel->portName(lastRow);
    }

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
    // The button gives up an opening under way as it ends a link.
    if (device->isOpen() || device->isOpening()) {
        disconnectDevice();
        return;
    }

    // With nothing chosen there is nothing to open: fail like a failed open.
    const QString location = chosenPort();
    const bool opened = !location.isEmpty() && device->open(location);

    // With the adapter's serial number, the port is found again when the
    // adapter comes back under another name.
    const int row = portBox->currentIndex();
    const bool listed = row >= 0 && row < portModel->rowCount() && portBox->itemText(row) == portBox->currentText();
    setPreferred(shownName(), listed ? portModel->serialNumber(row) : QString());
    QSettings settings;
    settings.setValue(SettingsKeys::port, preferredPort);
    if (preferredSerial.isEmpty())
        settings.remove(SettingsKeys::portSerialNumber);
    else
        settings.setValue(SettingsKeys::portSerialNumber, preferredSerial);

    if (!opened) {
        failConnect(location);
        return;
    }
    // A device server answers later, or never: the window goes on, and the
    // button gives it up.
    if (device->isOpening()) {
        connectingLocation = location;
        connectButton->setText(tr("Connecting..."));
        portBox->setEnabled(false);
        portTimer->stop();
        return;
    }
    succeedConnect(location);
}

void ConnectionPanel::succeedConnect(const QString& location)
{
    if (PortAddress::parse(location).isNetwork())
        rememberAddress(location);
    forgetLostPort();
    connectButton->setText(tr("Disconnect"));
    setConnected(true);
    emit sigConnected();
}

// A serial port that does not open says nothing new, the one picked is
// plainly wrong; why a device server did not take the connection (refused,
// the line not set, nobody there) cannot be seen otherwise.
void ConnectionPanel::failConnect(const QString& location)
{
    connectButton->setText(tr("Connect"));
    setConnected(false);
    if (PortAddress::parse(location).isNetwork()) {
        Notice::show(this, QMessageBox::Critical, tr("Error"),
                     tr("Cannot connect to %1.").arg(location) + QLatin1Char('\n') + device->errorString());
    } else if (!location.isEmpty()) {
        // No box for it, but the reason where it can be read: a port held by
        // another program is not one that lacks a permission.
        emit sigStatusMessage(device->errorString());
    }
}

void ConnectionPanel::sltRefreshPorts()
{
    if (device->isOpen())
        return;
    if (portModel->refresh())
        relist();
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
    // A device server that never opened is no link that was lost.
    if (!connectingLocation.isEmpty()) {
        const QString location = connectingLocation;
        connectingLocation.clear();
        failConnect(location);
        return;
    }
    lostPort = shownName();
    lostLocation = openedLocation;
    lostPortGone = false;
    lostPortListed = portModel->rowOf(lostPort) >= 0;
    reconnectTries = 0;
    disconnectDevice();
    // A device server is not in the list of ports, so it is never offered
    // again when it comes back.
    lostNotice = Notice::show(
        this, QMessageBox::Critical, tr("Error"),
        PortAddress::parse(openedLocation).isNetwork()
            ? tr("The connection to %1 was lost. Check the device server and the network, and connect again.")
                  .arg(lostPort)
            : tr("The connection to %1 was lost. Check the cable and connect again.").arg(lostPort));
    if (!openedPlugging.isEmpty()) {
        lostPortTimer->start();
        sltWatchLostPort();
    }
}

void ConnectionPanel::forgetLostPort()
{
    lostPort.clear();
    lostLocation.clear();
    lostPortListed = false;
    lostPortTimer->stop();
    if (!goneName.isEmpty())
        relist();
}

// What the link opened, to tell it from the port plugged in after a loss.
void ConnectionPanel::sltConnectionChanged(bool connected)
{
    if (!connected)
        return;
    if (!connectingLocation.isEmpty()) {
        const QString location = connectingLocation;
        connectingLocation.clear();
        succeedConnect(location);
    }
    forgetLostPort();
    // A port given by a bare name or a relative path is watched by its path.
    const PortAddress opened = PortAddress::parse(device->portName());
    openedLocation = opened.isNetwork() ? opened.text() : opened.devicePath();
    openedPlugging = SerialPortModel::plugging(openedLocation);
}

void ConnectionPanel::disconnectDevice()
{
    connectingLocation.clear();
    device->close();
    connectButton->setText(tr("Connect"));
    setConnected(false);
    emit sigDisconnected();
}

QString ConnectionPanel::chosenPort() const
{
    const int row = portBox->currentIndex();
    // A listed port as it is listed, a gone one where it was; anything
    // typed over it as typed.
    if (row >= 0 && portBox->itemText(row) == portBox->currentText()) {
        if (row < portModel->rowCount())
            return portModel->portLocation(row);
        if (row == portModel->rowCount() && !goneName.isEmpty())
            return lostLocation;
    }
    return shownName();
}

QString ConnectionPanel::shownName() const
{
    const int row = portBox->currentIndex();
    const QString text = portBox->currentText();
    if (row >= 0 && portBox->itemText(row) == text)
        return nameOf(row);
    return text.trimmed();
}

int ConnectionPanel::rowOf(const QString& port) const
{
    const int row = portModel->rowOf(port);
    if (row >= 0 || port.isEmpty())
        return row;
    if (port == goneName)
        return portModel->rowCount();
    const int address = addresses.indexOf(port);
    return address < 0 ? -1 : portModel->rowCount() + goneRows() + address;
}

QString ConnectionPanel::nameOf(int row) const
{
    const int ports = portModel->rowCount();
    if (row < 0)
        return QString();
    if (row < ports)
        return portModel->portName(row);
    if (row < ports + goneRows())
        return goneName;
    return addresses.value(row - ports - goneRows());
}

void ConnectionPanel::setPreferred(const QString& port, const QString& serialNumber)
{
    preferredPort = port;
    preferredSerial = serialNumber;
}

int ConnectionPanel::preferredRow() const
{
    const int adapter = PortAdapter::findRemembered(portModel->adapters(), preferredPort, preferredSerial);
    return adapter >= 0 ? adapter : rowOf(preferredPort);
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
    relist();
}

void ConnectionPanel::updateList()
{
    QStringList names;
    QStringList descriptions;
    for (int row = 0; row < portModel->rowCount(); ++row) {
        names.append(portModel->data(portModel->index(row), Qt::DisplayRole).toString());
        descriptions.append(portModel->description(row));
    }
    // Another port in its place would be connected by the next Connect, and
    // time out: the lost port stays, marked, until it is back.
    goneName = lostPortListed && portModel->rowOf(lostPort) < 0 ? lostPort : QString();
    if (!goneName.isEmpty())
        names.append(tr("%1 (gone)").arg(goneName));
    listModel->setPorts(names + addresses, descriptions);
}

// The port the user chose last stays chosen, else the one shown: a port that
// has gone from the list is shown by its name rather than replaced by
// another. What is being typed stays as it is.
void ConnectionPanel::relist()
{
    const QString shown = portBox->currentText();
    const int shownRow = portBox->currentIndex();
    const bool listed = shownRow >= 0 && portBox->itemText(shownRow) == shown;
    const QString shownPort = listed ? nameOf(shownRow) : shown.trimmed();
    const bool typed = !listed && !shownPort.isEmpty() && shownPort != preferredPort;
    updateList();
    if (typed) {
        portBox->setEditText(shown);
        return;
    }
    int row = preferredRow();
    if (row < 0)
        row = rowOf(shownPort);
    if (row >= 0)
        portBox->setCurrentIndex(row);
    else if (!shownPort.isEmpty())
        portBox->setEditText(shownPort);
}

void ConnectionPanel::setConnected(bool connected)
{
    portBox->setEnabled(!connected);
    if (connected)
        portTimer->stop();
    else
        portTimer->start();
}
