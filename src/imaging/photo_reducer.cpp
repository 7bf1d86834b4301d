/*
 * Makes the reduced JPEG copy of a photo and its file name. reduce() decodes the source fitted
 * into a square without enlarging and hashes the bytes read. It then looks for a face in the
 * decoded picture, encodes it and writes it through platform::writeFileSafely. reducePhoto wraps
 * it so that exceptions become a failed result that carries the source's path.
 */
#include "imaging/photo_reducer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <new>

#include "imaging/face_crop.h"
#include "imaging/image_decoder.h"
#include "imaging/jpeg_encoder.h"
#include "platform/safe_file.h"

namespace imaging {

namespace {

// File names are limited to 255 bytes; the hash and suffix need 13 of them.
constexpr qsizetype kBaseNameBytes = 200;

QString shortened(QString base) {
    // Counts UTF-8 bytes, as file systems limit them, and drops one character at a time. A
    // trailing low surrogate goes together with its high one, so no half pair is left.
    while (base.toUtf8().size() > kBaseNameBytes) {
        base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return base;
}

ReduceResult failed(ReduceResult result, ImageError error, const QString& text) {
    result.error = error;
    result.errorText = text;
    return result;
}

ReduceResult reduce(const QString& source, const QString& output, const ReduceSettings& settings) {
    ReduceResult result;
    result.source = source;
    DecodeRequest request;
    // Both sides are set to longerSide, so the longer side is bounded whatever the orientation.
    request.box = QSize(settings.longerSide, settings.longerSide);
    request.enlarge = false;
    QByteArray contents;
    const DecodedImage decoded = decodeImage(source, request, &contents);
    // The digest is taken even when decoding then fails, since contents is filled whenever the
    // file could be read.
    if (!contents.isEmpty()) {
        result.digest = QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex());
    }
    if (!decoded.ok()) {
        return failed(result, decoded.error, decoded.errorText);
    }
    // Found here, on the worker, while the picture is decoded anyway: the cards are cut around it.
    result.face = findFace(decoded.image);
    QString error;
    const QByteArray jpeg = encodeJpeg(decoded.image, settings.quality, &error);
    if (jpeg.isEmpty()) {
        return failed(result, ImageError::WriteFailed, QStringLiteral("%1 cannot be encoded: %2").arg(source, error));
    }
    // A copy cut short by a full disk must fail the import of this photo, not stand in for it.
    if (const platform::WriteOutcome written = platform::writeFileSafely(output, jpeg); !written) {
        return failed(result, ImageError::WriteFailed, written.reason);
    }
    result.output = output;
    result.size = decoded.image.size();
    result.bytes = jpeg.size();
    return result;
}

}  // namespace

ReduceResult reducePhoto(const QString& source, const QString& output, const ReduceSettings& settings) {
    try {
        return reduce(source, output, settings);
    } catch (const std::bad_alloc&) {
        ReduceResult result;
        result.source = source;
        return failed(result, ImageError::TooLarge, QStringLiteral("%1: out of memory").arg(source));
    } catch (const std::exception& e) {
        ReduceResult result;
        result.source = source;
        return failed(result, ImageError::Damaged,
                      QStringLiteral("%1: %2").arg(source, QString::fromLocal8Bit(e.what())));
    }
}

QString reducedCopyName(const QString& source) {
    const QString path = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    // Eight hex digits of SHA-1 over the cleaned absolute path, so the same source yields the same
    // name on every run.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return shortened(QFileInfo(path).completeBaseName()) + QLatin1Char('_') + QString::fromLatin1(hash) +
           QStringLiteral(".jpg");
}

}  // namespace imaging
