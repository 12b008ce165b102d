#ifndef CONFIGURATIONREADER_H
#define CONFIGURATIONREADER_H

#include "unit/configuration.h"

#include <QCoreApplication>
#include <QString>

class QIODevice;

// Reads a configuration file once, in one pass, and checks all of it before
// anything may reach a unit. A file comes from anywhere (another site, a
// mail, a snapshot folder), so what it may make the reader do is bounded:
// its size, its nesting, its number of elements and the length of any one
// tag or text, each far beyond what an export writes. Parsing time grows
// with the file's length only.
//
// What it accepts: a root element of any name whose first "parameters"
// child holds "parameter" elements (a "number" and a "value" of 32-bit
// integers, each number once) and whose first "commands" child holds
// "command" lines of the two kinds an export writes, a user curve and a
// temperature curve; each line is sent to the unit as it stands.
class ConfigurationReader
{
    Q_DECLARE_TR_FUNCTIONS(ConfigurationReader)

public:
    // Far larger than any configuration; anything bigger is not one.
    static constexpr qint64 maxSize = 1024 * 1024;
    // An export nests four levels deep.
    static constexpr int maxDepth = 16;
    // An export holds about 150 elements.
    static constexpr int maxElements = 4096;
    // The longest line of an export is a curve of about 1 kB. Checked
    // whenever the reader needs more input, so a longer one is refused at
    // the latest one piece (4 kB) past it.
    static constexpr int maxTokenSize = 16 * 1024;

    // "-" reads standard input.
    bool readFile(const QString& fileName);
    bool read(const QByteArray& data);

    // The configuration of the last successful read.
    const Configuration& configuration() const { return result; }
    // The SHA-256 of the bytes last read, in hex, so that a record names
    // exactly which file went into a unit.
    QString sha256() const { return digest; }
    // Why the last read failed, with the line of the file where it did.
    QString errorString() const { return error; }

    // One node of the file's tree as the checks see it (defined with the
    // reader's code).
    struct Node;

private:

    bool readDevice(QIODevice& device);
    bool parse(const QByteArray& data, QVector<Node>* nodes);
    bool interpret(const QVector<Node>& nodes);
    bool readParameter(const QVector<Node>& nodes, int index);
    bool readCommand(const QVector<Node>& nodes, int index);
    bool fail(qint64 line, const QString& reason);
    bool fail(const QString& reason);

    Configuration result;
    QString error;
    QString digest;
};

#endif
