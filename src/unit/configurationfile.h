#ifndef CONFIGURATIONFILE_H
#define CONFIGURATIONFILE_H

#include <QString>

class QDomDocument;
class QDomElement;
class QSaveFile;

// Reading, checking and writing the XML file that holds a unit's
// configuration; the request chains that fill and replay it live in the
// device.
namespace ConfigurationFile {

// Far larger than any configuration; anything bigger is not one.
constexpr qint64 maxSize = 1024 * 1024;

// Writes the document to a save file opened for writing and commits it, so
// that the file is replaced only by a complete new one. False when writing
// or committing failed.
bool save(QSaveFile& file, const QDomDocument& document);

// False for a file that cannot be opened, is too large, is not well-formed
// or has a document type declaration (whose entities could expand without
// bound).
bool read(const QString& fileName, QDomDocument* document);

// Whether the document can be imported from start to end, so that an import
// never stops half-way through. Logs why not.
bool isImportable(const QDomDocument& document);

// A "parameter" element with "number" and "value" children that hold
// 32-bit integers; logs why not.
bool isParameterElement(const QDomElement& element);
// A "command" element whose text is one line; logs why not.
bool isCommandElement(const QDomElement& element);

int number(const QDomElement& parameter);
int value(const QDomElement& parameter);
// The line to send, without its line feed.
QString commandText(const QDomElement& command);

}

#endif
