#include "link/command.h"

#include "link/device.h"
#include "link/logging.h"

Command::Command(const QString& keyword, Device* device)
    : QObject(device)
    , keyword(keyword)
    , requestText(keyword + QLatin1Char('\n'))
    , pattern(keyword, Qt::CaseSensitive, QRegExp::RegExp)
    , device(device)
{
    connect(device, &Device::sigConnectionChanged, this, &Command::sltConnectionChanged);
    pattern.setCaseSensitivity(Qt::CaseInsensitive);
}

bool Command::matches(const QString& line) const
{
    return pattern.exactMatch(line);
}

void Command::process(const QString& line)
{
    busy = false;
    if (pending) {
        // A newer request replaced this one: its answer is stale.
        busy = true;
        pending = false;
        device->enqueue(this);
        return;
    }
    // One match both checks the line and leaves its captures; the link has
    // matched it once already, and each match costs as much as the rest of
    // an answer's handling.
    if (!pattern.exactMatch(line)) {
        qCWarning(lcProtocol) << "'" << line << "' can't be processed by" << keyword << ".";
        return;
    }
    processCaptures(pattern.capturedTexts());
}

void Command::processCaptures(const QStringList&)
{
}

void Command::fail()
{
    busy = false;
}

const QString& Command::request() const
{
    return requestText;
}

int Command::expectedAnswerLength() const
{
    return answerLength >= 0 ? answerLength : requestText.toUtf8().size();
}

void Command::send()
{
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
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void Command::sltConnectionChanged(bool)
{
    busy = false;
    pending = false;
}
