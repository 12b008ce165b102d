#ifndef ACCESSLEVEL_H
#define ACCESSLEVEL_H

// What the login opens. The link keeps it as the plain integer the pages
// compare with, so the values are fixed.
namespace Access {
enum Level : int {
    // No login: live values, output settings, save and reset.
    None = 0,
    // The second password: the curves, the oscillator and the temperature page.
    Calibration = 1,
    // The service password: everything, the DAC, the parameter table and the
    // terminal included.
    Service = 2
};
}

#endif
