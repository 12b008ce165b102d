/*
 * Keeps one description per port name beside the QStringListModel's names and joins the two only
 * for display, so the edit and user roles keep the bare name.
 */
#include "models/portlistmodel.h"

PortListModel::PortListModel(QObject* parent)
    : QStringListModel(parent)
{
}

void PortListModel::setPorts(const QStringList& names, const QStringList& descriptions)
{
    // The descriptions are in place before the views ask for the new rows.
    this->descriptions = descriptions;
    setStringList(names);
}

QVariant PortListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    // QStringList::value gives an empty string past the end, so a row beyond the descriptions
    // shows the name alone.
    const QString description = descriptions.value(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (!description.isEmpty())
            return QStringLiteral("%1 \u2014 %2").arg(stringList().at(index.row()), description);
        return stringList().at(index.row());
    case Qt::ToolTipRole:
        return description.isEmpty() ? QVariant() : QVariant(description);
    case Qt::UserRole:
        return stringList().at(index.row());
    default:
        // The edit role falls through here, and the base model answers it with the bare name.
        return QStringListModel::data(index, role);
    }
}
