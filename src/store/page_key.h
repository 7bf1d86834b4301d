#pragma once

#include <QByteArray>

namespace store {

// PBKDF2-HMAC-SHA1 (RFC 8018): the derivation SQLCipher 3 makes of a database's page key.
QByteArray pbkdf2HmacSha1(const QByteArray& password, const QByteArray& salt, int rounds, int length);

// The page key of a database keyed with this password, in the raw form SQLCipher takes ("x'<hex>'"); head
// is the file's first bytes, whose first 16 are its salt. Empty when there are fewer.
QByteArray rawPageKey(const QByteArray& password, const QByteArray& head);

}  // namespace store
