#include <QTest>

#include "screen/big_label.h"
#include "screen/classic_layout.h"
#include "screen/modern_stage.h"
#include "screen/stage.h"
#include "screen/stage_picture.h"
#include "screen/stage_scale.h"
#include "screen/tile_layout.h"
#include "screen_fixture.h"

using screen::Stage;
using screen::StageKind;

Q_DECLARE_METATYPE(screen::StageKind)

namespace {

QImage filled(const QColor& colour) {
    QImage image(QSize(30, 40), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

draw::PhotoSet setOf(const QStringList& names) {
    draw::PhotoSet set;
    set.serial = 1;
    set.names = names;
    for (qsizetype i = 0; i < names.size(); ++i) {
        set.ids.append(i + 1);
        set.files.append(names.at(i) + QStringLiteral(".jpg"));
    }
    return set;
}

}  // namespace

class StageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetScreenTest(); }

    void tileGeometry_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<QRect>>("rects");
        const QSize hd(1920, 1080);
        QTest::newRow("one fills the screen") << 1 << hd << QList<QRect>{QRect(0, 0, 1920, 1080)};
        QTest::newRow("two side by side at 1366x768")
            << 2 << QSize(1366, 768) << QList<QRect>{QRect(0, 0, 683, 768), QRect(683, 0, 683, 768)};
        QTest::newRow("three leave the bottom right quarter")
            << 3 << hd << QList<QRect>{QRect(0, 0, 960, 540), QRect(960, 0, 960, 540), QRect(0, 540, 960, 540)};
        QTest::newRow("four fill a 2x2 grid") << 4 << hd
                                              << QList<QRect>{QRect(0, 0, 960, 540), QRect(960, 0, 960, 540),
                                                              QRect(0, 540, 960, 540), QRect(960, 540, 960, 540)};
        QTest::newRow("five at 1366x768 leave the last column pixel")
            << 5 << QSize(1366, 768)
            << QList<QRect>{QRect(0, 0, 455, 384), QRect(455, 0, 455, 384), QRect(910, 0, 455, 384),
                            QRect(0, 384, 455, 384), QRect(455, 384, 455, 384)};
        QTest::newRow("six fill a 3x2 grid")
            << 6 << hd << QList<QRect>{QRect(0, 0, 640, 540),   QRect(640, 0, 640, 540),   QRect(1280, 0, 640, 540),
                                       QRect(0, 540, 640, 540), QRect(640, 540, 640, 540), QRect(1280, 540, 640, 540)};
    }

    void tileGeometry() {
        QFETCH(int, count);
        QFETCH(QSize, screen);
        QFETCH(QList<QRect>, rects);
        QCOMPARE(screen::photoTileRects(count, screen), rects);
    }

    // Every layout shows a whole set: entry i in place i, a photo that could not be read as a plate with the
    // name (its own for each name, never the face shown before), and a smaller set leaves no old face behind.
    void everyLayoutShowsWholeSets_data() {
        QTest::addColumn<StageKind>("kind");
        QTest::newRow("classic") << StageKind::Classic;
        QTest::newRow("modern") << StageKind::Modern;
    }

    void everyLayoutShowsWholeSets() {
        QFETCH(StageKind, kind);
        QWidget window;
        window.resize(960, 540);
        auto* stage = new Stage(&window);
        stage->useLayout(kind);
        stage->fit(window.rect());
        stage->arrange(3);
        window.show();
        screen::StageLayout& layout = stage->layout();
        QCOMPARE(layout.kind(), kind);
        QCOMPARE(stage->places(), 3);

        const QImage red = filled(Qt::red);
        stage->showPhotoSet(setOf({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}),
                            {red, QImage(), QImage()});
        QCOMPARE(layout.photo(0).pixelColor(layout.photo(0).rect().center()), QColor(Qt::red));  // cards cut it
        const QImage plate = layout.photo(1);
        QVERIFY(!plate.isNull());
        QVERIFY(!layout.photo(2).isNull());
        QVERIFY(layout.photo(2) != plate);  // each plate carries its own name
        QVERIFY(plate.width() <= layout.photoSize(1).width() && plate.height() <= layout.photoSize(1).height());

        stage->showPhotoSet(setOf({QStringLiteral("丁")}), {QImage()});
        QVERIFY(layout.photo(0) != red);  // the plate, not the face before
        if (kind == StageKind::Classic) {
            QVERIFY(layout.photo(1).isNull());
        }
        stage->clearPhotos();
        QVERIFY(layout.photo(0).isNull());
    }

    // A landscape photo becomes a 3:4 card cut around the face found at import (by the photo's id); a photo
    // without a known face shows its upper centre, and so does one whose stored face lies low in the picture
    // (a collar an older version took for a face).
    void cardsAreCutAroundTheFace() {
        QWidget window;
        window.resize(960, 540);
        auto* stage = new Stage(&window);
        stage->useLayout(StageKind::Modern);
        stage->fit(window.rect());
        stage->arrange(3);
        window.show();
        QImage landscape(400, 300, QImage::Format_RGB32);
        landscape.fill(Qt::blue);
        for (int y = 0; y < 300; ++y) {
            for (int x = 200; x < 400; ++x) {
                landscape.setPixelColor(x, y, Qt::green);  // the right half, where the face is
            }
        }
        stage->setFaces({{1, QRectF(0.7, 0.3, 0.2, 0.27)}, {3, QRectF(0.7, 0.7, 0.2, 0.27)}});
        stage->showPhotoSet(setOf({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}),
                            {landscape, landscape, landscape});
        const QImage withFace = stage->layout().photo(0);
        for (const QImage& card : {withFace, stage->layout().photo(1), stage->layout().photo(2)}) {
            QCOMPARE(card.width() * 4, card.height() * 3);
        }
        QCOMPARE(withFace.pixelColor(0, withFace.height() / 2), QColor(Qt::green));
        for (const QImage& upperCentre : {stage->layout().photo(1), stage->layout().photo(2)}) {
            QCOMPARE(upperCentre.pixelColor(0, upperCentre.height() / 2), QColor(Qt::blue));
            QCOMPARE(upperCentre.pixelColor(upperCentre.width() - 1, upperCentre.height() / 2), QColor(Qt::green));
        }
    }

    // Photos are decoded at the device pixels of their place, filling it only where the layout fills.
    void photoTargetFollowsTheLayout() {
        QWidget window;
        window.resize(1280, 720);
        auto* stage = new Stage(&window);
        stage->fit(window.rect());
        stage->arrange(2);
        QCOMPARE(stage->photoTarget(), stage->layout().photoSize(0) * stage->devicePixelRatioF());
        QVERIFY(!stage->photosFill());
        stage->setPhotosFill(true);
        QVERIFY(stage->photosFill());

        stage->useLayout(StageKind::Modern);
        QVERIFY(!window.findChild<screen::StagePicture*>(QStringLiteral("tile1")));
        const auto& cards = testing::part<screen::ModernStage>(window, QStringLiteral("modernStage"));
        QCOMPARE(cards.cardCount(), 2);
        QCOMPARE(stage->photoTarget(), cards.photoBoxSize() * stage->devicePixelRatioF());
        QVERIFY(!stage->photosFill());  // decoded in proportion, then cut to the card around the face

        stage->useLayout(StageKind::Classic);
        QVERIFY(!window.findChild<screen::ModernStage*>());
        QCOMPARE(testing::tileOf(window, 1)->fit(), screen::StagePicture::Fit::Fill);  // the choice stays
    }

    // The text lines: over the classic photos they have the screen above three design bar heights; the text
    // draw's keep to the band the backgrounds leave free.
    void linesKeepToTheirArea() {
        QWidget window;
        auto* stage = new Stage(&window);
        const QSize screen = stage->screenSize();
        stage->placeLines();
        QCOMPARE(stage->lines().geometry(), screen::ClassicLayout::linesRect(screen));
        QCOMPARE(screen::ClassicLayout::linesRect(screen).height(), screen.height() - screen::stagePixels(87, screen));
        stage->setDrawMode(store::DrawMode::Texts);
        stage->placeLines();
        QCOMPARE(stage->lines().geometry(),
                 screen::ClassicLayout::linesRect(screen).intersected(screen::textBand(screen)));
    }
};

QTEST_MAIN(StageTest)
#include "stage_test.moc"
