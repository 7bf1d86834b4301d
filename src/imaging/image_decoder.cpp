#include "imaging/image_decoder.h"

#include <turbojpeg.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstring>
#include <new>

#include "imaging/orientation.h"
#include "imaging/resample.h"
#include "imaging/turbo_handle.h"

namespace imaging {

namespace {

// One decompressor per thread, made on first use.
Decompressor& decompressor() {
    thread_local Decompressor instance;
    return instance;
}

// The decoder's message, after which the handle is renewed for the next file.
QString turboError(Decompressor& decoder) {
    const QString text = QString::fromLocal8Bit(tjGetErrorStr2(decoder.handle()));
    decoder.renew();
    return text;
}

DecodedImage failure(ImageError error, const QString& text) {
    DecodedImage result;
    result.error = error;
    result.errorText = text;
    return result;
}

QString shown(const QString& name) {
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

DecodedImage tooLarge(const QString& name, const QSize& size) {
    return failure(ImageError::TooLarge, QStringLiteral("%1 is %2 x %3 pixels, more than the %4 megapixels decoded")
                                             .arg(shown(name))
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(kPixelLimit / 1'000'000));
}

bool looksLikeJpeg(const QByteArray& data) {
    return data.size() >= 3 && static_cast<uchar>(data[0]) == 0xFF && static_cast<uchar>(data[1]) == 0xD8 &&
           static_cast<uchar>(data[2]) == 0xFF;
}

// The size to decode at, in the file's own (not yet turned) orientation.
QSize storedTarget(const QSize& stored, QImageIOHandler::Transformations turn, const DecodeRequest& request) {
    if (!request.box.isValid()) {
        return stored;
    }
    const QSize upright = orientedSize(stored, turn);
    return orientedSize(fittedSize(upright, request.box, request.fill, request.enlarge), turn);
}

// CMYK samples decoded into the picture's own pixels, four bytes each, turned into RGB in place. The
// samples are taken as Adobe's applications write them, inverted (255 is no ink), as nearly every CMYK JPEG
// is; no colour profile is applied, which is close enough for a face on a projector.
void cmykToRgb(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uchar* pixel = line + 4 * x;
            const int k = pixel[3];
            const QRgb rgb = qRgb(pixel[0] * k / 255, pixel[1] * k / 255, pixel[2] * k / 255);
            std::memcpy(pixel, &rgb, sizeof rgb);
        }
    }
}

// The DCT scales by n/8 while decoding; 1/8, 1/4 and 1/2 have SIMD paths and cost a fraction of a full
// decode, while the other fractions run in plain C and cost more than decoding in full. Take the
// smallest of the fast ones that still gives the target (within the request's slack).
QSize decodeSize(const QSize& stored, const QSize& target, double slack) {
    for (int denominator : {8, 4, 2}) {
        const tjscalingfactor factor{1, denominator};
        const QSize scaled(TJSCALED(stored.width(), factor), TJSCALED(stored.height(), factor));
        if (scaled.width() * slack >= target.width() && scaled.height() * slack >= target.height()) {
            return scaled;
        }
    }
    return stored;
}

DecodedImage decodeJpeg(const QByteArray& data, const DecodeRequest& request, const QString& name) {
    Decompressor& decoder = decompressor();
    tjhandle handle = decoder.handle();
    if (!handle) {
        decoder.renew();
        return failure(ImageError::Damaged, QStringLiteral("the JPEG decoder cannot start"));
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto length = static_cast<unsigned long>(data.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle, bytes, length, &width, &height, &subsampling, &colourspace) != 0 || width <= 0 ||
        height <= 0) {
        return failure(ImageError::Damaged,
                       QStringLiteral("%1 has no readable JPEG header: %2").arg(shown(name), turboError(decoder)));
    }
    const QSize stored(width, height);
    if (qint64(width) * height > request.pixelLimit) {
        return tooLarge(name, stored);
    }
    const QImageIOHandler::Transformations turn = jpegOrientation(data);
    const QSize target = storedTarget(stored, turn, request);
    const QSize decoded = decodeSize(stored, target, request.decodeSlack);
    QImage image(decoded, QImage::Format_RGB32);
    if (image.isNull()) {
        return tooLarge(name, stored);
    }
    // A hostile progressive file can hold thousands of scans that each cost a full pass.
    int flags = TJFLAG_LIMITSCANS;
    if (request.fast) {
        flags |= TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE;
    }
    // Print shops and picture agencies hand out CMYK photos; libjpeg-turbo gives those as CMYK only.
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    if (tjDecompress2(handle, bytes, length, image.bits(), decoded.width(), static_cast<int>(image.bytesPerLine()),
                      decoded.height(), cmyk ? TJPF_CMYK : kRgb32Layout, flags) != 0) {
        // Warnings too: a truncated file would come out with a grey remainder.
        return failure(ImageError::Damaged, QStringLiteral("%1 is damaged: %2").arg(shown(name), turboError(decoder)));
    }
    if (cmyk) {
        cmykToRgb(image);
    }
    DecodedImage result;
    result.sourceSize = orientedSize(stored, turn);
    result.image = oriented(resampled(image, target), turn);
    return result;
}

DecodedImage decodeOther(const QByteArray& data, const DecodeRequest& request, const QString& name) {
    QByteArray view = QByteArray::fromRawData(data.constData(), data.size());
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!reader.canRead()) {
        return failure(ImageError::NotAPicture,
                       QStringLiteral("%1 is not a picture in a known format").arg(shown(name)));
    }
    if (stored.isValid() && qint64(stored.width()) * stored.height() > request.pixelLimit) {
        return tooLarge(name, stored);
    }
    const QImageIOHandler::Transformations turn = reader.transformation();
    QSize target;
    if (stored.isValid()) {
        target = storedTarget(stored, turn, request);
        if (reader.supportsOption(QImageIOHandler::ScaledSize) && target != stored) {
            reader.setScaledSize(target);
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return failure(ImageError::Damaged,
                       QStringLiteral("%1 cannot be decoded: %2").arg(shown(name), reader.errorString()));
    }
    // Read upright already; size it in the upright frame.
    DecodedImage result;
    result.sourceSize = stored.isValid() ? orientedSize(stored, turn) : image.size();
    const QSize upright = request.box.isValid()
                              ? fittedSize(result.sourceSize, request.box, request.fill, request.enlarge)
                              : result.sourceSize;
    result.image = resampled(image, upright);
    return result;
}

}  // namespace

