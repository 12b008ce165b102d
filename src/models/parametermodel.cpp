/*
 * A table of the unit's parameters, filled by a chain of reads. reload() clears the rows and asks
 * for the count, and sltParCountRead asks for parameter 0. Each sltPinfoRead then appends a row
 * and asks for the next parameter until the count is reached. The loading flag keeps a second
 * chain from starting while one runs; it clears when the chain ends or the connection changes.
 * Edits go out through CmdPar, and sltParRead puts the unit's answer into the row.
 */
#include "models/parametermodel.h"

#include "commands/cmdpar.h"
#include "commands/cmdparcount.h"
#include "commands/cmdpinfo.h"
#include "link/device.h"

#include <cmath>
#include <limits>

ParameterModel::ParameterModel(Device* device)
    : QAbstractTableModel(device)
    , device(device)
    , countCommand(new CmdParCount(device))
    , infoCommand(new CmdPinfo(device))
    , valueCommand(new CmdPar(device))
{
    connect(device, &Device::sigConnectionChanged, this, &ParameterModel::sltConnectionChanged);
    connect(countCommand, &CmdParCount::sigParCountRead, this, &ParameterModel::sltParCountRead);
    connect(infoCommand, &CmdPinfo::sigPinfoRead, this, &ParameterModel::sltPinfoRead);
    connect(valueCommand, &CmdPar::sigParRead, this, &ParameterModel::sltParRead);

    headers << tr("Parameter") << tr("R/W") << tr("Min") << tr("Max") << tr("Value");
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

void ParameterModel::reload()
{
    // A reload during a chain is ignored; a second chain would append to the same rows.
    if (loading)
        return;
    loading = true;
    // The reset around the clearing makes attached views drop every index they hold.
    beginResetModel();
    rows.clear();
    endResetModel();
    countCommand->read();
}

int ParameterModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : rows.size();
}

int ParameterModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant ParameterModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (index.row() < 0 || index.row() >= rows.size())
        return QVariant();

    const ParameterInfo& info = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return info.name;
    case 1:
        return info.writable ? QStringLiteral("RW") : QStringLiteral("R");
    case 2:
        return info.minimum;
    case 3:
        return info.maximum;
    case valueColumn:
        // The integer it is, shown and edited: a double would round large
        // values such as serial numbers to six digits, and edit "20" as
        // "20.00".
        return info.value;
    default:
        return QVariant();
    }
}

QVariant ParameterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // headers.value() gives an empty string for a section past the five titles.
    if (orientation == Qt::Horizontal)
        return headers.value(section);
    // Row r describes parameter r.
    return section;
}

Qt::ItemFlags ParameterModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only the Value cell of a writable row is editable; ParameterFilterModel reads this flag for
    // its writable-only view.
    if (index.column() == valueColumn && index.row() < rows.size() && rows.at(index.row()).writable)
        result |= Qt::ItemIsEditable;
    return result;
}

bool ParameterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The row keeps its value until the unit answers the write with the value
    // it put in force.
    if (index.column() == valueColumn && role == Qt::EditRole && index.row() >= 0
        && index.row() < rows.size()) {
        // Rounds to the nearest integer, so "20.6" writes 21.
        const double rounded = std::round(value.toDouble());
        // An editor closed without a change writes nothing.
        if (rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()
            && static_cast<int>(rounded) != rows.at(index.row()).value)
            valueCommand->write(rows.at(index.row()).number, static_cast<int>(rounded));
    }
    // Returns true whether or not a write went out; no dataChanged is emitted here.
    return true;
}

void ParameterModel::sltParCountRead(int count)
{
    parameterCount = count;
    infoCommand->read(0);
}

void ParameterModel::sltPinfoRead(ParameterInfo& info)
{
    const int row = rows.size();
    beginInsertRows(QModelIndex(), row, row);
    rows.append(info);
    endInsertRows();

    // The next number follows the answer, not the row count.
    const qint64 next = qint64(info.number) + 1;
    // Example: with a count of 3, the answers for 0, 1 and 2 add three rows, and 2 + 1 = 3 ends
    // loading. The qint64 keeps the + 1 from overflowing.
    if (next >= parameterCount)
        loading = false;
    else
        infoCommand->read(int(next));
}

void ParameterModel::sltParRead(int number, int value)
{
    // The parameter number is used as the row index, as headerData() takes row r for parameter r.
    if (number < 0 || number >= rows.size())
        return;
    rows[number].value = value;
    const QModelIndex cell = index(number, valueColumn);
    emit dataChanged(cell, cell);
}

void ParameterModel::sltConnectionChanged(bool)
{
    // Clearing loading lets the next reload start a fresh chain.
    loading = false;
    beginResetModel();
    rows.clear();
    endResetModel();
}
