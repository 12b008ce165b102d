#ifndef PLATFORM_H
#define PLATFORM_H

#include <QString>

#include <cstdio>
#include <functional>

class QObject;

// What only the operating system can tell or do, in one place: a build for
// another system (technicians' laptops, whose ports are COM ports) replaces
// platform.cpp (and the event loop that it installs) alone.
namespace Platform {

// Before the application is made: an event loop whose wake-up costs what
// has arrived rather than what is open, where the system has one.
void installEventLoop();

// Calls `handler` on the event loop of `context` when the program is asked
// to end: Ctrl+C, a termination request, the terminal hanging up, or the
// reader of the output going away. `why` says which, in a few words. A
// second Ctrl+C or termination request ends the program at once.
void watchEndRequests(QObject* context, const std::function<void(const QString& why)>& handler);
void stopWatching();
// Which request arrived, empty while none did; also before the event loop
// runs.
QString endRequest();

bool isTerminal(std::FILE* stream);
// Rows of the terminal behind `stream`; 0 when it is none or does not say.
int terminalRows(std::FILE* stream);

// Asks on the controlling terminal and reads one line without echo. False
// when there is no terminal.
bool readSecret(const QString& prompt, QString* secret);

// Whether anyone but the file's owner may read it.
bool readableByOthers(const QString& path);

}

#endif
