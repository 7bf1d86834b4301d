#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "draw/photo_cache.h"
#include "support/photos.h"

using draw::PhotoCache;

class PhotoCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badFilesGiveNoPicture_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QByteArray jpeg;
        {
            QTemporaryDir dir;
            testing::writePhoto(dir.filePath(QStringLiteral("a.jpg")), Qt::red, QSize(200, 300));
            QFile file(dir.filePath(QStringLiteral("a.jpg")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            jpeg = file.readAll();
        }
        QTest::newRow("empty") << QByteArray() << QStringLiteral("empty.jpg");
        QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2) << QStringLiteral("half.jpg");
        QTest::newRow("header only") << jpeg.left(200) << QStringLiteral("head.jpg");
        QTest::newRow("not a jpeg") << QByteArray("GIF89a this is no photo at all") << QStringLiteral("gif.jpg");
        QTest::newRow("text") << QByteArray(5000, 'x') << QStringLiteral("x.jpeg");
    }

    void badFilesGiveNoPicture() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QVERIFY(testing::writeBytes(file, bytes));
        PhotoCache cache;
        cache.setTarget(QSize(100, 100), false);
        QVERIFY(cache.image(file).isNull());
        cache.prefetch({file});
        QVERIFY(cache.image(file).isNull());
        QVERIFY(cache.image(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
    }

    void decodedAtTheSizeShownInTheTile_data() {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("tile");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("portrait shrunk into a wide tile")
            << QSize(640, 853) << QSize(632, 532) << false << QSize(399, 532);
        QTest::newRow("portrait enlarged to a full screen")
            << QSize(300, 400) << QSize(1912, 1072) << false << QSize(804, 1072);
        QTest::newRow("filling ignores proportions") << QSize(640, 853) << QSize(632, 532) << true << QSize(632, 532);
    }

    void decodedAtTheSizeShownInTheTile() {
        QFETCH(QSize, photo);
        QFETCH(QSize, tile);
        QFETCH(bool, fill);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.jpg"));
        QVERIFY(testing::writePhoto(file, QColor(30, 90, 200), photo));
        const QImage image = PhotoCache::decode(file, tile, fill);
        QCOMPARE(image.size(), shown);
        // The colour survives the scaled decode.
        const QColor corner = image.pixelColor(2, 2);
        QVERIFY(qAbs(corner.red() - 30) < 12 && qAbs(corner.green() - 90) < 12 && qAbs(corner.blue() - 200) < 12);
    }

    // Rolling photos come from their roll copies (made at the tile's size, sharp) while they are as new as the
    // photo and of the tile's size; the winners always from the photo itself.
    void rollingPhotosReadTheirRollCopies() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("TempPhoto")));
        const QString file = dir.filePath(QStringLiteral("TempPhoto/p.jpg"));
        QVERIFY(testing::writePhoto(file, QColor(30, 90, 200), QSize(640, 853)));
        PhotoCache cache;
        cache.setTarget(QSize(150, 200), false);
        const QString copy = PhotoCache::rollCopyPath(file, cache.tileSize(), false);
        QVERIFY(copy.startsWith(dir.filePath(QStringLiteral("TempPhoto/roll-150x200/"))));
        const auto rolling = [&] {
            return PhotoCache::decode(file, cache.tileSize(), false, PhotoCache::Quality::Rolling);
        };
        QCOMPARE(rolling().size(), QSize(150, 200));  // no copy yet: the photo itself

        cache.makeRollCopies({file});
        QVERIFY(QTest::qWaitFor([&] { return !cache.makingRollCopies(); }, 10000));
        QCOMPARE(QImage(copy).size(), QSize(150, 200));
        // What the roll shows is the copy (painted over here to tell them apart), with its photo's name.
        QVERIFY(testing::writePhoto(copy, Qt::green, QSize(150, 200)));
        QVERIFY(rolling().pixelColor(75, 100).green() > 200);
        QCOMPARE(rolling().text(PhotoCache::kSourceKey), file);
        QVERIFY(PhotoCache::decode(file, cache.tileSize(), false).pixelColor(75, 100).blue() > 150);

        // A copy of another size, or older than a replaced photo, is not shown; the next making replaces it.
        QVERIFY(testing::writePhoto(copy, Qt::green, QSize(100, 100)));
        QVERIFY(rolling().pixelColor(75, 100).blue() > 150);
        QVERIFY(testing::writePhoto(copy, Qt::green, QSize(150, 200)));
        QFile photo(file);
        QVERIFY(photo.open(QIODevice::ReadWrite));
        QVERIFY(photo.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        photo.close();
        QVERIFY(rolling().pixelColor(75, 100).blue() > 150);
        cache.makeRollCopies({file});
        QVERIFY(QTest::qWaitFor([&] { return !cache.makingRollCopies(); }, 10000));
        QVERIFY(QImage(copy).pixelColor(75, 100).blue() > 150);

        // A new tile (another number of photos, another screen): the pool's copies are made for it too.
        cache.setTarget(QSize(90, 120), false);
        QVERIFY(QTest::qWaitFor([&] { return !cache.makingRollCopies(); }, 10000));
        QCOMPARE(QImage(PhotoCache::rollCopyPath(file, QSize(90, 120), false)).size(), QSize(90, 120));

        // Sets for many tiles do not pile up: the four used last stay, the one used longest ago goes.
        for (const int width : {60, 72, 84}) {
            QTest::qWait(20);  // folder times a little apart
            cache.setTarget(QSize(width, width * 4 / 3), false);
            QVERIFY(QTest::qWaitFor([&] { return !cache.makingRollCopies(); }, 10000));
        }
        QCOMPARE(QDir(dir.filePath(QStringLiteral("TempPhoto"))).entryList({QStringLiteral("roll-*")}, QDir::Dirs),
                 (QStringList{QStringLiteral("roll-60x80"), QStringLiteral("roll-72x96"), QStringLiteral("roll-84x112"),
                              QStringLiteral("roll-90x120")}));
    }

    void prefetchedPhotosAreHitsAndReplacedFilesAreDecodedAgain() {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 6; ++i) {
            files.append(dir.filePath(QStringLiteral("%1.jpg").arg(i)));
            QVERIFY(testing::writePhoto(files.last(), QColor::fromHsv(i * 50, 200, 200), QSize(120, 160)));
        }
        PhotoCache cache;
        cache.setTarget(QSize(60, 60), false);
        cache.prefetch(files);
        for (const QString& file : files) {
            QCOMPARE(cache.image(file).size(), QSize(45, 60));
        }
        QCOMPARE(cache.hits(), 6);
        QCOMPARE(cache.misses(), 0);

        QVERIFY(testing::writePhoto(files.first(), Qt::green, QSize(160, 120)));
        QFile rewritten(files.first());
        QVERIFY(rewritten.open(QIODevice::ReadWrite));
        QVERIFY(rewritten.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        QCOMPARE(cache.image(files.first()).size(), QSize(60, 45));
        QCOMPARE(cache.misses(), 1);

        cache.setTarget(QSize(30, 30), false);  // a new layout forgets what was made for the old one
        QCOMPARE(cache.image(files.at(1)).size(), QSize(22, 30));
    }

    void staysWithinItsByteLimit() {
        QTemporaryDir dir;
        const qint64 onePhoto = 100 * 100 * 4;
        PhotoCache cache(onePhoto * 3);
        cache.setTarget(QSize(100, 100), true);
        for (int i = 0; i < 10; ++i) {
            const QString file = dir.filePath(QStringLiteral("%1.jpg").arg(i));
            QVERIFY(testing::writePhoto(file, Qt::blue));
            QVERIFY(!cache.image(file).isNull());
            QVERIFY(cache.bytes() <= onePhoto * 3);
        }
        // The most recent ones are still there.
        const qint64 misses = cache.misses();
        QVERIFY(!cache.image(dir.filePath(QStringLiteral("9.jpg"))).isNull());
        QCOMPARE(cache.misses(), misses);
        QVERIFY(!cache.image(dir.filePath(QStringLiteral("0.jpg"))).isNull());
        QCOMPARE(cache.misses(), misses + 1);

        // Decodes on their way count too, at the most a photo can take, until they are done: whether or not
        // the workers finished some already, the cache holds the limit's worth at least.
        cache.clear();
        QStringList five;
        for (int i = 0; i < 5; ++i) {
            five.append(dir.filePath(QStringLiteral("%1.jpg").arg(i)));
        }
        cache.prefetch(five);
        QVERIFY(cache.bytes() >= onePhoto * 3);
        for (const QString& file : std::as_const(five)) {
            QVERIFY(!cache.image(file).isNull());
        }
        QVERIFY(cache.bytes() <= onePhoto * 3);
    }
};

QTEST_GUILESS_MAIN(PhotoCacheTest)
#include "photo_cache_test.moc"
