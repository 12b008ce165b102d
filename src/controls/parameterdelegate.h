#ifndef PARAMETERDELEGATE_H
#define PARAMETERDELEGATE_H

#include <QStyledItemDelegate>

// Edits a parameter's value as the integer it is, within the range that the
// unit gives for it in the row's minimum and maximum columns.
class ParameterDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ParameterDelegate(int minimumColumn, int maximumColumn, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

private:
    int minimumColumn;
    int maximumColumn;
};

#endif
