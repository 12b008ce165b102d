/*
 * Edits the temperature table through spin boxes laid over the cell. Column 0 shows the raw signal
 * as a percentage with three decimals, and every other column shows a signed 16-bit integer.
 * setModelData turns the percentage back into raw counts.
 */
#include "controls/temperaturedelegate.h"

#include "controls/decimalspinbox.h"
#include "controls/integerspinbox.h"

namespace {
constexpr int signalColumn = 0;
}

TemperatureDelegate::TemperatureDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* TemperatureDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    if (index.column() == signalColumn) {
        auto* editor = new DecimalSpinBox(parent);
        editor->setFrame(false);
        editor->setSingleStep(0.1);
        editor->setDecimals(3);
        editor->setSuffix(QStringLiteral(" %"));
        editor->setRange(0.0, 100.0);
        return editor;
    }
    auto* editor = new IntegerSpinBox(parent);
    editor->setFrame(false);
    editor->setRange(-32768, 32767);
    return editor;
}

void TemperatureDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.model()->data(index, Qt::EditRole);
    if (index.column() == signalColumn) {
        if (auto* box = qobject_cast<QDoubleSpinBox*>(editor))
            box->setValue(value.toDouble() / 65535.0 * 100.0);
    } else if (auto* box = qobject_cast<QSpinBox*>(editor)) {
        box->setValue(value.toInt());
    }
}

void TemperatureDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const
{
    // Truncated toward zero, not rounded: an unchanged commit can therefore
    // lower a raw signal by one count.
    if (index.column() == signalColumn) {
        if (auto* box = qobject_cast<QDoubleSpinBox*>(editor)) {
            // Text still being typed becomes the value first, so an entry not yet confirmed with
            // Return is committed as well.
            box->interpretText();
            // The rounding to three decimals and the truncation together cause the loss: a raw 2
            // shows as 0.003 %, goes back as 1.966 and is stored as 1.
            model->setData(index, static_cast<int>(box->value() / 100.0 * 65535.0), Qt::EditRole);
        }
    } else if (auto* box = qobject_cast<QSpinBox*>(editor)) {
        box->interpretText();
        model->setData(index, box->value(), Qt::EditRole);
    }
}

void TemperatureDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    // The editor covers the cell exactly, which suits the frameless spin boxes.
    editor->setGeometry(option.rect);
}
