#include "runs/unitreader.h"

#include "unit/answercheck.h"
#include "commands/cmdany.h"
#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdversion.h"
#include "link/device.h"
#include "runs/logging.h"
#include "runs/straypolicy.h"
#include "unit/comparison.h"
#include "unit/parameternumbers.h"

namespace {

const QString userCurveRequest = QStringLiteral("DIPC 0\n");
const QString temperatureCurveRequest = QStringLiteral("TCS\n");

// The unit's own offsets, which the walk skips.
QVector<int> unitOffsets()
{
    return {Par::DacOffset, Par::OscillatorOffset};
}

// Descriptions requested by a walk: from 0 up to the one that ends it.
int walkedDescriptions()
{
    int count = 0;
    for (int number = 0; number <= Par::EndOfExport; ++number)
        count += Configuration::isUnitSpecific(number) ? 0 : 1;
    return count;
}

}

UnitReader::UnitReader(Device* device, QObject* parent)
    : QObject(parent)
    , device(device)
    , versionCommand(commands.add(new CmdVersion(device)))
    , lineCommand(commands.add(new CmdAny(device)))
    , pinfoCommand(commands.add(new CmdPinfo(device)))
    , valueCommand(commands.add(new CmdPar(device)))
    , strays(this, device)
{
    connect(versionCommand, &CmdVersion::sigVersnRead, this, &UnitReader::sltVersionRead);
    connect(lineCommand, &CmdAny::sigResponse, this, &UnitReader::sltLineRead);
    connect(pinfoCommand, &CmdPinfo::sigPinfoRead, this, &UnitReader::sltPinfoRead);
    connect(valueCommand, &CmdPar::sigParRead, this, &UnitReader::sltParRead);
}

bool UnitReader::owns(const Command* command) const
{
    return command
        && (command == versionCommand || command == lineCommand || command == pinfoCommand
            || command == valueCommand);
}

void UnitReader::start(bool wholeReading, bool confirmReading)
{
    running = true;
    confirming = false;
    confirm = confirmReading;
    whole = wholeReading;
    unit = UnitConfiguration();
    doubtful.clear();
    items.clear();
    lastRequest.clear();
    done = 0;
    // The confirming step reads at most every description, the version and
    // both curves once more; counted by what it has confirmed, not by its
    // requests, the bar never goes back when a reading is repeated.
    const int offsets = whole ? 2 * unitOffsets().size() : 0;
    const int walk = (whole ? 1 : 0) + 2 + walkedDescriptions();
    total = walk + offsets + (confirm ? walkedDescriptions() + 3 : 0);
    emit sigProgress(done, total);
    ask(whole ? Ask::Version : Ask::UserCurve);
}

void UnitReader::stop()
{
    running = false;
    strays.drop();
}

QString UnitReader::requestFor(Ask what, int number) const
{
    switch (what) {
    case Ask::Version:
        return QStringLiteral("VERSN\n");
    case Ask::UserCurve:
        return userCurveRequest;
    case Ask::TemperatureCurve:
        return temperatureCurveRequest;
    case Ask::Description:
        return QStringLiteral("PINFO %1\n").arg(number);
    case Ask::Value:
        return QStringLiteral("PAR %1\n").arg(number);
    case Ask::Separator:
        return number == 1 ? requestFor(Ask::Version, 0) : requestFor(Ask::Value, Par::SerialNumber);
    }
    return QString();
}

void UnitReader::ask(Ask what, int number)
{
    strays.newRequest();
    current = what;
    currentNumber = number;
    skipSeen = -1;
    resend();
}

void UnitReader::resend()
{
    lastRequest = requestFor(current, currentNumber);
    switch (current) {
    case Ask::Version:
        versionCommand->read();
        break;
    case Ask::UserCurve:
        lineCommand->setExpectedAnswerLength(Command::longestCurveAnswer);
        lineCommand->send(userCurveRequest);
        break;
    case Ask::TemperatureCurve:
        lineCommand->setExpectedAnswerLength(-1);
        lineCommand->send(temperatureCurveRequest);
        break;
    case Ask::Description:
        pinfoCommand->read(currentNumber);
        break;
    case Ask::Value:
        valueCommand->read(currentNumber);
        break;
    case Ask::Separator:
        if (currentNumber == 1)
            versionCommand->read();
        else
            valueCommand->read(Par::SerialNumber);
        break;
    }
}

void UnitReader::reject()
{
    qCWarning(lcRuns) << "not the answer to" << lastRequest.trimmed();
    const bool again = strays.askAgainLater([this] {
        if (running)
            resend();
    });
    if (!again)
        fail(tr("The unit gave no fitting answer to \"%1\".").arg(lastRequest.trimmed()));
}

void UnitReader::counted()
{
    if (confirming)
        return;
    ++done;
    total = qMax(total, done);
    emit sigProgress(done, total);
}

void UnitReader::fail(const QString& error)
{
    running = false;
    qCWarning(lcRuns) << "reading failed:" << error;
    emit sigFinished(false, error);
}

