#include <QTemporaryDir>
#include <QTest>

#include "draw/photo_roll.h"
#include "draw/roll_pacer.h"
#include "support/fake_draw_screen.h"
#include "support/photos.h"

using draw::PhotoCache;
using draw::PhotoRoll;
using draw::PhotoSet;

namespace {

struct Shown {
    PhotoSet set;
    QList<QImage> images;
};

// A roll over a folder of small photos, remembering every set it put on the stage.
struct Rig {
    Rig() {
        for (int i = 0; i < 12; ++i) {
            files.append(dir.filePath(QStringLiteral("%1.jpg").arg(i)));
            testing::writePhoto(files.last(), QColor::fromHsv(i * 30, 200, 200), QSize(120, 160));
        }
        cache.setTarget(QSize(60, 60), false);
    }

    PhotoSet set(quint64 serial, QList<int> photos) {
        PhotoSet s;
        s.serial = serial;
        for (int photo : photos) {
            s.ids.append(photo);
            s.names.append(QStringLiteral("人%1").arg(photo));
            s.files.append(photo < files.size() ? files.at(photo) : dir.filePath(QStringLiteral("missing.jpg")));
        }
        return s;
    }

    QList<quint64> serials() const {
        QList<quint64> result;
        for (const PhotoSet& s : screen.shown) {
            result.append(s.serial);
        }
        return result;
    }

    QList<Shown> shown() const {
        QList<Shown> result;
        for (qsizetype i = 0; i < screen.shown.size(); ++i) {
            result.append({screen.shown.at(i), screen.shownImages.at(i)});
        }
        return result;
    }

    QTemporaryDir dir;
    QStringList files;
    PhotoCache cache;
    testing::FakeDrawScreen screen;
    draw::RollPacer pacer;
    PhotoRoll roll{cache, pacer, screen};
};

}  // namespace

class PhotoRollTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setsComeWholeAndInOrderAndOnlyTheNewestWaits() {
        Rig rig;
        // Ten steps before the first frame: four start decoding, the newest of the rest waits, the others are
        // never decoded.
        for (quint64 serial = 1; serial <= 10; ++serial) {
            rig.roll.present(rig.set(serial, {int(serial % 12), int((serial + 1) % 12)}));
        }
        QCOMPARE(rig.roll.setsWaiting(), PhotoRoll::kSetsInFlight + 1);
        QTRY_COMPARE(rig.roll.setsWaiting(), 0);
        QCOMPARE(rig.serials(), (QList<quint64>{1, 2, 3, 4, 10}));
        for (const Shown& s : rig.shown()) {
            for (qsizetype i = 0; i < s.set.size(); ++i) {
                QCOMPARE(s.images.at(i).text(PhotoCache::kSourceKey), s.set.files.at(i));
            }
        }
        QVERIFY(!rig.pacer.framesRunning());  // idle once everything is shown
    }

    void aRollingPhotoLeavesTheCacheOnceShownUnlessALaterSetNeedsIt() {
        Rig rig;
        rig.roll.present(rig.set(1, {1, 2}));
        rig.roll.present(rig.set(2, {2, 3}));
        QTRY_COMPARE(rig.roll.setsWaiting(), 0);
        QCOMPARE(rig.serials(), (QList<quint64>{1, 2}));
        // Photo 2 came once for both sets, not decoded again after the first was shown.
        QCOMPARE(rig.shown().at(1).images.at(0).cacheKey(), rig.shown().at(0).images.at(1).cacheKey());
        QCOMPARE(rig.cache.bytes(), 0);  // the tiles hold what is on screen
    }

    void aPhotoThatCannotBeShownComesAsNoPicture() {
        Rig rig;
        const QString damaged = rig.dir.filePath(QStringLiteral("damaged.jpg"));
        QVERIFY(testing::writeBytes(damaged, "not a picture"));
        PhotoSet set = rig.set(1, {0, 99, 2});
        set.files.append(damaged);
        set.ids.append(4);
        set.names.append(QStringLiteral("人4"));
        rig.roll.present(set);
        QTRY_COMPARE(rig.shown().size(), 1);
        const QList<QImage> images = rig.shown().first().images;
        QCOMPARE(images.size(), 4);
        QVERIFY(!images.at(0).isNull());
        QVERIFY(images.at(1).isNull());  // missing
        QVERIFY(!images.at(2).isNull());
        QVERIFY(images.at(3).isNull());  // damaged
    }

    void settlingKeepsTheSetOnScreenAtFullQuality() {
        Rig rig;
        QVERIFY(!rig.roll.settle());  // nothing came
        rig.roll.present(rig.set(1, {0, 1}));
        QTRY_COMPARE(rig.shown().size(), 1);
        rig.pacer.stopFrames();  // the screen lags: later sets are still on their way at the stop
        rig.roll.present(rig.set(2, {2, 3}));
        rig.roll.present(rig.set(3, {4, 5}));
        rig.pacer.stopFrames();
        const std::optional<PhotoSet> settled = rig.roll.settle();
        QVERIFY(settled);
        QCOMPARE(settled->serial, 1u);
        QCOMPARE(rig.shown().size(), 2);
        const Shown last = rig.shown().last();
        QCOMPARE(last.set.serial, 1u);
        for (qsizetype i = 0; i < 2; ++i) {
            QCOMPARE(last.images.at(i).cacheKey(), rig.cache.image(last.set.files.at(i)).cacheKey());
        }
        QTest::qWait(40);
        QCOMPARE(rig.shown().size(), 2);  // the dropped sets never come

        // Stopped before any frame: the first set on its way is the one shown.
        rig.roll.clear();
        rig.roll.present(rig.set(7, {6}));
        rig.roll.present(rig.set(8, {7}));
        QCOMPARE(rig.roll.settle()->serial, 7u);
        QCOMPARE(rig.shown().last().set.serial, 7u);
    }
};

QTEST_GUILESS_MAIN(PhotoRollTest)
#include "photo_roll_test.moc"
