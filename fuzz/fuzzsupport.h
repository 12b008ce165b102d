#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// What every fuzz target needs before its first input: an application object
// for timers and sockets, and quiet logging (a warning per input would cost
// more time than the code under test).
void fuzzInitialise();

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

#endif
