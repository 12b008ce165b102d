#ifndef PASSWORDHASH_H
#define PASSWORDHASH_H

#include "access/accesslevel.h"

#include <QByteArray>
#include <QString>

// Login passwords are kept only as salted PBKDF2-HMAC-SHA256 digests, in the
// form "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>".
namespace PasswordHash {

QString make(const QString& password, const QByteArray& salt, int iterations = 20000);
// Compares in constant time; a malformed digest accepts nothing.
bool verify(const QString& password, const QString& stored);
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt,
                        int iterations, int length);

// The access level a password opens, checked against the digests in the
// settings (or the factory ones).
Access::Level accessLevel(const QString& password);

}

#endif
