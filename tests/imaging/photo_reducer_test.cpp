/*
 * Tests imaging::reducePhoto and imaging::reducedCopyName against photos built in memory by the
 * fixtures header and written into temporary folders. Each case checks the returned ReduceResult,
 * then the files on disk. On success it checks the copy's size, format, orientation and colours.
 * On failure it checks that no copy or leftover file appears and that any earlier copy keeps its
 * bytes. Copies are expected to fit within 640 on the longer side without being enlarged, with the
 * orientation tag applied to the pixels rather than carried over.
 */
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "imaging/jpeg_fixtures.h"
#include "imaging/photo_reducer.h"
#include "support/file_size_limit.h"
#include "support/photos.h"

using imaging::ImageError;
using imaging::ReduceResult;

// Registers ImageError with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ImageError)

class PhotoReducerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Expected sizes keep the aspect ratio, set the longer side to 640 and truncate the other
    // side: 1600x1200 gives 640x480, and 900x600 gives 640x426 because 426.67 is cut down. The
    // 300x400 photo is under the bound and is not enlarged.
    void fitsTheCopyInto640_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QSize>("copy");
        const QColor colour(200, 60, 40);
        const auto photo = [&colour](const QSize& size) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        };
        QTest::newRow("landscape") << fixtures::encoded(photo(QSize(1600, 1200))) << QSize(640, 480);
        QTest::newRow("portrait") << fixtures::encoded(photo(QSize(1200, 1600))) << QSize(480, 640);
        QTest::newRow("square") << fixtures::encoded(photo(QSize(1000, 1000))) << QSize(640, 640);
        QTest::newRow("small photo keeps its size") << fixtures::encoded(photo(QSize(300, 400))) << QSize(300, 400);
        // Orientation 6 stands the stored 1600x1200 picture upright as 1200x1600, so the copy is
        // 480x640 rather than 640x480.
        QTest::newRow("phone photo lying on its side")
            << fixtures::withOrientation(fixtures::encoded(photo(QSize(1600, 1200))), 6) << QSize(480, 640);
        // PNG bytes under a .jpg name: the content, not the extension, decides how the source is
        // read, and the copy is still checked to be JPEG below.
        QTest::newRow("PNG named .jpg") << fixtures::encoded(photo(QSize(900, 600)), "PNG") << QSize(640, 426);
    }

    void fitsTheCopyInto640() {
        QFETCH(QByteArray, source);
        QFETCH(QSize, copy);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        // The copy goes to a different folder from the source, created here first; the
        // missing-folder case further down shows reducePhoto does not create it.
        const QString output = dir.filePath(QStringLiteral("copies/photo_copy.jpg"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("copies"))));
        QVERIFY(testing::writeBytes(file, source));
        const ReduceResult result = imaging::reducePhoto(file, output);
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        QCOMPARE(result.source, file);
        QCOMPARE(result.output, output);
        QCOMPARE(result.size, copy);
        // The reported byte count must equal the size of the file actually written.
        QCOMPARE(result.bytes, QFileInfo(output).size());
        // A real JPEG, upright without needing any tag, in the photo's colours.
        QImageReader reader(output);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // TransformationNone means the copy carries no orientation that a reader would still
        // apply, so its pixels themselves must be upright.
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
        const QImage written = reader.read();
        QCOMPARE(written.size(), copy);
        // The centre pixel must be within 8 per channel of the fill colour, which leaves room for
        // JPEG loss.
        QVERIFY(fixtures::distance(written.pixelColor(copy.width() / 2, copy.height() / 2), QColor(200, 60, 40)) < 8);
        // Only the copy remains in the folder, so no temporary file used while writing may be left
        // behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("copies"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("photo_copy.jpg")});
    }

    // Orientation 8 is undone by a -90 degree turn: the stored 1600x1200 stands as 1200x1600 and
    // becomes 480x640 in the copy. The copy's halves meet at x 240 and y 320, so each sample point
    // lies well inside one quadrant, and a wrong turn or mirror puts a different colour there.
    void keepsDetailAndUprightOrientation() {
        // A photo turned by its tag: the copy must match the upright picture resized, quadrant for quadrant.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("phone.jpg"));
        const QImage stored = fixtures::quadrants(QSize(1600, 1200));
        QVERIFY(testing::writeBytes(file, fixtures::withOrientation(fixtures::encoded(stored), 8)));
        const QString output = dir.filePath(QStringLiteral("copy.jpg"));
        const ReduceResult result = imaging::reducePhoto(file, output);
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        const QImage copy(output);
        const QImage expected = stored.transformed(QTransform().rotate(-90)).scaled(copy.size());
        QCOMPARE(copy.size(), QSize(480, 640));
        for (const QPoint& p : {QPoint(100, 100), QPoint(380, 100), QPoint(100, 540), QPoint(380, 540)}) {
            QVERIFY(fixtures::distance(copy.pixelColor(p), expected.pixelColor(p)) < 12);
        }
    }

    // JPEG photos are reduced in their YCbCr planes: every orientation, odd sizes (chroma planes of half a
    // pixel more) and grey photos come out upright, sized and coloured as the upright picture resized.
    void planesMatchTheUprightPicture_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("grey");
        // Every orientation value from 1 to 8, on a size that is odd in both directions.
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("orientation %d", orientation) << orientation << QSize(1601, 1203) << false;
        }
        QTest::newRow("grey, turned") << 6 << QSize(1200, 900) << true;
        // Orientation 5 swaps the axes, so 301x201 stands upright as 201x301, which fits within
        // 640 and keeps its size.
        QTest::newRow("odd and small, kept") << 5 << QSize(301, 201) << false;
    }

    void planesMatchTheUprightPicture() {
        QFETCH(int, orientation);
        QFETCH(QSize, stored);
        QFETCH(bool, grey);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        QImage picture = fixtures::quadrants(stored);
        if (grey) {
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        }
        QVERIFY(testing::writeBytes(file, fixtures::withOrientation(fixtures::encoded(picture), orientation)));
        // The reference comes from Qt's own reader with automatic transformation, so the upright
        // picture is derived from the tag independently of reducePhoto.
        QImageReader upright(file);
        upright.setAutoTransform(true);
        const QImage reference = upright.read();
        const QString output = dir.filePath(QStringLiteral("copy.jpg"));
        const ReduceResult result = imaging::reducePhoto(file, output);
        QVERIFY2(result.ok(), qPrintable(result.errorText));
        const QImage copy(output);
        // The expected size is the upright size scaled to fit 640x640, then bounded by the upright
        // size so that small photos are not enlarged. For orientation 1 at 1601x1203, the height
        // becomes 640*1203/1601, cut to 480, giving 640x480.
        QCOMPARE(copy.size(), reference.size().boundedTo(reference.size().scaled(640, 640, Qt::KeepAspectRatio)));
        QCOMPARE(result.size, copy.size());
        const QImage expected = reference.scaled(copy.size());
        // Sampling at a quarter of each side lands in the middle of each quadrant of the copy,
        // whatever the copy's size.
        for (const QPointF& at : {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
            const QPoint p(static_cast<int>(at.x() * copy.width()), static_cast<int>(at.y() * copy.height()));
            QVERIFY2(fixtures::distance(copy.pixelColor(p), expected.pixelColor(p)) < 12,
                     qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
        }
    }

    void badSourcesWriteNoCopy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImageError>("error");
        const QByteArray jpeg = fixtures::encoded(fixtures::quadrants(QSize(800, 600)));
        QTest::newRow("zero bytes") << QByteArray() << ImageError::NotAPicture;
        // Two thirds of a JPEG keep its header but lose image data, and this is expected to report
        // Damaged rather than NotAPicture.
        QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() * 2 / 3) << ImageError::Damaged;
        QTest::newRow("not a picture") << QByteArray("this is no photo at all") << ImageError::NotAPicture;
        // Only the frame header is rewritten. 20000x20000 would be 400 million pixels, and the
        // file must be refused as TooLarge.
        QTest::newRow("claims 20000 x 20000") << fixtures::withClaimedSize(jpeg, 20000, 20000) << ImageError::TooLarge;
    }

    void badSourcesWriteNoCopy() {
        QFETCH(QByteArray, bytes);
        QFETCH(ImageError, error);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.jpg"));
        QVERIFY(testing::writeBytes(file, bytes));
        // An earlier copy stays as it was.
        const QString output = dir.filePath(QStringLiteral("copy.jpg"));
        // A previous copy at the output path must survive a failed reduction byte for byte.
        QVERIFY(testing::writeBytes(output, "earlier"));
        const ReduceResult result = imaging::reducePhoto(file, output);
        QCOMPARE(result.error, error);
        QVERIFY(result.output.isEmpty());
        // The error text of a bad source names the source file.
        QVERIFY2(result.errorText.contains(file), qPrintable(result.errorText));
        QFile earlier(output);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        // Only the source and the earlier copy remain, so nothing partial is left beside them.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void unwritableCopyIsAnError_data() {
        QTest::addColumn<QString>("place");
        // The cases are a parent folder that does not exist, a file standing where the folder
        // should be, a folder without write permission, and an absolute path under /proc, which
        // QDir::filePath returns unchanged.
        QTest::newRow("missing folder") << QStringLiteral("missing/copy.jpg");
        QTest::newRow("folder is a file") << QStringLiteral("photo.jpg/copy.jpg");
        QTest::newRow("read-only folder") << QStringLiteral("locked/copy.jpg");
        QTest::newRow("read-only file system") << QStringLiteral("/proc/copy.jpg");
    }

    void unwritableCopyIsAnError() {
        QFETCH(QString, place);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(testing::writePhoto(file, Qt::blue, QSize(800, 600)));
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // Permission bits do not stop the superuser, so this case is skipped. Write permission is
        // given back first so the temporary folder can still be removed.
        if (place.startsWith(QLatin1String("locked")) && ::geteuid() == 0) {
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("permissions do not bind the superuser");
        }
        const QString output = QDir(dir.path()).filePath(place);
        const ReduceResult result = imaging::reducePhoto(file, output);
        // Permissions are restored right after the call and before any check that could end the
        // test early, so the temporary folder can be cleaned up.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(result.error, ImageError::WriteFailed);
        QVERIFY(result.output.isEmpty());
        // Here the error text names the output path, unlike the bad-source cases, which name the
        // source.
        QVERIFY2(result.errorText.contains(output), qPrintable(result.errorText));
        QVERIFY(!QFileInfo::exists(output));
        // Nothing, not even a temporary file, may be left in the locked folder.
        QVERIFY(QDir(locked).isEmpty());
    }

    // A full disk cuts the copy short: that is a failed copy, and an earlier copy stays as it was.
    void aCopyCutShortIsAnError() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(testing::writePhoto(file, Qt::blue, QSize(1600, 1200)));
        const QString output = dir.filePath(QStringLiteral("copy.jpg"));
        QFile earlier(output);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier copy");
        earlier.close();
        ReduceResult result;
        {
            // The limit object lives only in this block, so it covers the reducePhoto call and
            // nothing after it.
            FileSizeLimit full(2000);
            result = imaging::reducePhoto(file, output);
        }
        QCOMPARE(result.error, ImageError::WriteFailed);
        QVERIFY(result.output.isEmpty());
        // The error text must carry the Chinese message for insufficient disk space.
        QVERIFY2(result.errorText.contains(QStringLiteral("磁盘空间不足")), qPrintable(result.errorText));
        QFile kept(output);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("an earlier copy"));
        // Hidden files are counted too, so a hidden partial copy left behind would push the count
        // past 2.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void missingAndUnreadableSources() {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("copy.jpg"));
        // A path that does not exist reports Missing. A folder with a .jpg name does exist but
        // cannot be read as a photo, so it reports Unreadable.
        QCOMPARE(imaging::reducePhoto(dir.filePath(QStringLiteral("gone.jpg")), output).error, ImageError::Missing);
        const QString folder = dir.filePath(QStringLiteral("folder.jpg"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(imaging::reducePhoto(folder, output).error, ImageError::Unreadable);
        QVERIFY(!QFileInfo::exists(output));
    }

    void copyNamesAreUniquePerSource() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("party/张三.jpg"));
        const QString b = dir.filePath(QStringLiteral("office/张三.jpg"));
        const QString nameA = imaging::reducedCopyName(a);
        // The name is the source's base name, an underscore, 8 lowercase hex digits and .jpg. The
        // digits are what tell the two 张三.jpg files apart.
        QVERIFY2(QRegularExpression(QStringLiteral("^张三_[0-9a-f]{8}\\.jpg$")).match(nameA).hasMatch(),
                 qPrintable(nameA));
        QVERIFY(nameA != imaging::reducedCopyName(b));
        // The same file however it is written.
        QCOMPARE(imaging::reducedCopyName(dir.filePath(QStringLiteral("party/./x/../张三.jpg"))), nameA);
        QCOMPARE(imaging::reducedCopyName(a), nameA);
        // Case in the extension counts: .JPG gives different digits.
        QVERIFY(imaging::reducedCopyName(dir.filePath(QStringLiteral("party/张三.JPG"))) != nameA);
        // Everything up to the last dot stays; a long name is cut to fit a file name.
        QVERIFY(imaging::reducedCopyName(QStringLiteral("/p/a.b.jpeg")).startsWith(QLatin1String("a.b_")));
        // 300 CJK characters take three UTF-8 bytes each, 900 bytes in all, so the name must be
        // cut to at most 255 bytes while still ending in .jpg.
        const QString longName =
            imaging::reducedCopyName(QStringLiteral("/p/") + QString(300, QChar(0x5f20)) + QStringLiteral(".jpg"));
        QVERIFY(longName.toUtf8().size() <= 255);
        QVERIFY(longName.endsWith(QLatin1String(".jpg")));
    }
};

QTEST_GUILESS_MAIN(PhotoReducerTest)
#include "photo_reducer_test.moc"
