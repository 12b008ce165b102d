/*
 * Runs a UnitReader for the run and turns its outcome into the run's result. begin starts the
 * reader, and its progress passes straight through. sltReaderFinished either halts with the
 * reader's error or keeps the reading and hands over to readingDone, which subclasses may override
 * to do more before the run ends.
 */
#include "runs/readrun.h"

#include "runs/unitreader.h"

ReadRun::ReadRun(Device* device, QObject* parent)
    : ReadRun(device, true, true, parent)
{
}

ReadRun::ReadRun(Device* device, bool whole, bool confirm, QObject* parent)
    : ConfigurationRun(device, parent)
    , reader(new UnitReader(device, this))
    , whole(whole)
    , confirm(confirm)
{
    connect(reader, &UnitReader::sigFinished, this, &ReadRun::sltReaderFinished);
    connect(reader, &UnitReader::sigProgress, this, &Run::sigProgress);
}

ReadRun::~ReadRun() = default;

bool ReadRun::owns(const Command* command) const
{
    return reader->owns(command);
}

void ReadRun::begin()
{
    // Without an open link the reader is never started.
    if (!device->isOpen()) {
        cannotBegin(Result::NotConnected);
        return;
    }
    reader->start(whole, confirm);
}

void ReadRun::stopWork()
{
    reader->stop();
}

QString ReadRun::haltTitle() const
{
    return tr("Export");
}

QString ReadRun::haltText(Result result, const QString& line) const
{
    switch (result) {
    case Result::Refused:
        return tr("The unit refused \"%1\".").arg(line);
    case Result::NotConnected:
        return tr("No unit is connected.");
    case Result::BadAnswers:
        // The reader's own error text is shown as it stands.
        return line;
    default:
        break;
    }
    return tr("The link was closed or the unit stopped answering.");
}

void ReadRun::sltReaderFinished(bool ok, const QString& error)
{
    // A reader that finishes after the run has stopped or ended changes nothing.
    if (!isActive())
        return;
    if (!ok) {
        concludeHalted(Result::BadAnswers, error);
        return;
    }
    reading = reader->result();
    readingDone();
}

void ReadRun::readingDone()
{
    conclude(Result::Succeeded, QString(), QString());
}
