#include "controls/decimalspinbox.h"

DecimalSpinBox::DecimalSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
}

QValidator::State DecimalSpinBox::validate(QString& input, int& pos) const
{
    // Replaced in place, one character for one, so the cursor stays and the
    // box shows the mark of the user's language.
    input = withDecimalPoint(input);
    return QDoubleSpinBox::validate(input, pos);
}

double DecimalSpinBox::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(withDecimalPoint(text));
}

QString DecimalSpinBox::withDecimalPoint(QString text) const
{
    const QChar point = locale().decimalPoint();
    const QChar other = point == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // Only the number: a unit text such as "dez." keeps its own marks.
    const int begin = text.startsWith(prefix()) ? prefix().size() : 0;
    const int end = text.endsWith(suffix()) ? text.size() - suffix().size() : text.size();
    for (int i = begin; i < end; ++i) {
        if (text.at(i) == other)
            text[i] = point;
    }
    return text;
}
