// Times the photo reduction of an import: 200 camera-sized photographs (4000x3000 JPEG with gradients,
// shapes and sensor-like grain, some lying on their side with an EXIF orientation tag) reduced to fit
// 640 pixels. "Ours" is the program's reducer (imaging::BatchReducer) on every core and on one; the
// baselines, measured in the same run on the same files, are ImageMagick's `convert -resize 640x640` per
// file and `vipsthumbnail -s 640` over all files in one process, both held to one thread
// (MAGICK_THREAD_LIMIT=1, VIPS_CONCURRENCY=1) so that one core is compared with one core. Last, the same
// files go through the program's photo import into a fresh event (copies and database rows), and the
// copies its rows name are compared with a reference resize of the photos.
//
//   import_bench [photos]      (default 200)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "imaging/batch_reducer.h"
#include "imaging/image_decoder.h"
#include "imaging/jpeg_encoder.h"
#include "pool/photo_import.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

constexpr QSize kPhotoSize(4000, 3000);
constexpr int kGrainSide = 1024;

// Gaussian-like grain (sum of three uniforms), shared by all photos at different offsets.
std::vector<qint8> makeGrain() {
    QRandomGenerator random(7);
    std::vector<qint8> grain(static_cast<size_t>(kGrainSide) * kGrainSide);
    for (qint8& g : grain) {
        g = static_cast<qint8>(static_cast<int>(random.bounded(9)) + static_cast<int>(random.bounded(9)) +
                               static_cast<int>(random.bounded(9)) - 12);
    }
    return grain;
}

QImage scene(int index, const std::vector<qint8>& grain) {
    QRandomGenerator random(static_cast<quint32>(1000 + index));
    QImage image(kPhotoSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int hue = static_cast<int>(random.bounded(360));
    QLinearGradient sky(0, 0, 0, kPhotoSize.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 70, 240));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 120, 110));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {  // people, furniture, lamps: soft and hard edges of many sizes
        const QRectF box(random.bounded(kPhotoSize.width()) - 300, random.bounded(kPhotoSize.height()) - 300,
                         80 + random.bounded(1400), 80 + random.bounded(1400));
        QRadialGradient shade(box.center(), box.width() / 2);
        const QColor colour =
            QColor::fromHsv(static_cast<int>(random.bounded(360)), 40 + static_cast<int>(random.bounded(200)),
                            40 + static_cast<int>(random.bounded(200)));
        shade.setColorAt(0, colour.lighter(130));
        shade.setColorAt(1, colour.darker(140));
        p.setBrush(shade);
        if (i % 3 == 0) {
            p.drawRect(box);
        } else {
            p.drawEllipse(box);
        }
    }
    p.setPen(QPen(QColor(20, 20, 20), 3));  // fine detail: hair-like strokes
    for (int i = 0; i < 400; ++i) {
        const QPointF from(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height()));
        p.drawLine(from, from + QPointF(random.bounded(120) - 60, random.bounded(120) - 60));
    }
    p.end();
    const int shift = index * 131;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const qint8* noise = grain.data() + static_cast<size_t>((y + shift) % kGrainSide) * kGrainSide;
        for (int x = 0; x < image.width(); ++x) {
            const int n = noise[(x + shift) % kGrainSide];
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

// Phones store the sensor's landscape picture and say in EXIF how to turn it.
QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 23);
    exif += char(orientation);
    exif += QByteArray(6, '\0');
    const quint16 length = qToBigEndian(static_cast<quint16>(exif.size() + 2));
    return jpeg.left(2) + QByteArray("\xff\xe1", 2) + QByteArray(reinterpret_cast<const char*>(&length), 2) + exif +
           jpeg.mid(2);
}

int orientationOf(int index) {
    switch (index % 8) {
        case 1:
        case 5:
            return 6;
        case 3:
            return 8;
        default:
            return 1;
    }
}

QStringList makePhotos(const QString& folder, int count, qint64* bytes) {
    const std::vector<qint8> grain = makeGrain();
    QList<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    QStringList files;
    for (int i : indices) {
        files.append(QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(1000 + i)));
    }
    QtConcurrent::blockingMap(indices, [&](int i) {
        QByteArray jpeg = imaging::encodeJpeg(scene(i, grain), 92);
        if (orientationOf(i) != 1) {
            jpeg = withOrientation(jpeg, orientationOf(i));
        }
        QFile file(files.at(i));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(jpeg);
        }
    });
    *bytes = 0;
    for (const QString& file : files) {
        *bytes += QFileInfo(file).size();
    }
    return files;
}