void UnitReader::sltVersionRead(const QString& version)
{
    if (!running)
        return;
    if (current == Ask::Separator && currentNumber == 1) {
        if (confirming) {
            confirmNext();
            return;
        }
        // Back to the description that the walk asks for once more.
        current = Ask::Description;
        currentNumber = walkNumber;
        resend();
        return;
    }
    if (current != Ask::Version)
        return;
    counted();
    if (confirming) {
        confirmText(version);
        return;
    }
    unit.firmware = version;
    ask(Ask::UserCurve);
}

void UnitReader::sltLineRead(const QString& line)
{
    // A failure text stands in for an answer when the link closes; the
    // link ends the run itself then.
    if (!running || lineCommand->failed() || (current != Ask::UserCurve && current != Ask::TemperatureCurve))
        return;
    const bool fits = current == Ask::UserCurve ? AnswerCheck::isCurve(line, 0) : AnswerCheck::isTemperatureCurve(line);
    if (!fits) {
        reject();
        return;
    }
    counted();
    if (confirming) {
        confirmText(line);
        return;
    }
    unit.commands.append(line);
    if (current == Ask::UserCurve)
        ask(Ask::TemperatureCurve);
    else
        walkNext(0);
}

void UnitReader::sltPinfoRead(ParameterInfo& info)
{
    if (!running || current != Ask::Description)
        return;
    if (confirming) {
        confirmDescription(info);
        return;
    }
    // A lower number answers an earlier request.
    if (info.number < currentNumber) {
        reject();
        return;
    }
    counted();
    walkDescription(info);
}

void UnitReader::sltParRead(int number, int value)
{
    if (!running)
        return;
    if (current == Ask::Separator && currentNumber == 0) {
        confirmNext();
        return;
    }
    if (current != Ask::Value)
        return;
    if (number != currentNumber) {
        reject();
        return;
    }
    counted();
    Reading reading;
    reading.value = value;
    confirmValue(reading);
}

void UnitReader::walkNext(int number)
{
    if (Configuration::isUnitSpecific(number))
        ++number;
    ask(Ask::Description, number);
}

void UnitReader::walkDescription(const ParameterInfo& info)
{
    // A higher number means that the unit has none in between, or that a
    // digit of the number changed on the way; a confirmed reading asks for
    // each of them once more rather than trust it.
    const bool asAsked = info.number == currentNumber;
    // A late answer to a request of an earlier run may carry a higher number
    // too: the walk follows one only when the unit says it twice, asked
    // apart, so that neither a stray answer nor one sent twice can say it
    // alone.
    if (!asAsked && !confirm && info.number != skipSeen) {
        skipSeen = info.number;
        if (!strays.count()) {
            fail(tr("The unit gave no fitting answer to \"%1\".").arg(lastRequest.trimmed()));
            return;
        }
        const int asked = currentNumber;
        current = Ask::Separator;
        currentNumber = 1;
        walkNumber = asked;
        resend();
        return;
    }
    if (!asAsked && confirm)
        untrusted(currentNumber, qMin(info.number, int(Par::EndOfExport) - 1));
    if (!info.exportable) {
        endWalk();
        return;
    }
    if (asAsked || !confirm)
        addDescription(info);
    walkNext(info.number + 1);
}

void UnitReader::untrusted(int from, int to)
{
    for (int number = from; number <= to; ++number) {
        if (!Configuration::isUnitSpecific(number))
            doubtful.append(number);
    }
}

void UnitReader::addDescription(const ParameterInfo& info)
{
    for (int i = 0; i < unit.descriptions.size(); ++i) {
        if (unit.descriptions.at(i).number == info.number) {
            unit.descriptions[i] = info;
            return;
        }
        if (unit.descriptions.at(i).number > info.number) {
            unit.descriptions.insert(i, info);
            return;
        }
    }
    unit.descriptions.append(info);
}

bool UnitReader::needsValueCheck(const ParameterInfo& info)
{
    // Settings go into files and comparisons; the serial number names the
    // unit's snapshots. Measured values change between two readings anyway.
    return (info.writable && !Comparison::followsMeasurement(info.number)) || info.number == Par::SerialNumber
        || Configuration::isUnitSpecific(info.number);
}

void UnitReader::endWalk()
{
    if (!confirm) {
        running = false;
        emit sigFinished(true, QString());
        return;
    }
    confirming = true;
    for (const int number : qAsConst(doubtful))
        items.append({Ask::Description, number, {}});
    // The unit's own offsets, which the walk does not ask for, are read in
    // this step only; a unit without one answers with a higher number, as
    // for any gap.
    if (whole) {
        for (const int number : unitOffsets())
            items.append({Ask::Description, number, {}});
        Reading version;
        version.text = unit.firmware;
        items.append({Ask::Version, 0, {version}});
    }
    for (const ParameterInfo& info : qAsConst(unit.descriptions))
        checkValueLater(info);
    for (int i = 0; i < unit.commands.size(); ++i) {
        Reading line;
        line.text = unit.commands.at(i);
        items.append({i == 0 ? Ask::UserCurve : Ask::TemperatureCurve, 0, {line}});
    }
    total = qMin(total, done + int(items.size()));
    emit sigProgress(done, total);
    confirmNext();
}

