#ifndef TEMPERATUREDELEGATE_H
#define TEMPERATUREDELEGATE_H

#include <QItemDelegate>

// Editors of the temperature curve table: the oscillator signal in percent
// (stored as raw counts, 65535 = 100 %) and the coefficient as an integer.
class TemperatureDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit TemperatureDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

#endif
