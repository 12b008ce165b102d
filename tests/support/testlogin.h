#ifndef TESTLOGIN_H
#define TESTLOGIN_H

#include <QString>

#include <Qt>

class MainWindow;

// The tests' own site passwords; the factory digests stay untouched.
extern const QString testServicePassword;
extern const QString testSecondPassword;

// Empties the test settings and stores the digests of the two test passwords.
void installTestPasswords();
// Types the password into the login that F12 opens.
void login(MainWindow& window, const QString& password,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);

#endif
