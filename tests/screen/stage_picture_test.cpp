#include <QPainter>
#include <QTest>

#include "screen/stage_picture.h"
#include "screen/stage_scale.h"

using screen::StagePicture;

class StagePictureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A 16:9 picture with a circle in its middle stays a circle on every screen: scaled to cover, centred,
    // the overflow cut.
    void backgroundCoversWithoutDistortion_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1280 x 720") << QSize(1280, 720);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160);
        QTest::newRow("tall 1080 x 1920") << QSize(1080, 1920);
    }

    void backgroundCoversWithoutDistortion() {
        QFETCH(QSize, screen);
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(960, 540), 300, 300);
        painter.end();

        StagePicture background(QStringLiteral("background"), StagePicture::Fit::Cover, nullptr);
        background.resize(screen);
        background.setPicture(picture);
        const QImage shown = background.stretchedPixmap().toImage();
        QCOMPARE(shown.size(), screen);
        // The circle's width and height on screen, measured through its centre.
        const QPoint centre(screen.width() / 2, screen.height() / 2);
        int across = 0;
        int down = 0;
        for (int x = 0; x < shown.width(); ++x) {
            across += qGray(shown.pixel(x, centre.y())) > 128 ? 1 : 0;
        }
        for (int y = 0; y < shown.height(); ++y) {
            down += qGray(shown.pixel(centre.x(), y)) > 128 ? 1 : 0;
        }
        QVERIFY2(std::abs(across - down) <= 2, qPrintable(QStringLiteral("%1 x %2").arg(across).arg(down)));
        const qreal cover = std::max(screen.width() / 1920.0, screen.height() / 1080.0);
        QVERIFY(std::abs(across - 600 * cover) <= 3);
    }

    // A photo made for the tile's device pixels is painted pixel for pixel at a device pixel ratio of 2.
    void photoAtDevicePixelsIsShownPixelForPixel() {
        StagePicture tile(QStringLiteral("tile1"), StagePicture::Fit::Proportional, nullptr);
        tile.resize(300, 400);
        QImage photo(600, 800, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x) {
                photo.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));  // a 1-pixel checker
            }
        }
        tile.setPicture(photo);
        QImage target(600, 800, QImage::Format_RGB32);
        target.setDevicePixelRatio(2);
        target.fill(Qt::red);
        tile.render(&target);
        QImage shown = target.copy(100, 100, 200, 200);
        shown.setDevicePixelRatio(1);
        QCOMPARE(shown, photo.copy(100, 100, 200, 200));
    }

    void textBandLiesInsideA43Screen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160);
    }

    void textBandLiesInsideA43Screen() {
        QFETCH(QSize, screen);
        const QRect band = screen::textBand(screen);
        QVERIFY(QRect(QPoint(0, 0), screen).contains(band));
        // The part of a 16:9 picture a 4:3 screen shows, scaled to this screen's height.
        const int shownWidth = screen.height() * 4 / 3;
        QVERIFY(band.width() <= shownWidth);
        QVERIFY(std::abs(band.left() - (screen.width() - band.right() - 1)) <= 1);  // centred
    }
};

QTEST_MAIN(StagePictureTest)
#include "stage_picture_test.moc"
