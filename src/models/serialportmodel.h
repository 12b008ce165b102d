#ifndef SERIALPORTMODEL_H
#define SERIALPORTMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QSerialPortInfo>
#include <QStringList>
#include <QVector>

class PortAdapter;

// The host's serial ports by name, followed by the device paths listed in the
// environment variable ULVARIS_EXTRA_PORTS (colon-separated): pseudo-terminals
// and virtual ports, which the host's enumeration never lists.
class SerialPortModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SerialPortModel(QObject* parent = nullptr);

    // Reads the ports again; false, and nothing reset, when they are the
    // same as before. Extra paths that do not exist (now) are left out.
    bool refresh();
    // The row of a port name, -1 when it is not listed.
    int rowOf(const QString& name) const;
    // The host port of a row; a null description for an extra path.
    QSerialPortInfo portInfo(int row) const;
    // What Device::open(const QString&) takes for the row; empty when there
    // is no such row.
    QString portLocation(int row) const;
    QString portName(int row) const;
    // The adapter of a row: its maker, product and serial number as the
    // host tells them ("FTDI FT232R USB UART (A50285BI)"); empty for an
    // extra path and where the host tells nothing.
    QString description(int row) const;
    QString serialNumber(int row) const;
    // Every row's adapter, in the rows' order.
    QVector<PortAdapter> adapters() const;

    // Tells one plugging-in of the port at `location` (a device path) from
    // the next: the node the path leads to and when that node was made.
    // Empty while the path leads nowhere, and where ports have no paths.
    static QString plugging(const QString& location);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<QSerialPortInfo> ports;
    QStringList extraPorts;
};

#endif
