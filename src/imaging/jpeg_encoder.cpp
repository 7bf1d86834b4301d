/*
 * Encodes a picture as a JPEG through a per-thread libjpeg-turbo compressor. opaque() flattens the
 * picture onto white as RGB32, and tjCompress2 compresses it at 4:2:0 and the caller's quality.
 * The library's buffer is then copied into a QByteArray and freed. On failure the array is empty,
 * the text goes to error, and the handle is renewed.
 */
#include "imaging/jpeg_encoder.h"

#include <turbojpeg.h>

#include <QPainter>
#include <memory>

#include "imaging/turbo_handle.h"

namespace imaging {

namespace {

// One compressor per thread, made on first use.
Compressor& compressor() {
    thread_local Compressor instance;
    return instance;
}

struct TurboFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// JPEG has no transparency: what shows through becomes white, as on a page.
QImage opaque(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    // Filled first so that the default SourceOver drawing blends partly transparent pixels onto
    // white.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

}  // namespace

QByteArray encodeJpeg(const QImage& image, int quality, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error) {
            *error = text;
        }
        return QByteArray();
    };
    if (image.isNull()) {
        return fail(QStringLiteral("no picture to encode"));
    }
    Compressor& encoder = compressor();
    tjhandle handle = encoder.handle();
    if (!handle) {
        encoder.renew();
        return fail(QStringLiteral("the JPEG encoder cannot start"));
    }
    const QImage source = opaque(image);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle, source.constBits(), source.width(), static_cast<int>(source.bytesPerLine()),
                                   source.height(), kRgb32Layout, &output, &size, TJSAMP_420, quality, 0);
    // Taken into ownership before the result is checked, so whatever buffer the library allocated
    // is freed on the failure path too.
    const std::unique_ptr<unsigned char, TurboFree> owned(output);
    if (result != 0) {
        const QString text = QString::fromLocal8Bit(tjGetErrorStr2(handle));
        encoder.renew();
        return fail(text);
    }
    return QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
}

}  // namespace imaging