void UnitReader::confirmNext()
{
    if (items.isEmpty()) {
        running = false;
        emit sigFinished(true, QString());
        return;
    }
    // A value is read by its description and its value request in turn.
    auto next = [](const Item& item) {
        if (item.ask == Ask::Value && !item.readings.isEmpty() && !item.readings.last().fromDescription)
            return Ask::Description;
        return item.ask;
    };
    // The same request twice in a row could draw the first answer twice: a
    // unit or a line that repeats an answer would confirm it by itself.
    if (requestFor(next(items.first()), items.first().number) == lastRequest) {
        if (items.size() == 1) {
            ask(Ask::Separator, items.first().ask == Ask::Value ? 1 : 0);
            return;
        }
        items.move(0, items.size() - 1);
    }
    ask(next(items.first()), items.first().number);
}

void UnitReader::confirmDescription(const ParameterInfo& info)
{
    Item& item = items.first();
    if (item.ask == Ask::Description) {
        // Asked once more for a number that the walk did not get as asked.
        if (info.number < item.number) {
            reject();
            return;
        }
        counted();
        if (info.number == item.number) {
            if (info.exportable) {
                addDescription(info);
                checkValueLater(info);
            }
            itemDone();
            return;
        }
        // The unit has no such parameter only when it says so three times
        // alike: an answer for a higher number may have lost a digit, or
        // belong to another request.
        Reading reading;
        reading.value = info.number;
        item.readings.append(reading);
        int alike = 0;
        for (const Reading& earlier : qAsConst(item.readings))
            alike += earlier.value == info.number ? 1 : 0;
        if (alike >= 3) {
            itemDone();
            return;
        }
        readAgainLater(tr("The unit's answers for parameter %1 disagree.").arg(item.number));
        return;
    }
    if (info.number != item.number) {
        reject();
        return;
    }
    counted();
    confirmValue(descriptionReading(info));
}

void UnitReader::checkValueLater(const ParameterInfo& info)
{
    if (needsValueCheck(info))
        items.append({Ask::Value, info.number, {descriptionReading(info)}});
}

UnitReader::Reading UnitReader::descriptionReading(const ParameterInfo& info)
{
    Reading reading;
    reading.value = info.value;
    reading.fromDescription = true;
    reading.info = info;
    return reading;
}

void UnitReader::readAgainLater(const QString& disagreement)
{
    if (items.first().readings.size() >= StrayPolicy::maxReadings) {
        fail(disagreement);
        return;
    }
    requeue(items.takeFirst());
}

namespace {

bool sameDescription(const ParameterInfo& a, const ParameterInfo& b)
{
    return a.number == b.number && a.name == b.name && a.writable == b.writable && a.minimum == b.minimum
        && a.maximum == b.maximum && a.value == b.value;
}

}

void UnitReader::confirmValue(const Reading& reading)
{
    Item& item = items.first();
    item.readings.append(reading);
    // A setting counts when its descriptions agree in everything and its
    // value request gives the same value: two descriptions alike while all
    // are alike, three once two differed (the same damage twice is not rare
    // on a short line). Two readings of one kind are never asked one right
    // after the other, so a repeated answer cannot agree with itself.
    QVector<const Reading*> descriptions;
    QVector<int> values;
    for (const Reading& earlier : qAsConst(item.readings)) {
        if (earlier.fromDescription)
            descriptions.append(&earlier);
        else
            values.append(earlier.value);
    }
    bool differed = false;
    for (const Reading* description : qAsConst(descriptions))
        differed = differed || !sameDescription(description->info, descriptions.first()->info);
    for (const Reading* candidate : qAsConst(descriptions)) {
        if (!values.contains(candidate->info.value))
            continue;
        int alike = 0;
        for (const Reading* other : qAsConst(descriptions))
            alike += sameDescription(candidate->info, other->info) ? 1 : 0;
        if (alike >= (differed ? 3 : 2)) {
            addDescription(candidate->info);
            itemDone();
            return;
        }
    }
    readAgainLater(tr("The unit's answers for parameter %1 disagree.").arg(item.number));
}

void UnitReader::confirmText(const QString& text)
{
    Item& item = items.first();
    Reading reading;
    reading.text = text;
    item.readings.append(reading);
    QStringList texts;
    for (const Reading& earlier : qAsConst(item.readings))
        texts.append(earlier.text);
    if (StrayPolicy::settled(texts, true)) {
        if (item.ask == Ask::Version)
            unit.firmware = text;
        else
            unit.commands[item.ask == Ask::UserCurve ? 0 : 1] = text;
        itemDone();
        return;
    }
    readAgainLater(tr("The unit's answers to \"%1\" disagree.").arg(lastRequest.trimmed()));
}

void UnitReader::itemDone()
{
    items.removeFirst();
    ++done;
    total = qMax(total, done + items.size());
    emit sigProgress(done, total);
    confirmNext();
}

void UnitReader::requeue(Item item)
{
    items.append(item);
    confirmNext();
}
