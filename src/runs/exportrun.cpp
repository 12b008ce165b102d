/*
 * Opens a QSaveFile for the target before any reading, lets ReadRun read the configuration, then
 * writes the file and concludes in readingDone(). stopWork() drops the file, so a stopped or
 * halted export never reaches the write.
 */
#include "runs/exportrun.h"

#include "runs/logging.h"
#include "unit/configurationfile.h"

#include <QDomDocument>
#include <QSaveFile>

ExportRun::ExportRun(Device* device, const QString& fileName, bool confirmed, QObject* parent)
    : ReadRun(device, false, confirmed, parent)
    , fileName(fileName)
{
}

ExportRun::~ExportRun() = default;

void ExportRun::begin()
{
    if (!device->isOpen()) {
        // This goes through concludeLater(), so an owner that connects only after the start still
        // hears the end.
        cannotBegin(Result::NotConnected);
        return;
    }
    file = std::make_unique<QSaveFile>(fileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCWarning(lcRuns) << "cannot write" << fileName << file->errorString();
        // As with a closed link, the end waits for the event loop when the owner does.
        concludeLater(Result::FileError, tr("Error"), tr("Error while opening file %1").arg(fileName));
        return;
    }
    ReadRun::begin();
}

void ExportRun::stopWork()
{
    ReadRun::stopWork();
    // Without a commit the temporary file goes and any earlier file stays.
    file.reset();
}

QString ExportRun::haltText(Result result, const QString& line) const
{
    switch (result) {
    case Result::Refused:
        return tr("The unit refused \"%1\". The export was stopped; no file was written.").arg(line);
    case Result::NotConnected:
        return tr("No unit is connected. Nothing was read and no file was written.");
    case Result::BadAnswers:
        return tr("%1 The export was stopped; no file was written.").arg(line);
    default:
        break;
    }
    // CutOff, and every result not named above, gets the cut-off text.
    return tr("The export was cut off: the link was closed or the unit stopped answering. No file was written.");
}

void ExportRun::readingDone()
{
    // The file is still open from begin(). The boolean result of ConfigurationFile::save alone
    // picks the report.
    if (ConfigurationFile::save(*file, unit().configuration().toDocument()))
        conclude(Result::Succeeded, tr("Export"), tr("Configuration successfully exported."));
    else
        conclude(Result::FileError, tr("Error"), tr("Error while writing file %1").arg(fileName));
}
