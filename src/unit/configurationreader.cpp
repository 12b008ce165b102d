#include "unit/configurationreader.h"

#include "unit/answercheck.h"
#include "unit/logging.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

#include <cstdio>

// The document as a small tree of what the checks look at: elements, runs
// of text, and anything else (a comment, a processing instruction) that
// must not stand among parameters or commands.
struct ConfigurationReader::Node
{
    enum class Kind {
        Element,
        Text,
        Other
    };

    Kind kind = Kind::Other;
    // An element's name, or a text run's text.
    QString text;
    qint64 line = 0;
    QVector<int> children;
};

namespace {

// Fed to the stream reader piece by piece, so that no single tag can make it
// work on more than a bounded amount of text at once (it compares an
// element's attributes with each other, in time that grows with their
// square).
constexpr int chunkSize = 4096;

using Node = ConfigurationReader::Node;

// Text made only of blanks and line ends is layout, not content.
bool isLayout(const Node& node)
{
    return node.kind == Node::Kind::Text && node.text.trimmed().isEmpty();
}

QVector<int> contentOf(const QVector<Node>& nodes, int parent)
{
    QVector<int> content;
    for (int child : nodes.at(parent).children) {
        if (!isLayout(nodes.at(child)))
            content.append(child);
    }
    return content;
}

int firstChildElement(const QVector<Node>& nodes, int parent, QLatin1String name)
{
    for (int child : nodes.at(parent).children) {
        if (nodes.at(child).kind == Node::Kind::Element && nodes.at(child).text == name)
            return child;
    }
    return -1;
}

// The text of an element's first child, empty when it has none or its first
// child is not text.
QString firstChildText(const QVector<Node>& nodes, int element)
{
    const QVector<int> children = contentOf(nodes, element);
    if (children.isEmpty() || nodes.at(children.first()).kind != Node::Kind::Text)
        return QString();
    return nodes.at(children.first()).text;
}

bool toInt(const QString& text, int* value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    return ok;
}

// A line for the log and the user: short, and without control characters.
QString quoted(const QString& text)
{
    QString shown;
    for (const QChar c : text.left(60))
        shown.append(c.isPrint() ? c : QChar(0xFFFD));
    if (text.size() > 60)
        shown.append(QStringLiteral("..."));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

}

bool ConfigurationReader::readFile(const QString& fileName)
{
    QFile file;
    const bool opened = fileName == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                      : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    if (!opened)
        return fail(tr("cannot be opened: %1").arg(file.errorString()));
    return readDevice(file);
}

bool ConfigurationReader::readDevice(QIODevice& device)
{
    // Read in pieces up to one byte past the limit: the size of a pipe or a
    // device is not known beforehand, and a small file needs no large
    // buffer.
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const qint64 count = device.read(buffer, qMin<qint64>(sizeof buffer, maxSize + 1 - data.size()));
        if (count < 0)
            return fail(tr("cannot be read: %1").arg(device.errorString()));
        if (count == 0)
            break;
        data.append(buffer, int(count));
        if (data.size() > maxSize)
            return fail(tr("is larger than %1 bytes, far more than any configuration").arg(maxSize));
    }
    return read(data);
}

bool ConfigurationReader::read(const QByteArray& data)
{
    result = Configuration();
    error.clear();
    digest = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    if (data.size() > maxSize)
        return fail(tr("is larger than %1 bytes, far more than any configuration").arg(maxSize));
    QVector<Node> nodes;
    return parse(data, &nodes) && interpret(nodes);
}

bool ConfigurationReader::parse(const QByteArray& data, QVector<Node>* nodes)
{
    // Node 0 is the document itself.
    nodes->append(Node());
    QVector<int> open{0};
    int elements = 0;
    int fed = 0;
    // Where the last whole token ended.
    qint64 tokenEnd = 0;
    // Whether the last node appended is a text run that more text continues:
    // the stream reader may split one text where a piece of input ends.
    bool textOpen = false;
    bool textIsCData = false;

    QXmlStreamReader reader;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return fail(reader.lineNumber(), tr("is not well-formed XML: %1").arg(reader.errorString()));
            if (fed == data.size()) {
                if (fed == 0)
                    return fail(tr("is empty"));
                return fail(reader.lineNumber(), tr("ends too early: %1").arg(reader.errorString()));
            }
            if (fed - tokenEnd > maxTokenSize)
                return fail(reader.lineNumber(), tr("holds a tag or text longer than %1 bytes").arg(maxTokenSize));
            const int size = qMin(chunkSize, data.size() - fed);
            reader.addData(data.mid(fed, size));
            fed += size;
            continue;
        }
        tokenEnd = reader.characterOffset();
        if (token == QXmlStreamReader::EndDocument)
            break;

        Node node;
        node.line = reader.lineNumber();
        switch (token) {
        case QXmlStreamReader::DTD:
            // Entities are declared only here, and a configuration never
            // has any: refused before anything could refer to one.
            return fail(node.line, tr("has a document type declaration"));
        case QXmlStreamReader::StartElement:
            if (++elements > maxElements)
                return fail(node.line, tr("holds more than %1 elements").arg(maxElements));
            if (open.size() > maxDepth)
                return fail(node.line, tr("nests elements deeper than %1 levels").arg(maxDepth));
            node.kind = Node::Kind::Element;
            node.text = reader.name().toString();
            nodes->append(node);
            (*nodes)[open.last()].children.append(nodes->size() - 1);
            open.append(nodes->size() - 1);
            textOpen = false;
            continue;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            textOpen = false;
            continue;
        case QXmlStreamReader::Characters:
            if (textOpen && textIsCData == reader.isCDATA()) {
                nodes->last().text.append(reader.text());
                continue;
            }
            node.kind = Node::Kind::Text;
            node.text = reader.text().toString();
            textOpen = true;
            textIsCData = reader.isCDATA();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            textOpen = false;
            break;
        default:
            continue;
        }
        nodes->append(node);
        (*nodes)[open.last()].children.append(nodes->size() - 1);
    }
    return true;
}

