#ifndef DECIMALSPINBOX_H
#define DECIMALSPINBOX_H

#include <QDoubleSpinBox>

// A decimal box that takes either "." or "," for the decimal mark, whatever
// the user's language. The box never shows group separators, so a German
// "4.5" means four and a half, not 45, and an English "4,5" the same.
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DecimalSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;

private:
    QString withDecimalPoint(QString text) const;
};

#endif