QSize fittedSize(const QSize& picture, const QSize& box, bool fill, bool enlarge) {
    if (fill || picture.isEmpty()) {
        return box;
    }
    if (!enlarge && picture.width() <= box.width() && picture.height() <= box.height()) {
        return picture;
    }
    return picture.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

DecodedImage decodeImageData(const QByteArray& data, const DecodeRequest& request, const QString& name) {
    try {
        if (data.isEmpty()) {
            return failure(ImageError::NotAPicture, QStringLiteral("%1 is empty").arg(shown(name)));
        }
        DecodedImage result = looksLikeJpeg(data) ? decodeJpeg(data, request, name) : decodeOther(data, request, name);
        if (result.ok() && result.image.isNull()) {
            return failure(ImageError::TooLarge, QStringLiteral("%1: out of memory").arg(shown(name)));
        }
        return result;
    } catch (const std::bad_alloc&) {
        return failure(ImageError::TooLarge, QStringLiteral("%1: out of memory").arg(shown(name)));
    }
}

DecodedImage decodeImage(const QString& file, const DecodeRequest& request, QByteArray* contents) {
    QFile in(file);
    if (!in.exists()) {
        return failure(ImageError::Missing, QStringLiteral("%1 does not exist").arg(file));
    }
    if (!in.open(QIODevice::ReadOnly)) {
        return failure(ImageError::Unreadable, QStringLiteral("%1 cannot be opened: %2").arg(file, in.errorString()));
    }
    const qint64 size = in.size();
    if (size > kFileByteLimit) {
        return failure(ImageError::TooLarge,
                       QStringLiteral("%1 has %2 bytes, too many for a photo").arg(file).arg(size));
    }
    const QByteArray data = in.readAll();
    if (data.size() != size) {
        return failure(ImageError::Unreadable, QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()));
    }
    if (contents) {
        *contents = data;
    }
    return decodeImageData(data, request, file);
}

}  // namespace imaging
