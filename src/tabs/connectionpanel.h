#ifndef CONNECTIONPANEL_H
#define CONNECTIONPANEL_H

#include <QGroupBox>

class Device;
class PortComboBox;
class QPushButton;
class QTimer;
class SerialPortModel;

// The port box and the Connect button. The port list follows adapters as
// they come and go while nothing is connected; a port whose link was lost
// is offered again when it comes back. The last port used is remembered.
class ConnectionPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit ConnectionPanel(Device* device, QWidget* parent = nullptr);

signals:
    // The user's connect succeeded.
    void sigConnected();
    // The link was closed from here: by the user, or after a time-out or
    // the loss of the port.
    void sigDisconnected();

private:
    void sltConnect();
    void sltTimeout();
    void sltConnectionLost();
    void sltRefreshPorts();
    void offerLostPort();
    void disconnectDevice();
    void setConnected(bool connected);

    Device* device;
    SerialPortModel* portModel = nullptr;
    PortComboBox* portBox = nullptr;
    QTimer* portTimer = nullptr;
    QPushButton* connectButton = nullptr;
    // What the user chose last, kept chosen while ports come and go.
    QString preferredPort;
    // The port of a link that was lost, until it has vanished from the list
    // and come back (or the user connects otherwise).
    QString lostPort;
    bool lostPortGone = false;
};

#endif
