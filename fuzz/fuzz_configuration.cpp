// A configuration file as a user might pick for import: read and checked as
// the import reads it, then, when it is taken, held against a unit as the
// import's review does, and the rows the review would choose handed to the
// device, whose link is closed so the write ends before its first request.
//
// The bytes go to the reader as they are: no file in between, as a write
// and a read of the file would cost more than the reading itself.

#include "fuzzsupport.h"
#include "link/device.h"
#include "runs/writerun.h"
#include "unit/comparison.h"
#include "unit/configuration.h"
#include "unit/configurationreader.h"
#include "unit/parameterinfo.h"
#include "unit/parameternumbers.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

ParameterInfo description(int number, const char* name, bool writable, int minimum, int maximum, int value,
                          ParameterInfo::Unit unit = ParameterInfo::None, double factor = 1.0, int decimals = 0)
{
    ParameterInfo info;
    info.number = number;
    info.name = QLatin1String(name);
    info.writable = writable;
    info.minimum = minimum;
    info.maximum = maximum;
    info.value = value;
    info.unit = unit;
    info.factor = factor;
    info.decimals = decimals;
    info.exportable = true;
    return info;
}

struct Setup
{
    Setup()
    {
        // A unit with a parameter of every kind the review tells apart:
        // read-only, ranged, scaled, its own hardware's offsets and one
        // that follows the measurement.
        unit.descriptions = {
            description(Par::SerialNumber, "Serial Number", false, 0, 2147483647, 24011731),
            description(1, "Bus Address", true, 1, 247, 1),
            description(Par::OutputConfig, "Output", true, 0, 2, 0),
            description(Par::DacOutput, "DAC Output", true, 0, 65535, 1234),
            description(8, "Filter Time", true, 0, 1000, 20),
            description(Par::LowerLimit, "Output Lower Distance", true, 0, 65535, 6554, ParameterInfo::Millimetre,
                        1.0, 2),
            description(Par::DacOffset, "DAC Offset", true, -32768, 32767, 12),
            description(Par::Uosc, "Oscillator Voltage", false, 0, 65535, 0, ParameterInfo::Volt, 10.0 / 65535.0,
                        3),
            description(Par::Iosc, "Oscillator Current", true, 0, 65535, 30000, ParameterInfo::Percent,
                        100.0 / 65535.0, 1),
            description(Par::OscillatorOffset, "Oscillator Offset", true, -1000, 1000, -7),
            description(Par::CableResistance, "Cable Resistance", true, 0, 100000, 250, ParameterInfo::Milliohm),
        };
        unit.commands = QStringList{QStringLiteral("DIPC 0,\"User\",32768,120,15,5,50,2,0,0,65535,65535"),
                                    QStringLiteral("TCS 0,2,32768,5,65535,7")};
    }

    UnitConfiguration unit;
    Device device;
};

Setup* setup = nullptr;

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzInitialise();
    setup = new Setup;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConfigurationReader reader;
    if (!reader.read(fuzzBytes(data, size))) {
        // The reason goes to the user, with the line it names.
        if (reader.errorString().isEmpty())
            std::abort();
        return 0;
    }
    const Configuration& configuration = reader.configuration();
    // The reader takes only whole configurations.
    if (configuration.parameters.isEmpty() || configuration.commands.isEmpty())
        std::abort();

    // What the review shows of each row.
    const Comparison review = Comparison::between(setup->unit, configuration);
    for (const Comparison::Row& row : review.rows()) {
        row.subject();
        row.unitText();
        row.wantedText();
        row.fitText();
    }
    review.differenceCount();
    const Configuration chosen = review.selection(configuration, review.defaultChoice());

    // Nothing chosen, nothing written.
    if (chosen.isEmpty())
        return 0;
    // With the link closed nothing is sent: the run leaves the device free
    // at once and ends once the event loop runs, as not connected.
    WriteRun* run = setup->device.writeConfiguration(chosen);
    if (setup->device.isTransferRunning())
        std::abort();
    QCoreApplication::processEvents();
    if (!run->isFinished() || run->result() != Device::TransferResult::NotConnected)
        std::abort();
    delete run;
    return 0;
}
