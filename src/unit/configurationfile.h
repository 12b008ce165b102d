#ifndef CONFIGURATIONFILE_H
#define CONFIGURATIONFILE_H

#include "unit/configuration.h"

#include <QString>

#include <optional>

class QDomDocument;
class QIODevice;
class QSaveFile;

// The XML file that holds a unit's configuration: read with
// ConfigurationReader, written as an export writes it.
namespace ConfigurationFile {

// Empty when the file cannot be read or is not a whole configuration (see
// ConfigurationReader); `error` then says why. "-" reads standard input.
std::optional<Configuration> read(const QString& fileName, QString* error = nullptr);

// Writes the document to a save file opened for writing and commits it, so
// that the file is replaced only by a complete new one. False when writing
// or committing failed.
bool save(QSaveFile& file, const QDomDocument& document);
// The same into any open device (standard output, a pipe); false when
// writing failed.
bool write(QIODevice& device, const QDomDocument& document);

}

#endif
