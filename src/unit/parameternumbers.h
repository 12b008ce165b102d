#ifndef PARAMETERNUMBERS_H
#define PARAMETERNUMBERS_H

// Numbers of the unit's parameters whose meaning the program relies on, for
// the program, the unit simulator and the tests alike. Every other number is
// only shown, as the unit describes it.
namespace Par {
enum : int {
    SerialNumber = 0,
    ConfiguredSensor = 2,
    OutputConfig = 3,
    DacOutput = 5,
    BoardTemperature = 6,
    SensorTemperature = 7,
    SensorResistance = 10,
    SwitchState = 11,
    OperatingHours = 12,
    LowerLimit = 14,
    UpperLimit = 15,
    LowerThreshold = 16,
    UpperThreshold = 17,
    NormTemperature = 18,
    NormResistance = 19,
    DacOffset = 20,
    Uosc = 21,
    Iosc = 22,
    Distance = 24,
    OutputAtLower = 25,
    OutputAtUpper = 26,
    OscillatorOffset = 27,
    DacTest = 28,
    OutputValue = 29,
    CableResistance = 30,
    // The first number whose description ends an export's walk.
    EndOfExport = 33,
    SupplyVoltage = 37
};
}

#endif
