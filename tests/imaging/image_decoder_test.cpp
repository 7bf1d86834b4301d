/*
 * Tests decodeImage and decodeImageData. It covers scaling into a box, EXIF orientation, content
 * decoded regardless of the file name, and CMYK JPEGs. Missing, unreadable, damaged, oversized or
 * non-picture files must be refused with a typed ImageError and an error text that names the file.
 * Inputs come from testing::writePhoto and the fixtures helpers. cmykJpeg builds its CMYK input
 * through the TurboJPEG API of libjpeg-turbo.
 */
#include <turbojpeg.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "imaging/image_decoder.h"
#include "imaging/jpeg_fixtures.h"
#include "support/photos.h"

using imaging::DecodeRequest;
using imaging::ImageError;

// QFETCH and QTest data columns need ImageError registered as a metatype.
Q_DECLARE_METATYPE(ImageError)

namespace {

// The picture as a CMYK JPEG the way Adobe's applications write one: inverted samples (255 is no ink),
// compressed by libjpeg-turbo as YCCK.
QByteArray cmykJpeg(const QImage& rgb) {
    // Each pixel becomes four samples: each of R, G and B scaled by 255 / k, then k, where k is
    // the largest of the three. For example, (100, 50, 0) gives k = 100 and samples 255, 127, 0,
    // 100. Black (k = 0) gives four zeros, which avoids dividing by zero.
    const QImage image = rgb.convertToFormat(QImage::Format_RGB32);
    QByteArray samples;
    // Reserves 4 bytes per pixel, computed in qsizetype so the product can't overflow int.
    samples.reserve(qsizetype{4} * image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int k = std::max({qRed(p), qGreen(p), qBlue(p)});
            for (int channel : {qRed(p), qGreen(p), qBlue(p)}) {
                samples += static_cast<char>(k == 0 ? 0 : channel * 255 / k);
            }
            samples += static_cast<char>(k);
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means rows are packed at width times 4 bytes. Chroma is not subsampled and the
    // quality is 92. A nonzero return yields an empty array, which the callers check.
    const int failed = tjCompress2(handle, reinterpret_cast<const unsigned char*>(samples.constData()), image.width(),
                                   0, image.height(), TJPF_CMYK, &out, &size, TJSAMP_444, 92, 0);
    QByteArray jpeg =
        failed ? QByteArray() : QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

}  // namespace

class ImageDecoderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesAtTheRequestedSize_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("enlarge");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape shrunk by a quarter-scale decode")
            << QSize(2600, 1950) << QSize(640, 640) << false << false << false << QSize(640, 480);
        QTest::newRow("portrait") << QSize(1200, 1600) << QSize(640, 640) << false << false << false << QSize(480, 640);
        QTest::newRow("just above the box, no DCT scaling")
            << QSize(700, 350) << QSize(640, 640) << false << false << false << QSize(640, 320);
        QTest::newRow("small photo is never enlarged")
            << QSize(300, 200) << QSize(640, 640) << false << false << false << QSize(300, 200);
        QTest::newRow("enlarged when asked")
            << QSize(300, 200) << QSize(640, 640) << false << true << true << QSize(640, 426);
        QTest::newRow("fast decode with slack, as the roll does")
            << QSize(1280, 1706) << QSize(632, 532) << false << true << true << QSize(399, 532);
        QTest::newRow("fill stretches") << QSize(800, 600) << QSize(100, 300) << true << true << false
                                        << QSize(100, 300);
        QTest::newRow("no box keeps the size") << QSize(123, 45) << QSize() << false << true << false << QSize(123, 45);
    }

