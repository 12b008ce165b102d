#include "unit/configurationfile.h"

#include "unit/filelogging.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

// Entities are declared only in a document type declaration, and a
// configuration never has one. The stream reader stops at the declaration
// before anything refers to its entities, so nothing is expanded; without a
// declaration any other entity reference is an error. The document reader
// passes undeclared references on unresolved, so this reader also decides
// whether the file is well-formed.
bool isPlainDocument(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD) {
            qCWarning(lcFile, "Document type declarations are not accepted");
            return false;
        }
    }
    if (reader.hasError()) {
        qCWarning(lcFile) << reader.lineNumber() << reader.columnNumber() << reader.errorString();
        return false;
    }
    return true;
}

QString firstChildText(const QDomElement& element)
{
    const QDomNode child = element.firstChild();
    return child.isText() || child.isCDATASection() ? child.nodeValue() : QString();
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok, 10);
    return ok;
}

// Base 10; text that is no 32-bit integer gives 0, as the unit's own
// answers are read.
int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

bool allChildren(const QDomElement& parent, bool (*accepted)(const QDomElement&))
{
    QDomNode node = parent.firstChild();
    if (node.isNull())
        return false;
    for (; !node.isNull(); node = node.nextSibling()) {
        if (!accepted(node.toElement()))
            return false;
    }
    return true;
}

}

namespace ConfigurationFile {

bool save(QSaveFile& file, const QDomDocument& document)
{
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    document.save(stream, 1);
    stream.flush();
    // An uncommitted save file is discarded, leaving any old file as it was.
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool read(const QString& fileName, QDomDocument* document)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFile) << "cannot open" << fileName << file.errorString();
        return false;
    }
    // Read one byte past the limit: size() says nothing for pipes and devices.
    const QByteArray data = file.read(maxSize + 1);
    if (data.size() > maxSize) {
        qCWarning(lcFile) << fileName << "is too large for a configuration";
        return false;
    }
    if (!isPlainDocument(data))
        return false;

    QString error;
    int line = 0;
    int column = 0;
    if (!document->setContent(data, &error, &line, &column)) {
        qCWarning(lcFile) << fileName << line << column << error;
        return false;
    }
    return true;
}

bool isImportable(const QDomDocument& document)
{
    const QDomElement root = document.documentElement();
    return allChildren(root.firstChildElement(QStringLiteral("parameters")), isParameterElement)
        && allChildren(root.firstChildElement(QStringLiteral("commands")), isCommandElement);
}

bool isParameterElement(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("parameter")) {
        qCWarning(lcFile, "Wrong tag name!");
        return false;
    }
    if (element.firstChildElement(QStringLiteral("number")).isNull()) {
        qCWarning(lcFile, "Number element expected");
        return false;
    }
    if (element.firstChildElement(QStringLiteral("value")).isNull()) {
        qCWarning(lcFile, "Value element expected");
        return false;
    }
    // A typo must not turn into parameter 0 or a value of 0 in the unit.
    if (!isInteger(firstChildText(element.firstChildElement(QStringLiteral("number"))))) {
        qCWarning(lcFile, "Number element is not an integer");
        return false;
    }
    if (!isInteger(firstChildText(element.firstChildElement(QStringLiteral("value"))))) {
        qCWarning(lcFile, "Value element is not an integer");
        return false;
    }
    return true;
}

bool isCommandElement(const QDomElement& element)
{
    if (element.tagName() != QLatin1String("command")) {
        qCWarning(lcFile, "Wrong tag name!");
        return false;
    }
    // The line feed that ends the request is added when sending; another one
    // inside would put two requests on the line as one.
    const QString text = commandText(element);
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        qCWarning(lcFile, "Command element holds a line break");
        return false;
    }
    return true;
}

int number(const QDomElement& parameter)
{
    return toInt(firstChildText(parameter.firstChildElement(QStringLiteral("number"))));
}

int value(const QDomElement& parameter)
{
    return toInt(firstChildText(parameter.firstChildElement(QStringLiteral("value"))));
}

QString commandText(const QDomElement& command)
{
    return firstChildText(command);
}

}
