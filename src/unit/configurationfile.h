#ifndef CONFIGURATIONFILE_H
#define CONFIGURATIONFILE_H

#include <QString>

class QDomDocument;
class QIODevice;
class QSaveFile;

// Writing the XML file that holds a unit's configuration; ConfigurationReader
// reads it.
namespace ConfigurationFile {

// Writes the document to a save file opened for writing and commits it, so
// that the file is replaced only by a complete new one. False when writing
// or committing failed.
bool save(QSaveFile& file, const QDomDocument& document);
// The same into any open device (standard output, a pipe); false when
// writing failed.
bool write(QIODevice& device, const QDomDocument& document);

}

#endif
