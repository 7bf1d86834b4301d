#include <QTest>

#include "imaging/face_crop.h"

// Cards cut from photos of every shape: around the face when one is known, the upper centre otherwise, and never
// outside the picture.
class FaceCropTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardCrop_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("face");
        QTest::addColumn<QRectF>("crop");
        QTest::newRow("landscape, no face: the middle, full height")
            << QSize(1600, 1200) << QRectF() << QRectF(350, 0, 900, 1200);
        QTest::newRow("tall, no face: the upper part, full width")
            << QSize(600, 1200) << QRectF() << QRectF(0, 60, 600, 800);
        QTest::newRow("already 3:4: the whole photo") << QSize(750, 1000) << QRectF() << QRectF(0, 0, 750, 1000);
        QTest::newRow("square, face at the right edge: closer, kept inside")
            << QSize(1000, 1000) << QRectF(0.8, 0.3, 0.15, 0.15) << QRectF(700, 207, 300, 400);
        QTest::newRow("face at the top: the card stops at the top edge")
            << QSize(1600, 1200) << QRectF(0.45, 0.0, 0.1, 0.1) << QRectF(620, 0, 360, 480);
        QTest::newRow("a large face keeps the whole height")
            << QSize(1600, 1200) << QRectF(0.2, 0.2, 0.3, 0.45) << QRectF(110, 0, 900, 1200);
    }

    void cardCrop() {
        QFETCH(QSize, picture);
        QFETCH(QRectF, face);
        QFETCH(QRectF, crop);
        const QRectF cut = imaging::cardCrop(picture, face, 3.0 / 4.0);
        QCOMPARE(cut, crop);
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(picture)).contains(cut));
        QVERIFY(qAbs(cut.width() * 4 - cut.height() * 3) < 0.01);
    }

    void cardImageIsTheCardsSize() {
        QImage wide(1200, 600, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        // The upper centre of a landscape photo: its middle third across.
        wide.setPixelColor(600, 10, Qt::red);
        const QImage card = imaging::cardImage(wide, QRectF(), QSize(300, 400));
        QCOMPARE(card.size(), QSize(300, 400));
        QVERIFY(imaging::cardImage(QImage(), QRectF(), QSize(300, 400)).isNull());
    }

    void noFaceInAPlainPicture() {
        QImage plain(640, 480, QImage::Format_RGB32);
        plain.fill(QColor(200, 180, 150));
        QVERIFY(imaging::findFace(plain).isEmpty());
        QVERIFY(imaging::findFace(QImage()).isEmpty());
    }

    // One of our demo portraits in which the first cascade's only find is the shirt's collar: a card cut
    // around that shows a torso. Whatever is found must sit in the picture's upper part.
    // The rule the finder keeps and the stage holds stored faces to: a face's centre in the upper 60 %.
    void portraitFacesLieHigh() {
        QVERIFY(imaging::isPortraitFace(QRectF(0.3, 0.2, 0.4, 0.3)));
        QVERIFY(imaging::isPortraitFace(QRectF(0.3, 0.44, 0.4, 0.3)));  // centre at 0.59
        QVERIFY(!imaging::isPortraitFace(QRectF(0.3, 0.5, 0.4, 0.3)));
        QVERIFY(!imaging::isPortraitFace(QRectF()));
    }

    void aCollarIsNotTakenForTheFace() {
        const QString file = qEnvironmentVariable("LUMORA_TESTDATA") + QStringLiteral("/portrait_collar.jpg");
        const QImage portrait(file);
        QVERIFY2(!portrait.isNull(), qPrintable(file));
        const QRectF face = imaging::findFace(portrait);
        QVERIFY2(face.isEmpty() || face.center().y() < 0.6,
                 qPrintable(QStringLiteral("face centre at %1 of the height").arg(face.center().y())));
    }
};

QTEST_MAIN(FaceCropTest)
#include "face_crop_test.moc"
