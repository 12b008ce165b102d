// Makes the settings value for a site's own login password, so that no
// password needs to be stored in the clear:
//
//   build/tools/password-digest < password.txt
//
// and put the printed line under ulvaris/servicePasswordHash or
// ulvaris/calibrationPasswordHash in the site's system-wide settings
// (PasswordHash::siteSettingsFile); a user's own settings never override
// those. It takes as long as a login does, a second or so.

#include "access/passwordhash.h"

#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>

int main()
{
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        std::fputs("usage: password-digest < file holding the password on its first line\n", stderr);
        return 1;
    }
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    QTextStream(stdout) << PasswordHash::make(password, salt) << '\n';
    return 0;
}