double runOurs(const QStringList& photos, const QString& out, int threads) {
    QDir().mkpath(out);
    imaging::BatchReducer reducer;
    reducer.setThreadCount(threads);
    int failures = 0;
    QObject::connect(&reducer, &imaging::BatchReducer::reduced, &reducer,
                     [&failures](int, const imaging::ReduceResult& result) {
                         if (!result.ok()) {
                             ++failures;
                             std::fprintf(stderr, "%s\n", qPrintable(result.errorText));
                         }
                     });
    QEventLoop loop;
    QObject::connect(&reducer, &imaging::BatchReducer::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    reducer.start(imaging::reduceJobs(photos, out));
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (failures) {
        std::fprintf(stderr, "ours: %d files failed\n", failures);
    }
    return photos.size() / seconds;
}

struct ImportRun {
    double seconds = 0;
    QStringList storedFiles;  // the rows' pictures, in row order
};

// The whole import as the photo page runs it: reduction on every core, rows written in listing order.
ImportRun runImport(const QStringList& photos, const QString& eventFolder) {
    QDir().mkpath(eventFolder);
    const QString appPath = eventFolder + QLatin1Char('/');
    store::Connection connection;
    connection.setConnectionString(store::eventConnectionString(appPath));
    store::Query query(&connection);
    query.setStatement(store::statements::countPhotos());
    query.open();  // the database is made before the clock starts
    query.close();
    pool::PhotoImport import(connection, appPath);
    QEventLoop loop;
    QObject::connect(&import, &pool::PhotoImport::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    import.start(photos);
    loop.exec();
    ImportRun run;
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    for (const QString& line : import.errorLog()) {
        std::fprintf(stderr, "import: %s\n", qPrintable(line));
    }
    query.setStatement(store::statements::photoFiles());
    query.open();
    for (const QVariantList& row : query.rows()) {
        run.storedFiles.append(row.value(0).toString());
    }
    if (run.storedFiles.size() != photos.size()) {
        std::fprintf(stderr, "import: %lld rows for %lld photos\n", static_cast<long long>(run.storedFiles.size()),
                     static_cast<long long>(photos.size()));
    }
    return run;
}

// The packaged ImageMagick, not a wrapper script that may come first on the PATH.
QString convertProgram() {
    const QString packaged = QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
    return packaged.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("convert")) : packaged;
}

double runConvert(const QStringList& photos, const QString& out) {
    QDir().mkpath(out);
    const QString program = convertProgram();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MAGICK_THREAD_LIMIT"), QStringLiteral("1"));
    QElapsedTimer clock;
    clock.start();
    for (const QString& photo : photos) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {photo, QStringLiteral("-resize"), QStringLiteral("640x640"),
                                QDir(out).filePath(QFileInfo(photo).fileName())});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "convert failed on %s\n", qPrintable(photo));
            return 0;
        }
    }
    return photos.size() / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
}

double runVips(const QStringList& photos, const QString& out) {
    QDir().mkpath(out);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("640"), QStringLiteral("-o"),
                          QDir(out).filePath(QStringLiteral("%s.jpg"))};
    arguments += photos;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("vipsthumbnail"), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "vipsthumbnail failed: %s\n", process.readAllStandardError().constData());
        return 0;
    }
    return photos.size() / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
}

// The copy against the whole photo decoded in full, turned upright and area-averaged to the copy's size.
double psnr(const QString& photo, const QString& copyFile) {
    const QImage copy = QImage(copyFile).convertToFormat(QImage::Format_RGB32);
    const imaging::DecodedImage full = imaging::decodeImage(photo);
    if (copy.isNull() || !full.ok()) {
        return 0;
    }
    const QImage reference = full.image.scaled(copy.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double squares = 0;
    for (int y = 0; y < copy.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            const int dr = qRed(a[x]) - qRed(b[x]);
            const int dg = qGreen(a[x]) - qGreen(b[x]);
            const int db = qBlue(a[x]) - qBlue(b[x]);
            squares += dr * dr + dg * dg + db * db;
        }
    }
    const double mean = squares / (3.0 * copy.width() * copy.height());
    return mean > 0 ? 10 * std::log10(255.0 * 255.0 / mean) : 99;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(in);
    qint64 bytes = 0;
    QElapsedTimer clock;
    clock.start();
    const QStringList photos = makePhotos(in, count, &bytes);
    std::printf("photos: %d of %dx%d, mean MB: %.2f, made in s: %.1f\n", count, kPhotoSize.width(), kPhotoSize.height(),
                static_cast<double>(bytes) / count / 1e6, static_cast<double>(clock.nsecsElapsed()) / 1e9);
    std::printf("cores: %d\n", QThread::idealThreadCount());

    const double allCores = runOurs(photos, dir.filePath(QStringLiteral("ours-all")), 0);
    const double oneCore = runOurs(photos, dir.filePath(QStringLiteral("ours-one")), 1);
    const double convert = runConvert(photos, dir.filePath(QStringLiteral("convert")));
    const double vips = runVips(photos, dir.filePath(QStringLiteral("vips")));
    const ImportRun imported = runImport(photos, dir.filePath(QStringLiteral("event")));
    // The worst of a few copies the import's rows name, upright and turned ones among them.
    double quality = 99;
    for (int i = 0; i < std::min<int>(4, static_cast<int>(imported.storedFiles.size())); ++i) {
        quality = std::min(quality, psnr(photos.at(i), imported.storedFiles.at(i)));
    }
    std::printf("reduce ours-all-cores files/s: %.2f\n", allCores);
    std::printf("reduce ours-1-core files/s: %.2f\n", oneCore);
    std::printf("reduce convert files/s: %.2f\n", convert);
    std::printf("reduce vipsthumbnail files/s: %.2f\n", vips);
    std::printf("import %d end-to-end s: %.2f\n", count, imported.seconds);
    std::printf("import end-to-end / all-core reduction: %.2f\n", imported.seconds * allCores / count);
    std::printf("reduce psnr dB: %.1f\n", quality);
    std::printf("import ratio ours-1-core/convert: %.1f\n", convert > 0 ? oneCore / convert : 0.0);
    return 0;
}
