#ifndef CONFIGURATION_H
#define CONFIGURATION_H

#include "unit/parameterinfo.h"
#include "unit/parameternumbers.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QDomDocument;

// What a configuration file holds: parameter values and the lines that set
// the user curve and the temperature curve, each in the file's order.
struct Configuration
{
    struct Parameter
    {
        int number = 0;
        QString name;
        int value = 0;
    };

    QVector<Parameter> parameters;
    QStringList commands;
    // The firmware of the unit the configuration was read from, when the
    // file says (snapshots do; exports do not).
    QString firmware;

    // The export's document: "parameters" with number, name and value, then
    // "commands".
    QDomDocument toDocument() const;
    bool isEmpty() const { return parameters.isEmpty() && commands.isEmpty(); }
    // The serial number of the unit the configuration was read from, when it
    // holds one (snapshots do); empty otherwise.
    QString serialNumber() const;

    // The DAC and oscillator offsets belong to the individual unit's
    // hardware; copying them to another unit would misadjust it, so they are
    // never exported, and only a snapshot of the same unit carries them
    // back.
    static bool isUnitSpecific(int number) { return number == Par::DacOffset || number == Par::OscillatorOffset; }
};

// A whole reading of a unit: every description the export requests, with
// the unit's answers to the curve and temperature-curve requests.
struct UnitConfiguration
{
    QVector<ParameterInfo> descriptions;
    // The unit's answers to "DIPC 0" and "TCS", in this order.
    QStringList commands;
    // Empty unless the reading asked for it.
    QString firmware;

    // What an export of this reading writes: the writable parameters,
    // without the unit's own offsets.
    Configuration configuration() const;
    // What a snapshot keeps: the export's content, the serial number and
    // the unit's own offsets (as far as the reading holds them), and the
    // firmware, so that it can be put back into this unit alone.
    Configuration snapshot() const;
    const ParameterInfo* description(int number) const;
    // The serial number among the descriptions, empty when there is none.
    QString serialNumber() const;
    // Whether the configuration was read from this unit: both name the same
    // serial number.
    bool isOriginOf(const Configuration& configuration) const;
};

Q_DECLARE_METATYPE(Configuration)
Q_DECLARE_METATYPE(UnitConfiguration)

#endif