    void decodesAtTheRequestedSize() {
        QFETCH(QSize, photo);
        QFETCH(QSize, box);
        QFETCH(bool, fill);
        QFETCH(bool, enlarge);
        QFETCH(bool, fast);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.jpg"));
        const QColor colour(30, 90, 200);
        QVERIFY(testing::writePhoto(file, colour, photo));
        DecodeRequest request;
        request.box = box;
        request.fill = fill;
        request.enlarge = enlarge;
        request.fast = fast;
        // Only the fast rows allow slack, 1.3; the others use 1.0.
        request.decodeSlack = fast ? 1.3 : 1.0;
        const imaging::DecodedImage decoded = imaging::decodeImage(file, request);
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorText));
        QCOMPARE(decoded.sourceSize, photo);
        QCOMPARE(decoded.image.size(), expected);
        // Colours and the band a third of the way down survive decoding and resampling.
        const QImage& image = decoded.image;
        // A corner pixel keeps the written colour, and the centre must read as that colour
        // lightened by 140.
        QVERIFY(fixtures::distance(image.pixelColor(2, 2), colour) < 10);
        QVERIFY(fixtures::distance(image.pixelColor(image.width() / 2, image.height() / 2), colour.lighter(140)) < 10);
    }

    // Rows list the EXIF orientation values 1 to 8. Values 5 to 8 swap width and height, which is
    // what `turned` records.
    void turnsPhotosUpright_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<QList<QColor>>("corners");  // top left, top right, bottom left, bottom right
        using namespace fixtures;
        QTest::newRow("1 normal") << 1 << false << QList<QColor>{kTopLeft, kTopRight, kBottomLeft, kBottomRight};
        QTest::newRow("2 mirrored") << 2 << false << QList<QColor>{kTopRight, kTopLeft, kBottomRight, kBottomLeft};
        QTest::newRow("3 upside down") << 3 << false << QList<QColor>{kBottomRight, kBottomLeft, kTopRight, kTopLeft};
        QTest::newRow("4 flipped") << 4 << false << QList<QColor>{kBottomLeft, kBottomRight, kTopLeft, kTopRight};
        QTest::newRow("5 transposed") << 5 << true << QList<QColor>{kTopLeft, kBottomLeft, kTopRight, kBottomRight};
        QTest::newRow("6 turned clockwise")
            << 6 << true << QList<QColor>{kBottomLeft, kTopLeft, kBottomRight, kTopRight};
        QTest::newRow("7 transversed") << 7 << true << QList<QColor>{kBottomRight, kTopRight, kBottomLeft, kTopLeft};
        QTest::newRow("8 turned anticlockwise")
            << 8 << true << QList<QColor>{kTopRight, kBottomRight, kTopLeft, kBottomLeft};
    }

    void turnsPhotosUpright() {
        QFETCH(int, orientation);
        QFETCH(bool, turned);
        QFETCH(QList<QColor>, corners);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("phone.jpg"));
        const QSize stored(160, 80);
        QVERIFY(testing::writeBytes(
            file, fixtures::withOrientation(fixtures::encoded(fixtures::quadrants(stored)), orientation)));
        // Each orientation is decoded at full size and into a 40 x 40 box. Stored at 160 x 80,
        // that gives 40 x 20 upright or 20 x 40 turned.
        for (const QSize& box : {QSize(), QSize(40, 40)}) {
            DecodeRequest request;
            request.box = box;
            const imaging::DecodedImage decoded = imaging::decodeImage(file, request);
            QVERIFY2(decoded.ok(), qPrintable(decoded.errorText));
            const QSize upright = turned ? stored.transposed() : stored;
            QCOMPARE(decoded.sourceSize, upright);
            QCOMPARE(decoded.image.size(), box.isValid() ? upright.scaled(box, Qt::KeepAspectRatio) : upright);
            const QImage& image = decoded.image;
            // Samples at the quarter points, the middle of each quadrant, away from the edges
            // between colours that JPEG blurs. This is also why the tolerance is 40.
            const int x1 = image.width() / 4;
            const int x2 = image.width() * 3 / 4;
            const int y1 = image.height() / 4;
            const int y2 = image.height() * 3 / 4;
            const QList<QColor> seen{image.pixelColor(x1, y1), image.pixelColor(x2, y1), image.pixelColor(x1, y2),
                                     image.pixelColor(x2, y2)};
            for (int i = 0; i < 4; ++i) {
                QVERIFY2(fixtures::distance(seen.at(i), corners.at(i)) < 40,
                         qPrintable(QStringLiteral("corner %1 is %2").arg(i).arg(seen.at(i).name())));
            }
        }
    }

    void otherFormatsAreDecodedByContent() {
        // A PNG with a .jpg name, with transparency.
        QTemporaryDir dir;
        QImage png(400, 200, QImage::Format_ARGB32);
        png.fill(QColor(200, 40, 40));
        {
            QPainter painter(&png);
            // Source mode writes the transparent pixels into the image; the default mode would
            // draw nothing over the red.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(0, 0, 100, 200, Qt::transparent);
        }
        const QString file = dir.filePath(QStringLiteral("really_a_png.jpg"));
        QVERIFY(testing::writeBytes(file, fixtures::encoded(png, "PNG")));
        DecodeRequest request;
        request.box = QSize(100, 100);
        const imaging::DecodedImage decoded = imaging::decodeImage(file, request);
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorText));
        // 400 x 200 fits the 100 box as 100 x 50. The transparent left 100 columns become columns
        // 0 to 24, so pixel (5, 25) must have alpha 0.
        QCOMPARE(decoded.image.size(), QSize(100, 50));
        QVERIFY(decoded.image.hasAlphaChannel());
        QCOMPARE(qAlpha(decoded.image.pixel(5, 25)), 0);
        QVERIFY(fixtures::distance(decoded.image.pixelColor(80, 25), QColor(200, 40, 40)) < 4);
    }

    // A CMYK photo is a photo: converted to RGB at full and at reduced size, the same colours as Qt reads.
    void cmykPhotosAreConverted() {
        // Qt may fail to read this JPEG, so its comparison runs only when byQt is not null, and
        // only at full size, where the coordinates match.
        const QByteArray jpeg = cmykJpeg(fixtures::quadrants(QSize(320, 240)));
        QVERIFY(!jpeg.isEmpty());
        const QImage byQt = QImage::fromData(jpeg);
        for (const QSize& box : {QSize(), QSize(80, 80)}) {
            DecodeRequest request;
            request.box = box;
            const imaging::DecodedImage decoded = imaging::decodeImageData(jpeg, request, QStringLiteral("cmyk.jpg"));
            QVERIFY2(decoded.ok(), qPrintable(decoded.errorText));
            QCOMPARE(decoded.sourceSize, QSize(320, 240));
            const QImage& image = decoded.image;
            const int w = image.width();
            const int h = image.height();
            QVERIFY(fixtures::distance(image.pixelColor(w / 4, h / 4), fixtures::kTopLeft) < 12);
            QVERIFY(fixtures::distance(image.pixelColor(3 * w / 4, h / 4), fixtures::kTopRight) < 12);
            QVERIFY(fixtures::distance(image.pixelColor(w / 4, 3 * h / 4), fixtures::kBottomLeft) < 12);
            QVERIFY(fixtures::distance(image.pixelColor(3 * w / 4, 3 * h / 4), fixtures::kBottomRight) < 12);
            if (!box.isValid() && !byQt.isNull()) {
                QVERIFY(fixtures::distance(image.pixelColor(100, 60), byQt.pixelColor(100, 60)) < 4);
            }
        }
    }

    void badFilesAreReportedNotDecoded_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImageError>("error");
        const QByteArray jpeg = fixtures::encoded(fixtures::quadrants(QSize(300, 200)));
        // The expected errors: empty data and text are NotAPicture; data cut at half, or 20 bytes
        // past the first 0xFFC4 marker, is Damaged; headers claiming 20000 x 20000 or 10000 x
        // 10001 (100,010,000 pixels) are TooLarge.
        QTest::newRow("zero bytes") << QByteArray() << ImageError::NotAPicture;
        QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2) << ImageError::Damaged;
        QTest::newRow("cut inside the Huffman tables")
            << jpeg.left(jpeg.indexOf(QByteArray("\xff\xc4", 2)) + 20) << ImageError::Damaged;
        QTest::newRow("text") << QByteArray(5000, 'x') << ImageError::NotAPicture;
        const QByteArray cmyk = cmykJpeg(fixtures::quadrants(QSize(300, 200)));
        QTest::newRow("truncated CMYK") << cmyk.left(cmyk.size() / 2) << ImageError::Damaged;
        QTest::newRow("20000 x 20000 claimed") << fixtures::withClaimedSize(jpeg, 20000, 20000) << ImageError::TooLarge;
        QTest::newRow("just over the pixel limit")
            << fixtures::withClaimedSize(jpeg, 10000, 10001) << ImageError::TooLarge;
        QImage bigPng(10001, 10000, QImage::Format_Mono);  // 12 MB of bits, claims 100 megapixels
        bigPng.fill(0);
        QTest::newRow("PNG over the pixel limit") << fixtures::encoded(bigPng, "PNG") << ImageError::TooLarge;
    }

    void badFilesAreReportedNotDecoded() {
        QFETCH(QByteArray, bytes);
        QFETCH(ImageError, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.jpg"));
        QVERIFY(testing::writeBytes(file, bytes));
        // Both with a box and at full size: the full size would need gigabytes for the claimed sizes.
        for (const QSize& box : {QSize(640, 640), QSize()}) {
            DecodeRequest request;
            request.box = box;
            const imaging::DecodedImage decoded = imaging::decodeImage(file, request);
            QCOMPARE(decoded.error, error);
            QVERIFY(decoded.image.isNull());
            // Every error text must contain the file's path.
            QVERIFY2(decoded.errorText.contains(file), qPrintable(decoded.errorText));
        }
        // The failure leaves nothing behind that spoils the next file on this thread.
        const QString good = dir.filePath(QStringLiteral("good.jpg"));
        QVERIFY(testing::writePhoto(good, Qt::red, QSize(64, 48)));
        // The default request has no box, so the good file comes back at its full 64 x 48.
        const imaging::DecodedImage next = imaging::decodeImage(good);
        QVERIFY2(next.ok(), qPrintable(next.errorText));
        QCOMPARE(next.image.size(), QSize(64, 48));
    }

    void missingAndUnreadableFiles() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone.jpg"));
        QCOMPARE(imaging::decodeImage(missing).error, ImageError::Missing);
        // A directory named like a JPEG exists but can't be read as a file, so it is Unreadable
        // rather than Missing.
        const QString folder = dir.filePath(QStringLiteral("folder.jpg"));
        QVERIFY(QDir().mkpath(folder));
        const imaging::DecodedImage decoded = imaging::decodeImage(folder);
        QCOMPARE(decoded.error, ImageError::Unreadable);
        QVERIFY(decoded.errorText.contains(folder));
    }
};

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(ImageDecoderTest)
#include "image_decoder_test.moc"
