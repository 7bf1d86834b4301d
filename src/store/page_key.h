#pragma once

#include <QByteArray>

namespace store {

// PBKDF2-HMAC-SHA1 (RFC 8018): the derivation SQLCipher 3 makes of a database's page key.
QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int rounds, int length);

// The page key of a database keyed with this password, in the raw form SQLCipher takes ("x'<hex>'"); salt
// is the file's first 16 bytes. Empty when the salt is short.
QByteArray rawPageKey(const QByteArray& password, const QByteArray& salt);

}  // namespace store
