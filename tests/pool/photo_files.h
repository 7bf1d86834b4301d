#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include "imaging/jpeg_fixtures.h"
#include "support/photos.h"

namespace testing {

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real JPEG padded after its end marker to exactly `bytes` bytes: decoders ignore what follows the end.
inline void writeJpegOfSize(const QString& path, qint64 bytes) {
    QByteArray jpeg = fixtures::encoded(fixtures::quadrants(QSize(120, 90)));
    jpeg += QByteArray(bytes - jpeg.size(), '\0');
    QVERIFY(writeBytes(path, jpeg));
}

}  // namespace testing
