/*
 * Refuses any text whose number part holds a point, a comma or the locale's group separator,
 * before the usual integer check.
 */
#include "controls/integerspinbox.h"

IntegerSpinBox::IntegerSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
}

QValidator::State IntegerSpinBox::validate(QString& input, int& pos) const
{
    // Only the number: a unit text keeps its own marks.
    const int begin = input.startsWith(prefix()) ? prefix().size() : 0;
    const int end = input.endsWith(suffix()) ? input.size() - suffix().size() : input.size();
    // With prefix "x" and suffix " mm", the input "x1.5 mm" gives "1.5", which is refused.
    const QString number = input.mid(begin, end - begin);
    if (number.contains(QLatin1Char('.')) || number.contains(QLatin1Char(','))
        || number.contains(locale().groupSeparator()))
        return QValidator::Invalid;
    return QSpinBox::validate(input, pos);
}
