/*
 * Checks answer lines against anchored, case-insensitive patterns for whole curves, point inserts
 * and deletes, temperature curves and parameter answers, each built once as a function-local
 * static. answers() picks the pattern from the request's upper-cased first word. isCurve() goes
 * further and checks that the curve index matches and that the point list holds as many pairs as
 * the count field claims.
 */
#include "unit/answercheck.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QRegularExpression& curvePattern()
{
    // Capture 1 is the curve index, capture 2 the sixth number after the quoted name (the point
    // count), capture 3 the optional point list; the possessive quantifiers keep a long list that
    // fails from being retried piece by piece.
    static const QRegularExpression pattern(
        QStringLiteral("\\ADIPC (\\d+),\"[^\"]*\",\\d+,\\d+,\\d+,\\d+,\\d+,(\\d+)(?:, ?((?:-?\\d++,?)*+))?\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& changePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A(?:DIPINS|DIPDEL) \\d+(?:, ?((?:-?\\d++,?)*+))\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& temperaturePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\ATCS ((?:-?\\d++, ?-?\\d++,?)++)\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& parPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\APAR ?(\\d+), ?(-?\\d+)\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The keyword of a request line, upper case.
QString keywordOf(const QString& request)
{
    return request.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
}

}

bool AnswerCheck::isCurve(const QString& line, int index)
{
    const QRegularExpressionMatch match = curvePattern().match(line);
    if (!match.hasMatch() || match.captured(1).toInt() != index)
        return false;
    // For example "1,2,3,4," splits into five parts whose empty last one is dropped, leaving two
    // pairs; an absent list splits into one empty part, which is dropped too, so the count must
    // then be 0.
    QStringList parts = match.captured(3).split(QLatin1Char(','));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() % 2 != 0)
        return false;
    bool ok = false;
    const int count = match.captured(2).toInt(&ok);
    // A count too large for an int fails to parse and rejects the line even though the pattern
    // matched.
    return ok && count == parts.size() / 2;
}

bool AnswerCheck::isTemperatureCurve(const QString& line)
{
    return temperaturePattern().match(line).hasMatch();
}

bool AnswerCheck::answers(const QString& request, const QString& answer)
{
    const QString keyword = keywordOf(request);
    if (keyword == QLatin1String("DIPC"))
        return curvePattern().match(answer).hasMatch() || changePattern().match(answer).hasMatch();
    if (keyword == QLatin1String("DIPINS") || keyword == QLatin1String("DIPDEL"))
        return changePattern().match(answer).hasMatch();
    if (keyword == QLatin1String("TCS"))
        return isTemperatureCurve(answer);
    if (keyword == QLatin1String("PAR")) {
        static const QRegularExpression number(QStringLiteral("\\APAR ?(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch asked = number.match(request.trimmed());
        const QRegularExpressionMatch answered = parPattern().match(answer);
        // A request without its own number accepts any parameter answer; otherwise the numbers are
        // compared as integers, so "PAR 07" is answered by "PAR 7,5" but "PAR 12,5" is rejected.
        return answered.hasMatch() && (!asked.hasMatch() || asked.captured(1).toInt() == answered.captured(1).toInt());
    }
    // Any other keyword, an empty request included, accepts every answer.
    return true;
}
