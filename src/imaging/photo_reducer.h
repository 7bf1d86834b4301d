#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include "imaging/image_error.h"

namespace imaging {

struct ReduceSettings {
    int longerSide = 640;  // the copy fits a square of this side; smaller photos keep their size
    int quality = 90;      // JPEG quality of the copy: faces stay sharp at projector size
};

struct ReduceResult {
    QString source;
    QString output;  // the copy written; empty when none was
    QSize size;      // the copy's pixels
    qint64 bytes = 0;
    QString digest;  // SHA-256 of the source's bytes in hex; empty when they could not be read
    QRectF face;     // where the face is in the copy (fractions of it); empty when none was found
    ImageError error = ImageError::None;
    QString errorText;
    bool ok() const { return error == ImageError::None; }
};

// Writes a reduced copy of a photo: scaled decode, upright, fitted to the settings' square, JPEG. The copy
// replaces `output` atomically (a failed run leaves an earlier copy as it was). Thread-safe; never throws.
ReduceResult reducePhoto(const QString& source, const QString& output, const ReduceSettings& settings = {});

// The file name of a source's reduced copy: its base name, "_", eight hex digits of a hash of its full
// (absolute, cleaned) path, ".jpg". Two sources with the same name in different folders get different
// names; the same source always gets the same one.
QString reducedCopyName(const QString& source);

}  // namespace imaging
