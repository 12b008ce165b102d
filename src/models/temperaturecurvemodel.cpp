/*
 * Presents the unit's compensation curve as a two-column table of integer pairs: the oscillator
 * value first, the coefficient second. load(), save() and clear() only hand requests to one CmdTcs
 * command; rows change locally through setData() and wholesale when sltCurveRead() takes the
 * unit's answer, pads the table and clears the modified flag.
 */
#include "models/temperaturecurvemodel.h"

#include "link/device.h"

#include <QLocale>

#include <cmath>

namespace {

// Written like the editor's spin box writes it: the decimal separator of
// the user's language and no digit grouping.
QString percentText(int raw)
{
    QLocale numbers;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    // The raw value is read as a share of 65535, so 32768 shows as "50.001 %" in an English
    // locale.
    return numbers.toString(raw / 65535.0 * 100.0, 'f', 3) + QStringLiteral(" %");
}

} // namespace

TemperatureCurveModel::TemperatureCurveModel(Device* device, QObject* parent)
    : QAbstractTableModel(parent)
    , device(device)
    , command(new CmdTcs(device))
{
    connect(command, &CmdTcs::sigCurveRead, this, &TemperatureCurveModel::sltCurveRead);
}

void TemperatureCurveModel::load()
{
    command->read();
}

void TemperatureCurveModel::save()
{
    // All rows are handed to the command, the (0, 0) padding rows included.
    command->write(rows);
}

void TemperatureCurveModel::clear()
{
    command->clear();
}

int TemperatureCurveModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int TemperatureCurveModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TemperatureCurveModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (index.row() < 0 || index.row() >= rows.size())
        return QVariant();

    const auto& pair = rows.at(index.row());
    switch (index.column()) {
    case 0:
        // The editor gets the raw integer, while the view gets the percent text.
        if (role == Qt::EditRole)
            return pair.first;
        return percentText(pair.first);
    case 1:
        // The coefficient is the plain integer in both roles.
        return pair.second;
    default:
        return QVariant();
    }
}

QVariant TemperatureCurveModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == 0)
            return tr("Uosc");
        if (section == 1)
            return tr("% / 1000K");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TemperatureCurveModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return base;
    // Every valid cell in both columns is editable.
    return base | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool TemperatureCurveModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Local edits only: the unit sees them with save().
    if (role == Qt::EditRole && index.row() >= 0 && index.row() < rows.size()) {
        auto& pair = rows[index.row()];
        // Column 0 edits the pair's first value; any other column edits the second.
        int& cell = index.column() == 0 ? pair.first : pair.second;
        // A number with a fraction rounds half away from zero, as the
        // parameter table's does. Not through QVariant::toInt(): Qt 5 rounds
        // -2.5 to -2 there, Qt 6 to -3.
        const int typed =
            value.userType() == QMetaType::Double ? int(std::lround(value.toDouble())) : value.toInt();
        // Only a changed value sets modified, so typing the same number again leaves the model
        // unmodified.
        if (cell != typed) {
            cell = typed;
            modified = true;
        }
    }
    return true;
}

void TemperatureCurveModel::sltCurveRead(const TemperatureCurve& curve)
{
    beginResetModel();
    modified = false;
    rows = curve;
    // A curve of 3 pairs gets 5 rows of (0, 0) to reach minimumRows; a longer curve stays as it
    // is.
    while (rows.size() < minimumRows)
        rows.append(qMakePair(0, 0));
    endResetModel();
}
