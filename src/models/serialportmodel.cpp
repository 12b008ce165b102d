#include "models/serialportmodel.h"

SerialPortModel::SerialPortModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void SerialPortModel::refresh()
{
    beginResetModel();
    ports = QSerialPortInfo::availablePorts();
    extraPorts = qEnvironmentVariable("ULVARIS_EXTRA_PORTS")
                     .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    endResetModel();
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
    return extraPorts.value(row - ports.size());
}

QString SerialPortModel::portName(int row) const
{
    if (row >= 0 && row < ports.size())
        return ports.at(row).portName();
    return extraPorts.value(row - ports.size());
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
