/*
 * Tests how a whole-number control scale factor is worked out for a screen from its size and pixel
 * ratio, and how the factors for a list of screens are joined into one byte string. The data rows
 * pin the steps: 3840 x 2160 at ratio 1.0 gives 2, 7680 x 4320 gives 4, and anything already
 * scaled by the desktop stays at 1.
 */
#include <QTest>

#include "widgets/control_scale.h"

using widgets::ScreenFacts;

class ControlScaleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void factorPerScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("factor");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 1.0 << 1;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.0 << 1;
        // 2560 x 1440 is larger than 1080p but not large enough for 2, and a fraction such as 1.33
        // is never used, so it stays at 1.
        QTest::newRow("2560 x 1440, whole factors only") << QSize(2560, 1440) << 1.0 << 1;
        QTest::newRow("3840 x 2160 unscaled") << QSize(3840, 2160) << 1.0 << 2;
        // The size is the one the desktop reports after its own scaling, so a 4K screen at ratio
        // 2.0 comes in as 1920 x 1080.
        QTest::newRow("3840 x 2160 scaled by the desktop") << QSize(1920, 1080) << 2.0 << 1;
        // Any ratio above 1.0 leaves the factor at 1 here, even where the unscaled size would have
        // given 2.
        QTest::newRow("4K at 150 %: the desktop's choice holds") << QSize(2560, 1440) << 1.5 << 1;
        QTest::newRow("7680 x 4320 unscaled") << QSize(7680, 4320) << 1.0 << 4;
    }

    void factorPerScreen() {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        QFETCH(int, factor);
        QCOMPARE(widgets::controlScaleFor({QStringLiteral("HDMI-1"), size, ratio}), factor);
    }

    // Only the screens that need a factor are named; the others keep the desktop's.
    void factorsNameTheLargeScreens() {
        const QList<ScreenFacts> screens{{QStringLiteral("eDP-1"), QSize(1920, 1080), 1.0},
                                         {QStringLiteral("HDMI-1"), QSize(3840, 2160), 1.0},
                                         {QStringLiteral("bad;name"), QSize(3840, 2160), 1.0}};
        // The second 4K screen is left out because its name contains a semicolon, so only HDMI-1
        // appears, written as name=factor.
        QCOMPARE(widgets::screenScaleFactors(screens), QByteArray("HDMI-1=2"));
        // With only the 1080p screen there is nothing to name, so the string is empty rather than
        // naming it with factor 1.
        QVERIFY(widgets::screenScaleFactors({screens.first()}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ControlScaleTest)
#include "control_scale_test.moc"
