/*
 * Reads a chosen set of parameter values, then their descriptions, one request at a time through
 * RequestRun's ask, answered and stray. The firmware version goes first. readNext and sltValue
 * then read each unsettled value until two readings agree, or once for a measured one, and slip
 * the version in whenever one value would otherwise be asked twice in a row. Once all are settled,
 * describe walks the items once, and the run succeeds after the last. `index` names the item of
 * the request under way in both phases, and `describing` tells the phases apart.
 */
#include "runs/parametergetrun.h"

#include "commands/cmdpar.h"
#include "commands/cmdpinfo.h"
#include "commands/cmdversion.h"
#include "runs/straypolicy.h"
#include "unit/comparison.h"

#include <QRegularExpression>
#include <QStringList>

ParameterGetRun::ParameterGetRun(Device* device, const QVector<int>& numbers, QObject* parent)
    : RequestRun(device, parent)
    // The device owns the commands: one may still wait in its queue when
    // the run is gone, and goes once it leaves it.
    , versionCommand(commands.add(new CmdVersion(device)))
    , valueCommand(commands.add(new CmdPar(device)))
    , descriptionCommand(commands.add(new CmdPinfo(device)))
{
    // Duplicates are dropped here, keeping first appearances in order, so the progress total
    // counts each number once.
    for (const int number : numbers) {
        if (!find(number))
            items.append({number, {}, false, 0, std::nullopt});
    }
    connect(versionCommand, &CmdVersion::sigVersnRead, this, &ParameterGetRun::sltVersion);
    connect(valueCommand, &CmdPar::sigParRead, this, &ParameterGetRun::sltValue);
    connect(descriptionCommand, &CmdPinfo::sigPinfoRead, this, &ParameterGetRun::sltDescription);
}

const ParameterGetRun::Item* ParameterGetRun::find(int number) const
{
    for (const Item& item : items) {
        if (item.number == number)
            return &item;
    }
    return nullptr;
}

int ParameterGetRun::value(int number) const
{
    const Item* item = find(number);
    return item ? item->value : 0;
}

const ParameterInfo* ParameterGetRun::description(int number) const
{
    const Item* item = find(number);
    return item && item->info ? &*item->info : nullptr;
}

void ParameterGetRun::start()
{
    if (!linkOpen())
        return;
    reportProgress();
    ask(versionCommand, [this] { versionCommand->read(); });
}

void ParameterGetRun::reportProgress()
{
    // The version, each value settled, each description asked.
    int done = (versionRead ? 1 : 0) + (describing ? index : 0);
    for (const Item& item : qAsConst(items))
        done += item.settled ? 1 : 0;
    // For example, three numbers with the version read and two settled give 3 of 7, and
    // describe(3) brings it to 1 + 3 + 3.
    emit sigProgress(done, 1 + 2 * items.size());
}

void ParameterGetRun::sltVersion(const QString& text)
{
    if (!waitsFor(versionCommand))
        return;
    answered();
    // Read again only to stand between two readings of one number.
    if (!versionRead) {
        version = text;
        versionRead = true;
        reportProgress();
    }
    readNext();
}

// A round reads from the first number not settled yet to the last, settled
// ones included, so that readings of one number never follow each other.
void ParameterGetRun::readNext()
{
    for (int at = 0; at < items.size(); ++at) {
        const Item& item = items.at(at);
        if (item.settled)
            continue;
        // Too many readings without two alike fail the run, and the message lists every reading.
        if (item.readings.size() >= StrayPolicy::maxReadings) {
            QStringList values;
            for (const int reading : item.readings)
                values.append(QString::number(reading));
            finish(Result::BadAnswers, tr("parameter %1 read differently each time: %2")
                                           .arg(item.number)
                                           .arg(values.join(QStringLiteral(", "))));
            return;
        }
        // This item's value was the last request, so the version goes out in between; sltVersion
        // comes back here with valueLast cleared and reads the item then.
        if (at == index && valueLast) {
            valueLast = false;
            ask(versionCommand, [this] { versionCommand->read(); });
            return;
        }
        readValue(at);
        return;
    }
    describe(0);
}

void ParameterGetRun::readValue(int at)
{
    index = at;
    valueLast = true;
    const int number = items.at(at).number;
    emit sigReading(number);
    ask(valueCommand, [this, number] { valueCommand->read(number); });
}

void ParameterGetRun::sltValue(int number, int value)
{
    if (!waitsFor(valueCommand))
        return;
    Item& item = items[index];
    if (number != item.number) {
        stray();
        return;
    }
    answered();
    item.readings.append(value);
    // A measured value settles at its first reading; any other needs an earlier reading equal to
    // this one, so readings 5, 7, 5 settle at 5 on the third.
    if (Comparison::followsMeasurement(number)) {
        item.settled = true;
        item.value = value;
    } else if (!item.settled && item.readings.count(value) >= 2) {
        item.settled = true;
        item.value = value;
    }
    reportProgress();
    const int next = index + 1;
    // Goes on to the next item while it has fewer readings, settled or not, so neighbours
    // alternate: with A and B, A's second reading is followed by B's second.
    if (next < items.size() && items.at(next).readings.size() < item.readings.size()) {
        readValue(next);
        return;
    }
    readNext();
}

void ParameterGetRun::describe(int at)
{
    describing = true;
    index = at;
    reportProgress();
    if (at >= items.size()) {
        finish(Result::Succeeded);
        return;
    }
    const int number = items.at(at).number;
    emit sigDescribing(number);
    ask(descriptionCommand, [this, number] { descriptionCommand->read(number); });
}

void ParameterGetRun::sltDescription(ParameterInfo& info)
{
    if (!waitsFor(descriptionCommand))
        return;
    if (info.number != items.at(index).number) {
        stray();
        return;
    }
    answered();
    items[index].info = info;
    describe(index + 1);
}

void ParameterGetRun::refused(const QString& line)
{
    // Put off with later, since the refused command is free only once the event loop runs again;
    // the item's info stays empty, so description() gives null.
    if (describing) {
        // The value was read twice alike; only its name is missing.
        later([this] { describe(index + 1); });
        return;
    }
    // Only a refused PAR line for a number means the unit lacks that number; a refused version
    // request fails as RequestRun decides.
    static const QRegularExpression read(QStringLiteral("\\APAR (\\d+)\\z"));
    const QRegularExpressionMatch number = read.match(line);
    if (number.hasMatch()) {
        finish(Result::Refused, tr("the unit has no parameter %1 (it refused \"%2\")").arg(number.captured(1), line));
        return;
    }
    RequestRun::refused(line);
}
