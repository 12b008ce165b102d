/*
 * Writes a file's configuration into the unit: begin() parses the file first, then hands the
 * result to WriteRun.
 */
#include "runs/importrun.h"

#include "unit/configurationfile.h"

#include <optional>

ImportRun::ImportRun(Device* device, const QString& fileName, QObject* parent)
    : WriteRun(device, Configuration(), parent)
    , fileName(fileName)
{
}

void ImportRun::begin()
{
    const std::optional<Configuration> configuration = ConfigurationFile::read(fileName);
    if (!configuration) {
        concludeLater(Result::InvalidFile, tr("XML error"), tr("Error while processing input data."));
        return;
    }
    // Must come before WriteRun::begin(), which would otherwise write the empty configuration the
    // constructor passed on.
    setConfiguration(*configuration);
    WriteRun::begin();
}
