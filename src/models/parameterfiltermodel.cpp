/*
 * Narrows the parameter rows to the writable ones, to those matching a search text by number or
 * name, or to both, and copies proxy rows as text. Each setter runs the filter again at once.
 */
#include "models/parameterfiltermodel.h"

#include "models/parametermodel.h"

ParameterFilterModel::ParameterFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void ParameterFilterModel::setSearchText(const QString& text)
{
    search = text.trimmed();
    invalidateFilter();
}

void ParameterFilterModel::setWritableOnly(bool on)
{
    writableOnly = on;
    invalidateFilter();
}

bool ParameterFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (writableOnly) {
        const QModelIndex value = source->index(sourceRow, ParameterModel::valueColumn, sourceParent);
        // Writability is read from the value cell's editable flag, which ParameterModel sets only
        // for writable rows.
        if (!(source->flags(value) & Qt::ItemIsEditable))
            return false;
    }
    if (search.isEmpty())
        return true;
    // Row r is parameter r: the number is the row's header.
    const QString number = source->headerData(sourceRow, Qt::Vertical).toString();
    const QString name = source->index(sourceRow, 0, sourceParent).data().toString();
    // The number must match in full and the name only in part: "1" finds parameter 1 and every
    // name holding a 1, but not parameter 12 by number.
    return number == search || name.contains(search, Qt::CaseInsensitive);
}

QString ParameterFilterModel::rowsAsText(const QList<int>& rows) const
{
    QStringList lines;
    for (int row : rows) {
        QStringList cells{headerData(row, Qt::Vertical).toString()};
        for (int column = 0; column < columnCount(); ++column)
            cells << index(row, column).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    // Each line ends with a line feed, the last one too; no rows give an empty string.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
