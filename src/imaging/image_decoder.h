#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "imaging/image_error.h"

namespace imaging {

// Pictures with more pixels than this are refused from their header: a photo never has that many, and a
// file that claims to would take gigabytes to decode.
inline constexpr qint64 kPixelLimit = 100'000'000;
// Files are read whole before decoding; nothing this big is a photo.
inline constexpr qint64 kFileByteLimit = qint64(256) << 20;

struct DecodeRequest {
    QSize box;            // the picture is made to fit this box; an invalid box keeps its own size
    bool fill = false;    // stretched to the whole box, proportions ignored
    bool enlarge = true;  // a picture smaller than the box grows to fit it
    // How much smaller than the result the JPEG may be decoded before it is enlarged to it. 1 decodes at
    // least at the result's size; the roll accepts a slight enlargement for half the decoding work.
    double decodeSlack = 1.0;
    bool fast = false;  // libjpeg-turbo's fast IDCT and chroma upsampling: a little less exact
    qint64 pixelLimit = kPixelLimit;
};

struct DecodedImage {
    QImage image;      // upright (EXIF orientation applied), RGB32 or premultiplied ARGB32; null on failure
    QSize sourceSize;  // the whole picture's size, upright
    ImageError error = ImageError::None;
    QString errorText;
    bool ok() const { return error == ImageError::None; }
};

// The size a picture takes in a box: the box itself when filling, otherwise the picture's proportions
// fitted inside, never below one pixel and, unless enlarging, never above the picture's own size.
QSize fittedSize(const QSize& picture, const QSize& box, bool fill, bool enlarge = true);

// Decodes a picture file at the requested size. JPEG content goes through libjpeg-turbo's scaled decode
// (the largest reduction that still gives the size) and an area-average resample; anything else through
// QImageReader. Thread-safe; never throws.
// `contents`, when given, receives the file's bytes whenever they could be read.
DecodedImage decodeImage(const QString& file, const DecodeRequest& request = {}, QByteArray* contents = nullptr);
// The same for a file already in memory; `name` only goes into error texts.
DecodedImage decodeImageData(const QByteArray& data, const DecodeRequest& request = {}, const QString& name = {});

}  // namespace imaging
