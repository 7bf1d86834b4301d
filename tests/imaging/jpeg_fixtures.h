#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtEndian>

// Pictures made in the tests themselves; QImageWriter writes no EXIF, so the orientation tag is spliced in.
namespace fixtures {

inline QByteArray encoded(const QImage& image, const char* format = "JPEG", int quality = 92) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Four quadrants of distinct colours, so that every turn and mirror gives a different picture.
inline const QColor kTopLeft = Qt::red;
inline const QColor kTopRight = Qt::green;
inline const QColor kBottomLeft = Qt::blue;
inline const QColor kBottomRight = Qt::yellow;

inline QImage quadrants(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, kTopLeft);
    painter.fillRect(w, 0, size.width() - w, h, kTopRight);
    painter.fillRect(0, h, w, size.height() - h, kBottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, kBottomRight);
    return image;
}

// The JPEG with an APP1 segment right after its start marker holding one IFD entry: Orientation.
inline QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2a\0\0\0\x08", 8);        // big-endian TIFF header, first IFD at offset 8
    exif += QByteArray("\0\x01", 2);                    // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // tag 0x0112, SHORT, count 1
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray(2, '\0');
    exif += QByteArray(4, '\0');  // no next IFD
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = qToBigEndian(static_cast<quint16>(exif.size() + 2));
    segment += QByteArray(reinterpret_cast<const char*>(&length), 2);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A real JPEG whose frame header claims another size: decoding it would need that many pixels.
inline QByteArray withClaimedSize(QByteArray jpeg, int width, int height) {
    for (qsizetype i = 2; i + 9 < jpeg.size();) {
        const auto marker = static_cast<uchar>(jpeg[i + 1]);
        const int length = (static_cast<uchar>(jpeg[i + 2]) << 8) | static_cast<uchar>(jpeg[i + 3]);
        if (marker >= 0xc0 && marker <= 0xc2) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xff);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xff);
            return jpeg;
        }
        i += 2 + length;
    }
    return {};
}

// How far two colours are apart at most, per channel.
inline int distance(const QColor& a, const QColor& b) {
    return std::max({qAbs(a.red() - b.red()), qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())});
}

}  // namespace fixtures
