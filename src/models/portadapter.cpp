/*
 * Builds an adapter record from the host's port information and turns it into either a readable
 * label or a match for a remembered port. Maker, product and serial are simplified once in the
 * constructor, so description() and findRemembered() join and compare trimmed, single-spaced text.
 */
#include "models/portadapter.h"

#include <QSerialPortInfo>
#include <QStringList>

PortAdapter::PortAdapter(const QString& name, const QString& manufacturer, const QString& productName,
                         const QString& serialNumber)
    : portName(name)
    , maker(manufacturer.simplified())
    , product(productName.simplified())
    , serial(serialNumber.simplified())
{
}

PortAdapter PortAdapter::fromInfo(const QSerialPortInfo& info)
{
    return PortAdapter(info.portName(), info.manufacturer(), info.description(), info.serialNumber());
}

QString PortAdapter::description() const
{
    QStringList words;
    // Many products repeat the maker's name: "FTDI" and "FTDI USB Serial".
    if (!maker.isEmpty() && !product.startsWith(maker, Qt::CaseInsensitive))
        words << maker;
    if (!product.isEmpty())
        words << product;
    // With no serial number the words alone are returned, which is an empty string when maker and
    // product are both empty.
    if (serial.isEmpty())
        return words.join(QLatin1Char(' '));
    if (words.isEmpty())
        return serial;
    return QStringLiteral("%1 (%2)").arg(words.join(QLatin1Char(' ')), serial);
}

int PortAdapter::findRemembered(const QVector<PortAdapter>& adapters, const QString& name,
                                const QString& serialNumber)
{
    const QString serial = serialNumber.simplified();
    if (!serial.isEmpty()) {
        QVector<int> same;
        for (int i = 0; i < adapters.size(); ++i) {
            if (adapters.at(i).serial == serial)
                same.append(i);
        }
        // A serial found on two adapters, say at indices 1 and 3, proves nothing, so the name
        // search below decides.
        if (same.size() == 1)
            return same.first();
    }
    // Among adapters that share the serial number, and without one, only
    // the name tells.
    for (int i = 0; i < adapters.size(); ++i) {
        // An empty remembered name matches no adapter, not even one whose own name is empty.
        if (!name.isEmpty() && adapters.at(i).portName == name)
            return i;
    }
    return -1;
}
