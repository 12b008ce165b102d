#include "unit/configuration.h"

#include "unit/configurationreader.h"

#include <QDomDocument>

namespace {

bool namesSerialNumber(const QString& name)
{
    return name.contains(QLatin1String("serial"), Qt::CaseInsensitive);
}

void appendTextElement(QDomDocument& document, QDomElement& parent, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

}

std::optional<Configuration> Configuration::fromFile(const QString& fileName, QString* error)
{
    ConfigurationReader reader;
    const bool ok = reader.readFile(fileName);
    if (error)
        *error = reader.errorString();
    return ok ? std::optional<Configuration>(reader.configuration()) : std::nullopt;
}

QDomDocument Configuration::toDocument() const
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("ulvaris"));
    QDomElement parametersElement = document.createElement(QStringLiteral("parameters"));
    QDomElement commandsElement = document.createElement(QStringLiteral("commands"));
    for (const Parameter& parameter : parameters) {
        QDomElement element = document.createElement(QStringLiteral("parameter"));
        appendTextElement(document, element, QStringLiteral("number"), QString::number(parameter.number));
        appendTextElement(document, element, QStringLiteral("name"), parameter.name);
        appendTextElement(document, element, QStringLiteral("value"), QString::number(parameter.value));
        parametersElement.appendChild(element);
    }
    for (const QString& line : commands)
        appendTextElement(document, commandsElement, QStringLiteral("command"), line);
    root.appendChild(parametersElement);
    root.appendChild(commandsElement);
    // After the two elements that an import reads, so that any reader of the
    // export's format takes a snapshot as well.
    if (!firmware.isEmpty())
        appendTextElement(document, root, QStringLiteral("firmware"), firmware);
    document.appendChild(root);
    return document;
}

QString Configuration::serialNumber() const
{
    for (const Parameter& parameter : parameters) {
        if (namesSerialNumber(parameter.name))
            return QString::number(parameter.value);
    }
    return QString();
}

Configuration UnitConfiguration::configuration() const
{
    Configuration result;
    for (const ParameterInfo& info : descriptions) {
        if (info.writable && !Configuration::isUnitSpecific(info.number))
            result.parameters.append({info.number, info.name, info.value});
    }
    result.commands = commands;
    return result;
}

Configuration UnitConfiguration::snapshot() const
{
    Configuration result;
    for (const ParameterInfo& info : descriptions) {
        if (info.writable || Configuration::isUnitSpecific(info.number) || namesSerialNumber(info.name))
            result.parameters.append({info.number, info.name, info.value});
    }
    result.commands = commands;
    result.firmware = firmware.trimmed();
    return result;
}

bool UnitConfiguration::isOriginOf(const Configuration& configuration) const
{
    const QString serial = serialNumber();
    return !serial.isEmpty() && serial == configuration.serialNumber();
}

const ParameterInfo* UnitConfiguration::description(int number) const
{
    for (const ParameterInfo& info : descriptions) {
        if (info.number == number)
            return &info;
    }
    return nullptr;
}

QString UnitConfiguration::serialNumber() const
{
    for (const ParameterInfo& info : descriptions) {
        if (namesSerialNumber(info.name))
            return QString::number(info.value);
    }
    return QString();
}
