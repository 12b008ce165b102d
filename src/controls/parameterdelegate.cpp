/*
 * Creates an IntegerSpinBox editor without a frame, whose range comes from the minimum and maximum
 * columns of the edited row.
 */
#include "controls/parameterdelegate.h"

#include "controls/integerspinbox.h"

ParameterDelegate::ParameterDelegate(int minimumColumn, int maximumColumn, QObject* parent)
    : QStyledItemDelegate(parent)
    , minimumColumn(minimumColumn)
    , maximumColumn(maximumColumn)
{
}

QWidget* ParameterDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const
{
    auto* editor = new IntegerSpinBox(parent);
    editor->setFrame(false);
    // A cell that is not a number gives 0 through toInt, so a row without limits yields the range
    // 0 to 0.
    editor->setRange(index.siblingAtColumn(minimumColumn).data().toInt(),
                     index.siblingAtColumn(maximumColumn).data().toInt());
    return editor;
}
