#ifndef PARAMETERFILTERMODEL_H
#define PARAMETERFILTERMODEL_H

#include <QSortFilterProxyModel>

// The parameter table as the user narrows it: rows whose number or name
// contains the search text, and optionally only the writable ones.
class ParameterFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ParameterFilterModel(QObject* parent = nullptr);

    void setSearchText(const QString& text);
    void setWritableOnly(bool on);

    // The given rows (proxy rows, in this order) as tab-separated lines with
    // the shown texts, as a spreadsheet takes them from the clipboard.
    QString rowsAsText(const QList<int>& rows) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString search;
    bool writableOnly = false;
};

#endif
