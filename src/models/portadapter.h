#ifndef PORTADAPTER_H
#define PORTADAPTER_H

#include <QString>
#include <QVector>

class QSerialPortInfo;

// What the host tells of a serial port's adapter: the port's name, the
// adapter's maker, product and serial number (each empty where the adapter
// or the host tells none). A remembered port is found again by them when
// the adapter comes back under another name.
class PortAdapter
{
public:
    PortAdapter() = default;
    PortAdapter(const QString& name, const QString& manufacturer, const QString& productName,
                const QString& serialNumber);
    static PortAdapter fromInfo(const QSerialPortInfo& info);

    QString name() const { return portName; }
    QString serialNumber() const { return serial; }
    // Maker and product, and the serial number in brackets:
    // "FTDI FT232R USB UART (A50285BI)"; empty when nothing is known.
    QString description() const;

    // The adapter among `adapters` that stands for the port remembered as
    // `name` on the adapter with `serialNumber`, -1 when none does. The
    // serial number wins over the name, for an adapter plugged in again
    // takes whatever name is free; but only a serial number that one
    // adapter alone has (cheap adapters share theirs, or have none).
    static int findRemembered(const QVector<PortAdapter>& adapters, const QString& name,
                              const QString& serialNumber);

private:
    QString portName;
    QString maker;
    QString product;
    QString serial;
};

#endif