bool ConfigurationReader::interpret(const QVector<Node>& nodes)
{
    int root = -1;
    for (int child : nodes.first().children) {
        if (nodes.at(child).kind == Node::Kind::Element) {
            root = child;
            break;
        }
    }
    if (root < 0)
        return fail(tr("holds no element"));

    const int parameters = firstChildElement(nodes, root, QLatin1String("parameters"));
    if (parameters < 0)
        return fail(nodes.at(root).line, tr("has no \"parameters\" element"));
    const QVector<int> parameterNodes = contentOf(nodes, parameters);
    if (parameterNodes.isEmpty())
        return fail(nodes.at(parameters).line, tr("has no parameters"));
    QHash<int, qint64> seen;
    for (int child : parameterNodes) {
        if (!readParameter(nodes, child))
            return false;
        const int number = result.parameters.last().number;
        if (seen.contains(number)) {
            return fail(nodes.at(child).line,
                tr("sets parameter %1 a second time (first on line %2)").arg(number).arg(seen.value(number)));
        }
        seen.insert(number, nodes.at(child).line);
    }

    const int commands = firstChildElement(nodes, root, QLatin1String("commands"));
    if (commands < 0)
        return fail(nodes.at(root).line, tr("has no \"commands\" element"));
    const QVector<int> commandNodes = contentOf(nodes, commands);
    if (commandNodes.isEmpty())
        return fail(nodes.at(commands).line, tr("has no command lines"));
    for (int child : commandNodes) {
        if (!readCommand(nodes, child))
            return false;
    }
    const int firmware = firstChildElement(nodes, root, QLatin1String("firmware"));
    if (firmware >= 0)
        result.firmware = firstChildText(nodes, firmware).trimmed();
    return true;
}

bool ConfigurationReader::readParameter(const QVector<Node>& nodes, int index)
{
    const Node& node = nodes.at(index);
    if (node.kind != Node::Kind::Element || node.text != QLatin1String("parameter"))
        return fail(node.line, tr("holds something other than a \"parameter\" element among the parameters"));
    const int number = firstChildElement(nodes, index, QLatin1String("number"));
    if (number < 0)
        return fail(node.line, tr("has a parameter without a number"));
    const int value = firstChildElement(nodes, index, QLatin1String("value"));
    if (value < 0)
        return fail(node.line, tr("has a parameter without a value"));
    // A typo must not turn into parameter 0 or a value of 0 in the unit.
    Configuration::Parameter parameter;
    if (!toInt(firstChildText(nodes, number), &parameter.number))
        return fail(nodes.at(number).line, tr("has a parameter number that is no integer"));
    if (!toInt(firstChildText(nodes, value), &parameter.value))
        return fail(nodes.at(value).line, tr("has a value for parameter %1 that is no 32-bit integer").arg(parameter.number));
    const int name = firstChildElement(nodes, index, QLatin1String("name"));
    if (name >= 0)
        parameter.name = firstChildText(nodes, name);
    result.parameters.append(parameter);
    return true;
}

bool ConfigurationReader::readCommand(const QVector<Node>& nodes, int index)
{
    const Node& node = nodes.at(index);
    if (node.kind != Node::Kind::Element || node.text != QLatin1String("command"))
        return fail(node.line, tr("holds something other than a \"command\" element among the commands"));
    // Each line reaches the unit as it stands, so only the two kinds an
    // export writes are taken: a file must not reset the unit, write its
    // own offsets or anything else that the review does not show as a
    // setting.
    const QString line = firstChildText(nodes, index);
    if (!AnswerCheck::isCurve(line, 0) && !AnswerCheck::isTemperatureCurve(line)) {
        return fail(node.line,
            tr("has the command line %1, which is neither a user curve nor a temperature curve").arg(quoted(line)));
    }
    result.commands.append(line);
    return true;
}

bool ConfigurationReader::fail(qint64 line, const QString& reason)
{
    return fail(tr("line %1: %2").arg(line).arg(reason));
}

bool ConfigurationReader::fail(const QString& reason)
{
    error = reason;
    result = Configuration();
    qCWarning(lcFile).noquote() << "configuration refused:" << reason;
    return false;
}
