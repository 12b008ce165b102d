/*
 * Classifies a request line by trying three case-insensitive patterns in turn: a PAR write, a
 * command that changes working memory, and a save. The two-argument form takes the one-argument
 * result and then checks a save against the unit's answer.
 */
#include "unit/requesteffect.h"

#include "unit/parameternumbers.h"

#include <QRegularExpression>

RequestEffect::Kind RequestEffect::of(const QString& request)
{
    // Case as the terminal may type it; the unit answered it, so it took it.
    static const QRegularExpression parWrite(QStringLiteral("\\A\\s*PAR\\s*(\\d+)\\s*,\\s*-?\\d+\\s*\\z"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression change(
        QStringLiteral("\\A\\s*(?:DIPC\\s+\\d+\\s*,|DIPINS\\s|DIPDEL\\s|TCS\\s+-?\\d|DEFLT\\s*\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression save(QStringLiteral("\\A\\s*SAVE\\s+1\\s*\\z"),
                                         QRegularExpression::CaseInsensitiveOption);

    // A read such as "PAR 5" has no comma and value, so it misses this pattern and both later ones
    // and ends as None.
    const QRegularExpressionMatch par = parWrite.match(request);
    if (par.hasMatch()) {
        const int number = par.capturedView(1).toInt();
        // A PAR write counts as Change unless its number is the DAC test switch or the DAC output,
        // so "PAR 7,1" is a Change unless 7 is one of those two.
        return number == Par::DacTest || number == Par::DacOutput ? None : Change;
    }
    if (change.match(request).hasMatch())
        return Change;
    if (save.match(request).hasMatch())
        return Save;
    return None;
}

RequestEffect::Kind RequestEffect::of(const QString& request, const QString& answer)
{
    const Kind kind = of(request);
    // Only a Save needs the answer; Change and None are decided by the request alone.
    if (kind != Save)
        return kind;
    static const QRegularExpression saved(QStringLiteral("\\A\\s*SAVE\\s+1\\s*\\z"),
                                          QRegularExpression::CaseInsensitiveOption);
    return saved.match(answer).hasMatch() ? Save : None;
}
