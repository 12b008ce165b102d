/*
 * Escapes control characters so text is safe to print, and drops a final full stop so messages can
 * sit inside a sentence or be joined with "; ".
 */
#include "cli/printable.h"

QString printable(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const ushort code = c.unicode();
        // C0 is below 0x20, DEL is 0x7f and C1 runs up to 0x9f, so an escape prints as \x1b; every
        // code here fits two hex digits.
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
            result += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QString clause(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.endsWith(QLatin1Char('.')) && !trimmed.endsWith(QLatin1String("..")) ? trimmed.chopped(1)
                                                                                         : trimmed;
}

QString joinDetails(const QStringList& details)
{
    QStringList parts;
    for (int i = 0; i < details.size(); ++i)
        parts.append(i + 1 < details.size() ? clause(details.at(i)) : details.at(i));
    return parts.join(QStringLiteral("; "));
}
