/*
 * Writes a configuration as an XML document and derives configurations from a unit's read
 * parameter descriptions. configuration() yields what an export carries: writable parameters
 * without unit-specific ones, plus the unit's lines. snapshot() also keeps unit-specific and
 * serial-number entries and the trimmed firmware. Every serial-number lookup takes the first entry
 * with Par::SerialNumber and gives an empty string when there is none.
 */
#include "unit/configuration.h"

#include <QDomDocument>

namespace {

void appendTextElement(QDomDocument& document, QDomElement& parent, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

}

QDomDocument Configuration::toDocument() const
{
    QDomDocument document;
    // The root holds a parameters element, with number, name and value as text for each parameter,
    // followed by a commands element with one command element per line, in order.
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
        if (parameter.number == Par::SerialNumber)
            return QString::number(parameter.value);
    }
    return QString();
}

Configuration UnitConfiguration::configuration() const
{
    Configuration result;
    for (const ParameterInfo& info : descriptions) {
        // Read-only parameters are left out, and so are unit-specific ones even when writable, so
        // the export carries no adjustments of this unit's own hardware.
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
        // The serial number is kept although it is never written, so that a later comparison can
        // find the snapshot's unit; other read-only parameters are dropped.
        if (info.writable || Configuration::isUnitSpecific(info.number) || info.number == Par::SerialNumber)
            result.parameters.append({info.number, info.name, info.value});
    }
    result.commands = commands;
    result.firmware = firmware.trimmed();
    return result;
}

bool UnitConfiguration::isOriginOf(const Configuration& configuration) const
{
    // A board that has not been given its number yet reports 0, as all of
    // them do.
    const QString serial = serialNumber();
    // Only the unit's serial is checked against empty and 0; an equal configuration serial
    // therefore cannot be either of them.
    return !serial.isEmpty() && serial != QLatin1String("0") && serial == configuration.serialNumber();
}

const ParameterInfo* UnitConfiguration::description(int number) const
{
    // The first description with the number is returned as a pointer into `descriptions`, valid
    // only while that vector is unchanged.
    for (const ParameterInfo& info : descriptions) {
        if (info.number == number)
            return &info;
    }
    return nullptr;
}

QString UnitConfiguration::serialNumber() const
{
    for (const ParameterInfo& info : descriptions) {
        if (info.number == Par::SerialNumber)
            return QString::number(info.value);
    }
    return QString();
}
