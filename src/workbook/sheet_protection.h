#pragma once

#include <QByteArray>
#include <QString>

namespace workbook {

// The password hash Excel 2010 and later write into sheetProtection: SHA-512 over the salt and the
// password in UTF-16LE, then spinCount rounds over the hash and the round number (little endian).
QByteArray protectionHash(const QString& password, const QByteArray& salt, int spinCount);

}  // namespace workbook
