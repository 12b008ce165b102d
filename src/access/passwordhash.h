#ifndef PASSWORDHASH_H
#define PASSWORDHASH_H

#include "access/accesslevel.h"

#include <QByteArray>
#include <QString>

// Login passwords are kept only as salted PBKDF2-HMAC-SHA256 digests, in the
// form "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>".
namespace PasswordHash {

// New digests cost an attacker who copied one as much as the current advice
// for PBKDF2-SHA256 asks; older ones carry their own count and still verify.
inline constexpr int defaultIterations = 600000;

QString make(const QString& password, const QByteArray& salt, int iterations = defaultIterations);
// Compares in constant time; a malformed digest accepts nothing.
bool verify(const QString& password, const QString& stored);
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt,
                        int iterations, int length);

// The site's own settings file, the system scope of QSettings that only the
// administrator can write.
QString siteSettingsFile();
// The digest a login to the level is checked against: the site's when it set
// one, otherwise the user's settings or the factory digest. Empty (accepting
// nothing) while the site's file cannot be read.
QString storedDigest(Access::Level level);
// The access level a password opens.
Access::Level accessLevel(const QString& password);

}

#endif
