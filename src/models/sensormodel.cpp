#include "models/sensormodel.h"

#include "commands/cmdcinfo.h"
#include "commands/cmdcinfocount.h"
#include "link/device.h"

SensorModel::SensorModel(Device* device, QObject* parent)
    : QAbstractListModel(parent)
    , device(device)
    , countCommand(new CmdCinfoCount(device))
    , nameCommand(new CmdCinfo(device))
{
    connect(device, &Device::sigConnectionChanged, this, &SensorModel::sltConnectionChanged);
    connect(countCommand, &CmdCinfoCount::sigCinfoCountRead, this, &SensorModel::sltCinfoCountRead);
    connect(nameCommand, &CmdCinfo::sigCinfoRead, this, &SensorModel::sltCinfoRead);
}

void SensorModel::reload()
{
    // On a closed link the request would never go out, and the fill would
    // wait for ever.
    if (loading || !device->isOpen())
        return;
    loading = true;
    countCommand->read();
}

QString SensorModel::sensorName(int i) const
{
    if (i >= 0 && i < names.size())
        return names.at(i);
    return tr("Sensor %1").arg(i);
}

int SensorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : names.size();
}

QVariant SensorModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= names.size())
        return QVariant();
    return names.at(index.row());
}

// The names stay: the calibration page keeps labelling curves while
// disconnected. A fill ends with the link it ran on; one started on a new
// link runs on, since the page may start it before the model hears of the
// link, and the page waits for it to name the configured sensor.
void SensorModel::sltConnectionChanged(bool connected)
{
    if (!connected)
        loading = false;
}

void SensorModel::sltCinfoCountRead(int curves)
{
    beginResetModel();
    count = curves;
    next = 0;
    names.clear();
    nameCommand->read(0);
    endResetModel();
}

void SensorModel::sltCinfoRead(const QString& name)
{
    const int row = names.size();
    beginInsertRows(QModelIndex(), row, row);
    names.append(name);
    endInsertRows();

    // Counted here: the name answer's curve number is not passed on.
    ++next;
    if (next >= count)
        loading = false;
    else
        nameCommand->read(next);
}
