#include "link/command.h"

#include "link/device.h"
#include "link/logging.h"

Command::Command(const QString& keyword, Device* device)
    : QObject(device)
    , keyword(keyword)
    , device(device)
{
    setRequest(keyword + QLatin1Char('\n'));
    connect(device, &Device::sigConnectionChanged, this, &Command::sltConnectionChanged);
}

namespace {

bool isAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

bool isQuantifier(QChar c)
{
    return c == QLatin1Char('?') || c == QLatin1Char('*') || c == QLatin1Char('+') || c == QLatin1Char('{');
}

}

AnswerPattern::AnswerPattern(const QString& form)
{
    // Letters become a class of their two ASCII cases. A caseless pattern
    // would also take the long s for an s and the Kelvin sign for a k, in
    // keywords that the unit only ever sends in ASCII. Escapes and classes
    // are left as they are; \d stays 0-9 (no Unicode properties), since a
    // digit of another script is no number to the conversion either.
    QString pattern = QStringLiteral("\\A(?:");
    pattern.reserve(pattern.size() + 4 * form.size() + 3);
    bool inClass = false;
    for (int i = 0; i < form.size(); ++i) {
        const QChar c = form.at(i);
        if (c == QLatin1Char('\\') && i + 1 < form.size()) {
            pattern += c;
            pattern += form.at(++i);
            continue;
        }
        if (c == QLatin1Char('['))
            inClass = true;
        else if (c == QLatin1Char(']'))
            inClass = false;
        if (!inClass && isAsciiLetter(c)) {
            pattern += QLatin1Char('[');
            pattern += c.toUpper();
            pattern += c.toLower();
            pattern += QLatin1Char(']');
            continue;
        }
        pattern += c;
    }
    pattern += QStringLiteral(")\\z");
    expression.setPattern(pattern);
    Q_ASSERT_X(expression.isValid(), "AnswerPattern", qPrintable(expression.errorString()));
    expression.optimize();

    // The letters that open the form, less one that a quantifier makes
    // optional or repeatable.
    int letters = 0;
    while (letters < form.size() && isAsciiLetter(form.at(letters)))
        ++letters;
    if (letters > 0 && letters < form.size() && isQuantifier(form.at(letters)))
        --letters;
    start = form.left(letters);
}

QRegularExpressionMatch AnswerPattern::match(const QString& line) const
{
    // A superset of the pattern's letter cases: a line that passes may still
    // fail the pattern, but none that fails here would match it.
    if (!start.isEmpty() && !line.startsWith(start, Qt::CaseInsensitive))
        return Command::noMatch();
    return expression.match(line);
}

bool AnswerPattern::madeBy(const QRegularExpressionMatch& answer) const
{
    return answer.regularExpression() == expression;
}

QRegularExpressionMatch Command::noMatch()
{
    // Made once: even a match that never ran allocates.
    static const QRegularExpressionMatch none;
    return none;
}

QRegularExpressionMatch Command::match(const QString& line) const
{
    return pattern ? pattern->match(line) : noMatch();
}

void Command::take(const QString& line, const QRegularExpressionMatch& answer)
{
    busy = false;
    if (pending && !released) {
        // A newer request replaced this one: its answer is stale.
        busy = true;
        pending = false;
        device->enqueue(this);
        return;
    }
    if (!answer.hasMatch()) {
        qCWarning(lcProtocol) << "'" << line << "' can't be processed by" << keyword << ".";
        return;
    }
    processCaptures(answer);
}

void Command::processCaptures(const QRegularExpressionMatch&)
{
}

void Command::fail()
{
    busy = false;
}

void Command::setRequest(const QString& text)
{
    requestText = text;
    requestUtf8 = text.toUtf8();
}

void Command::release()
{
    released = true;
    pending = false;
    if (!busy)
        deleteLater();
}

void Command::send()
{
    if (released)
        return;
    if (busy) {
        pending = true;
        return;
    }
    busy = true;
    pending = false;
    device->enqueue(this);
}

int Command::toInt(const QString& text)
{
    return toInt(QStringView(text));
}

int Command::toInt(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void Command::sltConnectionChanged(bool)
{
    busy = false;
    pending = false;
}
