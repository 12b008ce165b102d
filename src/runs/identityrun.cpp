#include "runs/identityrun.h"

#include "commands/cmdpar.h"
#include "commands/cmdversion.h"
#include "runs/straypolicy.h"
#include "unit/parameternumbers.h"

IdentityRun::IdentityRun(Device* device, bool withOutput, QObject* parent)
    : RequestRun(device, parent)
    // The device owns the commands: one may still wait in its queue when
    // the run is gone, and goes once it leaves it.
    , versionCommand(commands.add(new CmdVersion(device)))
    , valueCommand(commands.add(new CmdPar(device)))
{
    QVector<int> numbers{version, Par::SerialNumber, Par::ConfiguredSensor};
    if (withOutput)
        numbers.append(Par::OutputConfig);
    for (const int number : numbers) {
        Item item;
        item.number = number;
        items.append(item);
    }
    connect(versionCommand, &CmdVersion::sigVersnRead, this, &IdentityRun::sltVersion);
    connect(valueCommand, &CmdPar::sigParRead, this, &IdentityRun::sltValue);
}

const IdentityRun::Item* IdentityRun::find(int number) const
{
    for (const Item& item : items) {
        if (item.number == number)
            return &item;
    }
    return nullptr;
}

QString IdentityRun::firmware() const
{
    return find(version)->agreed;
}

std::optional<int> IdentityRun::value(int number) const
{
    const Item* item = number >= 0 ? find(number) : nullptr;
    if (!item || !item->settled || item->absent)
        return std::nullopt;
    return item->agreed.toInt();
}

UnitConfiguration IdentityRun::unit() const
{
    UnitConfiguration result;
    result.firmware = firmware();
    // In the order of their numbers, as a reading holds them.
    for (const Item& item : items) {
        if (const std::optional<int> read = value(item.number)) {
            ParameterInfo info;
            info.number = item.number;
            info.value = *read;
            result.descriptions.append(info);
        }
    }
    return result;
}

void IdentityRun::start()
{
    if (!linkOpen())
        return;
    reportProgress();
    askNext();
}

void IdentityRun::reportProgress()
{
    int done = 0;
    for (const Item& item : qAsConst(items))
        done += item.settled ? 1 : 0;
    emit sigProgress(done, items.size());
}

// The items in turns, each round from the one after the item asked last;
// the one item left is asked again only with another request between.
void IdentityRun::askNext()
{
    int at = -1;
    for (int step = 1; step <= items.size() && at < 0; ++step) {
        const int candidate = (last + step) % items.size();
        if (!items.at(candidate).settled)
            at = candidate;
    }
    if (at < 0) {
        finish(Result::Succeeded);
        return;
    }
    const Item& item = items.at(at);
    if (item.readings.size() >= StrayPolicy::maxReadings) {
        if (item.number == version) {
            finish(Result::BadAnswers, tr("the firmware version read differently each time: \"%1\"")
                                           .arg(item.readings.join(QStringLiteral("\", \""))));
        } else {
            finish(Result::BadAnswers, tr("parameter %1 read differently each time: %2")
                                           .arg(item.number)
                                           .arg(item.readings.join(QStringLiteral(", "))));
        }
        return;
    }
    if (at == asked) {
        askSeparator();
        return;
    }
    ask(at);
}

void IdentityRun::ask(int at)
{
    asked = at;
    last = at;
    const int number = items.at(at).number;
    if (number == version)
        RequestRun::ask(versionCommand, [this] { versionCommand->read(); });
    else
        RequestRun::ask(valueCommand, [this, number] { valueCommand->read(number); });
}

// The version for a value, the serial number for the version, as the whole
// reading separates them.
void IdentityRun::askSeparator()
{
    const bool forVersion = items.at(asked).number == version;
    asked = separator;
    if (forVersion)
        RequestRun::ask(valueCommand, [this] { valueCommand->read(Par::SerialNumber); });
    else
        RequestRun::ask(versionCommand, [this] { versionCommand->read(); });
}

void IdentityRun::sltVersion(const QString& text)
{
    if (!waitsFor(versionCommand))
        return;
    answered();
    if (asked == separator) {
        askNext();
        return;
    }
    take(text);
}

void IdentityRun::sltValue(int number, int value)
{
    if (!waitsFor(valueCommand))
        return;
    // An answer about another number is late, or lost a digit on the way.
    const int expected = asked == separator ? int(Par::SerialNumber) : items.at(asked).number;
    if (number != expected) {
        stray();
        return;
    }
    answered();
    if (asked == separator) {
        askNext();
        return;
    }
    take(QString::number(value));
}

void IdentityRun::take(const QString& reading)
{
    Item& item = items[asked];
    item.readings.append(reading);
    if (const std::optional<QString> agreed = agreement(item)) {
        item.settled = true;
        item.agreed = *agreed;
    }
    reportProgress();
    askNext();
}

std::optional<QString> IdentityRun::agreement(const Item& item)
{
    // Each reading is looked at as it comes: the latest is the only one
    // that can have reached its count.
    if (StrayPolicy::settled(item.readings, item.number == version))
        return item.readings.last();
    return std::nullopt;
}

void IdentityRun::refused(const QString& line)
{
    // A refused separator has stood between two readings all the same. A
    // refused number is one the unit does not have; the command is free
    // again only once the event loop runs.
    if (asked == separator) {
        later([this] { askNext(); });
        return;
    }
    Item& item = items[asked];
    if (item.number == version) {
        RequestRun::refused(line);
        return;
    }
    item.absent = true;
    item.settled = true;
    reportProgress();
    later([this] { askNext(); });
}
