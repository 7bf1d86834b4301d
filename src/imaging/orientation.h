#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

namespace imaging {

// The EXIF orientation of a JPEG as the transformation that shows it upright, read by Qt's JPEG handler
// from the header only (no pixels are decoded).
QImageIOHandler::Transformations jpegOrientation(const QByteArray& jpeg);

// The picture turned and mirrored as the transformation says.
QImage oriented(QImage image, QImageIOHandler::Transformations transformation);

// The size a picture of the given stored size has once it is shown upright (and back: the map is its own
// inverse for sizes).
QSize orientedSize(const QSize& size, QImageIOHandler::Transformations transformation);

}  // namespace imaging
