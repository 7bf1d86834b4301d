#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include "imaging/jpeg_fixtures.h"
#include "pool/photo_import.h"
#include "store/event_paths.h"
#include "support/photos.h"
#include "support/temp_event.h"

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

// An event folder with an import on its database, run to its end from the event loop.
struct ImportEvent : TempEvent {
    // A folder inside the event folder (made when missing), ending in "/".
    QString folder(const QString& name) const {
        QDir().mkpath(file(name));
        return file(name) + QLatin1Char('/');
    }

    // Imports the folder's listing; false when the import did not start or did not finish.
    bool run(const QString& folder, bool compress = true) {
        import.setCompress(compress);
        QSignalSpy finished(&import, &pool::PhotoImport::finished);
        return import.start(pool::PhotoImport::findJpegFiles(folder)) && finished.wait(120000);
    }

    QList<QVariantList> photoRows() { return rows(QStringLiteral("select xm,filename,class from photo order by id")); }
    // Rows name files inside the event folder relative to it.
    QString onDisk(const QVariant& stored) const { return store::filePath(path(), stored.toString()); }
    QStringList names() {
        QStringList names;
        for (const QVariantList& row : photoRows()) {
            names.append(row.at(0).toString());
        }
        return names;
    }
    QStringList copies() const {
        return QDir(file(QStringLiteral("TempPhoto"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    pool::PhotoImport import{data.connection, path()};
};

}  // namespace testing
