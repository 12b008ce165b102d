/*
 * Lists the host's enumerated serial ports followed by the existing paths from an environment
 * variable, and answers per-row questions about them. A row below ports.size() is a host port; any
 * later row indexes extraPorts by row minus ports.size(), and every row accessor splits at that
 * same boundary. refresh() replaces both lists inside one model reset.
 */
#include "models/serialportmodel.h"

#include "models/portadapter.h"

#include <QDateTime>
#include <QFileInfo>

SerialPortModel::SerialPortModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

bool SerialPortModel::refresh()
{
    const QList<QSerialPortInfo> hostPorts = QSerialPortInfo::availablePorts();
    QStringList extra;
    // Pieces are split on ':' with empty ones dropped, so "/dev/pts/3::/dev/pts/4" gives two
    // paths, each kept only while it exists.
    const QStringList listed = qEnvironmentVariable("ULVARIS_EXTRA_PORTS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& path : listed) {
        if (QFileInfo::exists(path))
            extra << path;
    }
    // Each key is the location and the description joined by a newline, so a port counts as
    // changed when either of them differs.
    const auto locations = [](const QList<QSerialPortInfo>& infos) {
        QStringList names;
        // Another adapter may take the name of one just pulled.
        for (const QSerialPortInfo& info : infos)
            names << info.systemLocation() + QLatin1Char('\n') + PortAdapter::fromInfo(info).description();
        return names;
    };
    // Equal keys and equal extra paths leave the model untouched, and the caller learns that
    // nothing changed.
    if (locations(hostPorts) == locations(ports) && extra == extraPorts)
        return false;
    beginResetModel();
    ports = hostPorts;
    extraPorts = extra;
    endResetModel();
    return true;
}

int SerialPortModel::rowOf(const QString& name) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (portName(row) == name)
            return row;
    }
    return -1;
}

QSerialPortInfo SerialPortModel::portInfo(int row) const
{
    if (row >= 0 && row < ports.size())
        return ports.at(row);
    return QSerialPortInfo();
}

QString SerialPortModel::portLocation(int row) const
{
    if (row >= 0 && row < ports.size())
        return ports.at(row).systemLocation();
    // A negative row, or one past both lists, makes value() return an empty string.
    return extraPorts.value(row - ports.size());
}

QString SerialPortModel::portName(int row) const
{
    if (row >= 0 && row < ports.size())
        return ports.at(row).portName();
    return extraPorts.value(row - ports.size());
}

QString SerialPortModel::description(int row) const
{
    if (row >= 0 && row < ports.size())
        return PortAdapter::fromInfo(ports.at(row)).description();
    return QString();
}

QString SerialPortModel::serialNumber(int row) const
{
    if (row >= 0 && row < ports.size())
        return PortAdapter::fromInfo(ports.at(row)).serialNumber();
    return QString();
}

QVector<PortAdapter> SerialPortModel::adapters() const
{
    QVector<PortAdapter> all;
    for (const QSerialPortInfo& port : ports)
        all.append(PortAdapter::fromInfo(port));
    // An extra path becomes an adapter with the path as its name and no maker, product or serial,
    // so findRemembered() can match it by name only.
    for (const QString& path : extraPorts)
        all.append(PortAdapter(path, QString(), QString(), QString()));
    return all;
}

QString SerialPortModel::plugging(const QString& location)
{
    // A node made anew may take the name and number of the one before (an
    // adapter's /dev/ttyUSB0, a pseudo-terminal's /dev/pts/3); the time it
    // was made differs.
    const QFileInfo node(location);
    if (location.isEmpty() || !node.exists())
        return QString();
    // The key is the canonical path, '@', and the node's metadata change time in milliseconds
    // since the epoch; a symbolic link is thus keyed by its target.
    return QStringLiteral("%1@%2").arg(node.canonicalFilePath()).arg(node.metadataChangeTime().toMSecsSinceEpoch());
}

int SerialPortModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ports.size() + extraPorts.size();
}

QVariant SerialPortModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    return portName(index.row());
}
