#ifndef CONNECTIONPANEL_H
#define CONNECTIONPANEL_H

#include <QGroupBox>
#include <QMessageBox>
#include <QPointer>

class Device;
class PortComboBox;
class PortListModel;
class QPushButton;
class QTimer;
class SerialPortModel;

// The port box and the Connect button. The port list follows adapters as
// they come and go while nothing is connected; a port whose link was lost
// is offered again when it comes back. A device server's address (or a
// device path) may be typed in; the addresses that opened last are listed
// after the ports. The last port used is remembered.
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
    // A note for the window's status bar: why a serial port did not open.
    void sigStatusMessage(const QString& text);

private:
    void sltConnect();
    void sltTimeout();
    void sltConnectionLost();
    void sltConnectionChanged(bool connected);
    void sltRefreshPorts();
    void sltWatchLostPort();
    void offerLostPort();
    void forgetLostPort();
    void disconnectDevice();
    // The link to `location` opened, or did not.
    void succeedConnect(const QString& location);
    void failConnect(const QString& location);
    void setConnected(bool connected);
    // What the box holds: a listed port's location, or what was typed or
    // chosen from the remembered addresses.
    QString chosenPort() const;
    // The port name or address that the box shows, without the mark of a
    // gone port; what is typed as typed.
    QString shownName() const;
    // The box's row of a port name or address, -1 when it lists none.
    int rowOf(const QString& port) const;
    // The port name or address of a row of the box.
    QString nameOf(int row) const;
    int goneRows() const { return goneName.isEmpty() ? 0 : 1; }
    void rememberAddress(const QString& address);
    void setPreferred(const QString& port, const QString& serialNumber);
    // The box's row of the preferred port: its adapter's by serial number
    // where one adapter alone has it, else the row of its name; -1.
    int preferredRow() const;
    // Lists the host's ports, the lost port while it is gone, then the
    // remembered addresses.
    void updateList();
    // Lists anew and keeps the choice.
    void relist();

    Device* device;
    SerialPortModel* portModel = nullptr;
    // Device server addresses that opened, the newest first.
    QStringList addresses;
    static constexpr int maxAddresses = 5;
    // What the box lists: the host's ports in the rows of their model, so
    // that a row means the same in both, then the addresses.
    PortListModel* listModel = nullptr;
    PortComboBox* portBox = nullptr;
    QTimer* portTimer = nullptr;
    QTimer* lostPortTimer = nullptr;
    QPushButton* connectButton = nullptr;
    // What the user chose last, kept chosen while ports come and go.
    QString preferredPort;
    // The serial number of its adapter, empty when it has none or is none.
    QString preferredSerial;
    // The port of a link that was lost, until it has vanished from the list
    // or been plugged in anew, and come back (or the user connects
    // otherwise); its path, and whether it was seen gone.
    QString lostPort;
    QString lostLocation;
    bool lostPortGone = false;
    // Whether the lost port was among the host's ports; only such a port
    // can be seen gone from the list and come back to it.
    bool lostPortListed = false;
    // The lost port while the host does not list it: it keeps a row of its
    // own, after the host's ports, so that it stays chosen.
    QString goneName;
    // Automatic reconnections tried since the loss; about three seconds of
    // the watch's looks.
    int reconnectTries = 0;
    static constexpr int maxReconnectTries = 20;
    QPointer<QMessageBox> lostNotice;
    // The path of the link opened last, and which plugging-in of it that was.
    QString openedLocation;
    QString openedPlugging;
    // The device server whose connection is being opened.
    QString connectingLocation;
};

#endif
