/*
 * Reads a JPEG's EXIF orientation through Qt's JPEG reader and applies it. oriented() turns the
 * pixels, while orientedSize() only swaps width and height for a quarter turn, so callers can size
 * a decode before any pixels exist.
 */
#include "imaging/orientation.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

namespace imaging {

QImageIOHandler::Transformations jpegOrientation(const QByteArray& jpeg) {
    // fromRawData wraps the bytes without copying; the caller's array must outlive the reader.
    QByteArray view = QByteArray::fromRawData(jpeg.constData(), jpeg.size());
    QBuffer buffer(&view);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return QImageIOHandler::TransformationNone;
    }
    QImageReader reader(&buffer, QByteArrayLiteral("jpeg"));
    return reader.transformation();
}

QImage oriented(QImage image, QImageIOHandler::Transformations transformation) {
    // The handler's order: mirror and flip first, then the quarter turn clockwise.
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    if (mirror || flip) {
        image = image.mirrored(mirror, flip);
    }
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90)) {
        // A half turn needs no step here, since mirror and flip together already make it.
        image = image.transformed(QTransform().rotate(90));
    }
    return image;
}

QSize orientedSize(const QSize& size, QImageIOHandler::Transformations transformation) {
    return transformation.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
}

}  // namespace imaging
