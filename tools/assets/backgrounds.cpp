#include "assets/backgrounds.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <functional>

#include "assets/paint_kit.h"

namespace assets {

namespace {

const QString kBrush = QStringLiteral("AR PL UKai CN");
const QString kSerifCjk = QStringLiteral("Noto Serif CJK SC");
const QString kSansCjk = QStringLiteral("Noto Sans CJK SC");
const QString kSerifLatin = QStringLiteral("DejaVu Serif");
const QString kSansLatin = QStringLiteral("DejaVu Sans");

const QRectF kAll(0, 0, kWidth, kHeight);
QString zh(const char* text) {
    return QString::fromUtf8(text);
}

// A canvas with its painter, ready for smooth drawing.
struct Scene {
    explicit Scene(std::uint64_t seed) : image(newCanvas()), p(&image), rng(seed) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::TextAntialiasing);
    }
    QImage finish() {
        p.end();
        return image;
    }
    QImage image;
    QPainter p;
    Rng rng;
};

// Where the text draw's lines go (screen::textBand on the design screen). Busy art stays around it, so the
// lines never sit on lettering or fireworks, at 16:9 and when a 4:3 screen crops the sides.
const QRectF kTextBand(360, 150, 1200, 730);

// Small scattered things (sparkles, confetti) go to the parts of `area` around the band, by their size.
void aroundBand(const QRectF& area, int count, const std::function<void(const QRectF&, int)>& scatter) {
    const QList<QRectF> parts{
        QRectF(0, 0, kWidth, kTextBand.top()).intersected(area),
        QRectF(0, kTextBand.bottom(), kWidth, kHeight - kTextBand.bottom()).intersected(area),
        QRectF(0, kTextBand.top(), kTextBand.left(), kTextBand.height()).intersected(area),
        QRectF(kTextBand.right(), kTextBand.top(), kWidth - kTextBand.right(), kTextBand.height()).intersected(area)};
    qreal total = 0;
    for (const QRectF& part : parts) {
        total += part.width() * part.height();
    }
    int left = count;
    for (qsizetype i = 0; i < parts.size() && total > 0; ++i) {
        const qreal share = parts.at(i).width() * parts.at(i).height() / total;
        const int n = i + 1 == parts.size() ? left : std::min(left, static_cast<int>(std::lround(count * share)));
        if (n > 0 && !parts.at(i).isEmpty()) {
            scatter(parts.at(i), n);
        }
        left -= n;
    }
}

void sparklesAroundBand(Scene& s, const QRectF& area, int count, const QColor& color, qreal minSize, qreal maxSize) {
    aroundBand(area, count, [&](const QRectF& part, int n) { sparkles(s.p, s.rng, n, part, color, minSize, maxSize); });
}

Lettering goldBrushText(qreal size) {
    Lettering s;
    s.family = kBrush;
    s.pixelSize = size;
    s.fill = goldGradient(0, 1);
    s.outline = QColor(110, 30, 0, 200);
    s.outlineWidth = size * 0.018;
    s.shadow = QColor(50, 0, 0, 150);
    s.shadowOffset = QPointF(size * 0.03, size * 0.05);
    s.glowColor = QColor(255, 190, 80, 70);
    return s;
}

const QList<QColor> kWarmBokeh{QColor(255, 214, 120), QColor(255, 170, 80), QColor(255, 236, 190)};
const QList<QColor> kFestiveConfetti{QColor(250, 200, 60), QColor(235, 50, 60),  QColor(255, 240, 200),
                                     QColor(80, 180, 230), QColor(120, 200, 90), QColor(240, 120, 180)};

void redBase(Scene& s, QPointF light = QPointF(960, 470)) {
    radialFill(s.p, kAll, light, 1300,
               {{0.0, QColor(222, 36, 36)}, {0.45, QColor(172, 12, 20)}, {1.0, QColor(72, 0, 8)}});
}

// ---------------------------------------------------------------------------------------------------------
// The designs, in catalog order.

QImage springFestival() {
    Scene s(101);
    redBase(s);
    latticePattern(s.p, kAll, 90, QColor(255, 200, 120, 16));
    glow(s.p, QPointF(960, 520), 760, QColor(255, 120, 60, 60));
    firework(s.p, s.rng, QPointF(200, 480), 150, QColor(255, 214, 110));
    firework(s.p, s.rng, QPointF(1720, 470), 160, QColor(255, 236, 180));
    firework(s.p, s.rng, QPointF(1150, 72), 72, QColor(255, 200, 120), 44);
    firework(s.p, s.rng, QPointF(770, 72), 62, QColor(255, 246, 210), 40);
    lantern(s.p, QPointF(140, 0), 70, 160, QColor(218, 28, 28), zh("福"));
    lantern(s.p, QPointF(340, 0), 20, 112, QColor(226, 40, 30), zh("春"));
    lantern(s.p, QPointF(1780, 0), 70, 160, QColor(218, 28, 28), zh("福"));
    lantern(s.p, QPointF(1580, 0), 20, 112, QColor(226, 40, 30), zh("喜"));
    plumBranch(s.p, s.rng, QPointF(-10, 1000), -38, 420, QColor(62, 24, 18), QColor(255, 204, 214));
    plumBranch(s.p, s.rng, QPointF(1930, 1010), 218, 400, QColor(62, 24, 18), QColor(255, 220, 228));
    cloudBand(s.p, s.rng, 1050, 86, QColor(236, 70, 50, 170), QColor(250, 208, 120, 230));
    sparklesAroundBand(s, QRectF(0, 0, kWidth, 900), 36, QColor(255, 230, 160, 220), 4, 16);
    vignette(s.p, 0.55, QColor(40, 0, 4));
    return s.finish();
}

QImage respectfulNewYear() {
    Scene s(102);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight),
               {{0.0, QColor(150, 6, 18)}, {0.5, QColor(196, 22, 30)}, {1.0, QColor(120, 4, 14)}});
    damask(s.p, kAll, 140, QColor(255, 205, 120, 20));
    glow(s.p, QPointF(960, 500), 820, QColor(255, 150, 70, 70));
    BokehStyle b;
    b.count = 70;
    b.colors = kWarmBokeh;
    b.maxAlpha = 70;
    bokeh(s.p, s.rng, b);
    auspiciousCloud(s.p, QPointF(230, 200), 1.5, QColor(200, 26, 30), QColor(250, 212, 120), false);
    auspiciousCloud(s.p, QPointF(1690, 200), 1.5, QColor(200, 26, 30), QColor(250, 212, 120), true);
    auspiciousCloud(s.p, QPointF(150, 840), 1.1, QColor(190, 20, 26), QColor(250, 212, 120), true);
    auspiciousCloud(s.p, QPointF(1770, 840), 1.1, QColor(190, 20, 26), QColor(250, 212, 120), false);
    ornamentFrame(s.p, QRectF(28, 28, kWidth - 56, kHeight - 56), QColor(246, 204, 110, 230), 120, true);
    Lettering t = goldBrushText(128);
    letter(s.p, t, zh("谨贺新年"), QPointF(960, 958));
    sparklesAroundBand(s, QRectF(80, 80, kWidth - 160, kHeight - 160), 20, QColor(255, 240, 190, 220), 5, 15);
    vignette(s.p, 0.45, QColor(40, 0, 4));
    return s.finish();
}

void medallion(Scene& s, QPointF c, qreal r, bool facingLeft) {
    glow(s.p, c, r * 1.6, QColor(255, 170, 80, 60));
    // Scalloped paper-cut rim.
    QPainterPath rim;
    rim.setFillRule(Qt::WindingFill);
    rim.addEllipse(c, r, r);
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(i * 15.0);
        rim.addEllipse(QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)), r * 0.11, r * 0.11);
    }
    rim = rim.simplified();
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(QColor(60, 0, 0, 90));
    s.p.drawPath(rim.translated(5, 8));
    s.p.setBrush(goldGradient(c.y() - r, c.y() + r));
    s.p.drawPath(rim);
    QRadialGradient inner(c, r * 0.92);
    inner.setColorAt(0, QColor(214, 30, 32));
    inner.setColorAt(1, QColor(160, 10, 18));
    s.p.setBrush(inner);
    s.p.drawEllipse(c, r * 0.9, r * 0.9);
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(QColor(250, 210, 120, 200), 2.0, Qt::DashLine));
    s.p.drawEllipse(c, r * 0.82, r * 0.82);
    paperCutSheep(s.p, c + QPointF(0, r * 0.05), r * 1.05, QColor(250, 212, 118), facingLeft);
}

QImage sheepYearPaperCut() {
    Scene s(103);
    redBase(s, QPointF(960, 540));
    latticePattern(s.p, kAll, 70, QColor(255, 210, 140, 14));
    glow(s.p, QPointF(960, 540), 700, QColor(255, 140, 70, 50));
    fretPattern(s.p, QRectF(0, 14, kWidth, 26), 5, QColor(250, 208, 120, 160));
    fretPattern(s.p, QRectF(0, kHeight - 40, kWidth, 26), 5, QColor(250, 208, 120, 160));
    auspiciousCloud(s.p, QPointF(110, 250), 0.9, QColor(200, 24, 28), QColor(250, 212, 120));
    auspiciousCloud(s.p, QPointF(1810, 250), 0.9, QColor(200, 24, 28), QColor(250, 212, 120), true);
    auspiciousCloud(s.p, QPointF(470, 940), 0.8, QColor(200, 24, 28), QColor(250, 212, 120), true);
    auspiciousCloud(s.p, QPointF(1450, 940), 0.8, QColor(200, 24, 28), QColor(250, 212, 120));
    medallion(s, QPointF(200, 530), 160, false);
    medallion(s, QPointF(1720, 530), 160, true);
    Lettering t = goldBrushText(120);
    letter(s.p, t, zh("羊年大吉"), QPointF(960, 960));
    sparklesAroundBand(s, QRectF(0, 60, kWidth, 900), 26, QColor(255, 232, 170, 210), 4, 14);
    vignette(s.p, 0.5, QColor(40, 0, 4));
    return s.finish();
}

void fluffySheep(Scene& s, QPointF c, qreal size, bool facingLeft) {
    QPainter& p = s.p;
    p.save();
    p.translate(c);
    p.scale(facingLeft ? -size / 100 : size / 100, size / 100);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 20, 60));
    p.drawEllipse(QPointF(0, 58), 60, 10);
    p.setBrush(QColor(70, 60, 60));
    for (qreal x : {-30.0, -12.0, 14.0, 32.0}) {
        p.drawRoundedRect(QRectF(x - 5, 20, 10, 38), 4, 4);
    }
    // Wool: overlapping puffs, lit from the top left.
    for (int i = 0; i < 16; ++i) {
        const qreal a = qDegreesToRadians(i * 22.5);
        const QPointF at(48 * std::cos(a), 28 * std::sin(a) - 4);
        QRadialGradient g(at + QPointF(-6, -8), 26);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(0.7, QColor(240, 238, 230));
        g.setColorAt(1, QColor(205, 200, 190));
        p.setBrush(g);
        p.drawEllipse(at, 22, 22);
    }
    QRadialGradient core(QPointF(-10, -14), 70);
    core.setColorAt(0, QColor(255, 255, 255));
    core.setColorAt(1, QColor(228, 224, 214));
    p.setBrush(core);
    p.drawEllipse(QPointF(0, -4), 52, 32);
    // Head.
    p.setBrush(QColor(80, 68, 66));
    p.drawEllipse(QPointF(62, -26), 20, 24);
    p.save();
    p.translate(48, -40);
    p.rotate(-30);
    p.drawEllipse(QPointF(0, 0), 14, 6);
    p.restore();
    p.setBrush(QColor(250, 250, 245));
    for (int i = 0; i < 5; ++i) {
        p.drawEllipse(QPointF(52 + i * 5, -46 + (i % 2) * 3), 8, 8);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(70, -28), 5, 5);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(QPointF(71, -28), 2.6, 2.6);
    p.setBrush(QColor(255, 150, 160, 160));
    p.drawEllipse(QPointF(74, -16), 5, 3);
    p.restore();
}

QImage sheepYearMeadow() {
    Scene s(104);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, 760),
               {{0.0, QColor(92, 160, 226)}, {0.6, QColor(170, 210, 240)}, {1.0, QColor(240, 236, 214)}});
    glow(s.p, QPointF(1540, 230), 420, QColor(255, 246, 200, 200));
    glow(s.p, QPointF(1540, 230), 120, QColor(255, 255, 240, 255));
    lightRays(s.p, QPointF(1540, 230), 28, 900, QColor(255, 250, 220, 30), s.rng);
    for (const QPointF& at : {QPointF(300, 190), QPointF(760, 120), QPointF(1180, 260), QPointF(1780, 420)}) {
        softCloud(s.p, s.rng, at, 360, QColor(255, 255, 255, 200));
    }
    hills(s.p, 780, 50, 0.3, QColor(150, 200, 120), QColor(100, 160, 90));
    hills(s.p, 870, 45, 2.1, QColor(110, 180, 80), QColor(60, 130, 60));
    hills(s.p, 980, 30, 4.0, QColor(80, 150, 60), QColor(40, 100, 40));
    // Wild flowers in the foreground.
    const QList<QColor> flowers{QColor(255, 240, 120), QColor(255, 255, 255), QColor(250, 150, 180),
                                QColor(230, 90, 80)};
    for (int i = 0; i < 220; ++i) {
        const QPointF at(s.rng.range(0, kWidth), s.rng.range(960, 1075));
        const QColor c = flowers.at(s.rng.bounded(4));
        const qreal r = s.rng.range(3, 7);
        s.p.setPen(Qt::NoPen);
        s.p.setBrush(c);
        for (int k = 0; k < 5; ++k) {
            const qreal a = qDegreesToRadians(k * 72.0);
            s.p.drawEllipse(at + QPointF(r * std::cos(a), r * std::sin(a)), r * 0.7, r * 0.7);
        }
        s.p.setBrush(QColor(250, 190, 40));
        s.p.drawEllipse(at, r * 0.5, r * 0.5);
    }
    fluffySheep(s, QPointF(200, 880), 150, false);
    fluffySheep(s, QPointF(430, 940), 110, false);
    fluffySheep(s, QPointF(1720, 900), 150, true);
    Lettering t;
    t.family = kBrush;
    t.pixelSize = 110;
    t.fill = QBrush(QColor(206, 20, 30));
    t.outline = QColor(255, 250, 235);
    t.outlineWidth = 5;
    t.shadow = QColor(0, 40, 0, 90);
    letter(s.p, t, zh("羊年大吉"), QPointF(960, 970));
    sealStamp(s.p, QRectF(1212, 905, 52, 92), zh("吉祥"), QColor(206, 20, 30));
    return s.finish();
}

QImage brand() {
    Scene s(105);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(kWidth, kHeight),
               {{0.0, QColor(10, 8, 38)}, {0.55, QColor(36, 16, 82)}, {1.0, QColor(14, 6, 40)}});
    glow(s.p, QPointF(960, 80), 900, QColor(130, 90, 255, 110));
    lightRays(s.p, QPointF(960, -140), 40, 1500, QColor(190, 170, 255, 22), s.rng, 20, 160);
    // Flowing light ribbons along the bottom.
    QImage layer = transparentLayer();
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 7; ++i) {
            QPainterPath wave;
            const qreal y0 = 900 + i * 16;
            wave.moveTo(-50, y0 + 60);
            wave.cubicTo(500, y0 - 70 + i * 10, 1200, y0 + 120 - i * 10, 1980, y0 - 40);
            const QColor c = mix(QColor(90, 200, 255), QColor(230, 110, 255), i / 6.0);
            lp.strokePath(wave, QPen(withAlpha(c, 200), 6));
        }
    }
    paintBlurredLayer(s.p, layer, 18, QPainter::CompositionMode_Screen);
    s.p.save();
    s.p.setCompositionMode(QPainter::CompositionMode_Screen);
    s.p.drawImage(0, 0, layer);
    s.p.restore();
    BokehStyle b;
    b.count = 90;
    b.colors = {QColor(150, 130, 255), QColor(120, 200, 255), QColor(255, 200, 255)};
    b.maxAlpha = 60;
    bokeh(s.p, s.rng, b);
    stars(s.p, s.rng, 260, QRectF(0, 0, kWidth, 760), 1.8);
    // Wordmark, inside what a 4:3 screen shows.
    sparkle(s.p, QPointF(1352, 1004), 22, QColor(255, 240, 200, 240));
    Lettering t;
    t.family = kSansLatin;
    t.pixelSize = 44;
    t.weight = QFont::Light;
    t.letterSpacing = 118;
    t.fill = QBrush(QColor(240, 236, 255, 220));
    t.shadow = QColor(0, 0, 0, 0);
    letter(s.p, t, QStringLiteral("LUMORA"), QPointF(1480, 1004));
    return s.finish();
}

QImage thanksgiving() {
    Scene s(106);
    radialFill(s.p, kAll, QPointF(960, 480), 1250,
               {{0.0, QColor(226, 128, 46)}, {0.5, QColor(160, 70, 24)}, {1.0, QColor(60, 22, 8)}});
    glow(s.p, QPointF(960, 460), 700, QColor(255, 200, 120, 80));
    BokehStyle b;
    b.count = 80;
    b.colors = {QColor(255, 200, 110), QColor(255, 160, 70), QColor(255, 230, 170)};
    b.maxAlpha = 70;
    bokeh(s.p, s.rng, b);
    const QList<QColor> autumn{QColor(196, 52, 22), QColor(226, 112, 30), QColor(176, 36, 20), QColor(238, 168, 48),
                               QColor(150, 70, 20)};
    // Far leaves soft, near leaves sharp: depth.
    QImage far = transparentLayer();
    {
        QPainter lp(&far);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            const QPointF at(s.rng.range(0, kWidth), s.rng.range(0, kHeight));
            leaf(lp, at, s.rng.range(40, 80), s.rng.range(0, 360), autumn.at(s.rng.bounded(5)), s.rng.chance(0.6));
        }
    }
    paintBlurredLayer(s.p, far, 12, QPainter::CompositionMode_SourceOver);
    auto cluster = [&](QPointF corner, qreal spreadX, qreal spreadY, int count) {
        for (int i = 0; i < count; ++i) {
            const qreal t = std::pow(s.rng.uniform(), 1.5);
            const QPointF at(corner.x() + spreadX * t * s.rng.range(0.2, 1.0),
                             corner.y() + spreadY * (1 - t) * s.rng.range(0.2, 1.0));
            leaf(s.p, at, s.rng.range(70, 150), s.rng.range(0, 360), autumn.at(s.rng.bounded(5)), s.rng.chance(0.7));
        }
    };
    cluster(QPointF(0, 0), 520, 380, 34);
    cluster(QPointF(kWidth, 0), -520, 380, 34);
    cluster(QPointF(0, kHeight), 380, -300, 20);
    cluster(QPointF(kWidth, kHeight), -380, -300, 20);
    Lettering t;
    t.family = kSerifLatin;
    t.pixelSize = 86;
    t.italic = true;
    t.fill = QBrush(QColor(255, 244, 220));
    t.shadow = QColor(60, 20, 0, 160);
    t.glowColor = QColor(255, 200, 120, 60);
    letter(s.p, t, QStringLiteral("Happy Thanksgiving"), QPointF(960, 944));
    Lettering sub;
    sub.family = kSerifCjk;
    sub.pixelSize = 34;
    sub.letterSpacing = 140;
    sub.fill = QBrush(QColor(255, 214, 140));
    sub.shadow = QColor(60, 20, 0, 140);
    letter(s.p, sub, zh("感恩节 · 感谢有你"), QPointF(960, 1022));
    vignette(s.p, 0.5, QColor(30, 10, 0));
    return s.finish();
}

QImage dinner() {
    Scene s(107);
    radialFill(s.p, kAll, QPointF(960, 420), 1200,
               {{0.0, QColor(92, 16, 34)}, {0.55, QColor(46, 6, 18)}, {1.0, QColor(14, 2, 6)}});
    damask(s.p, kAll, 120, QColor(230, 180, 100, 14));
    BokehStyle b;
    b.count = 110;
    b.area = QRectF(0, -40, kWidth, 420);
    b.colors = {QColor(255, 210, 140), QColor(255, 180, 90), QColor(255, 240, 210)};
    b.maxRadius = 70;
    b.maxAlpha = 80;
    bokeh(s.p, s.rng, b);
    glow(s.p, QPointF(960, -60), 700, QColor(255, 210, 150, 70));
    ornamentFrame(s.p, QRectF(40, 40, kWidth - 80, kHeight - 80), QColor(222, 180, 100, 200), 110, false);
    // Two toasts, bottom left and right.
    for (qreal x : {250.0, 1670.0}) {
        champagneGlass(s.p, QPointF(x - 60, 1010), 360, 9, s.rng);
        champagneGlass(s.p, QPointF(x + 60, 1010), 360, -9, s.rng);
        sparkle(s.p, QPointF(x, 650), 34, QColor(255, 244, 210, 240));
        sparkles(s.p, s.rng, 6, QRectF(x - 90, 580, 180, 120), QColor(255, 230, 170, 200), 4, 10);
    }
    Lettering t;
    t.family = kSerifCjk;
    t.pixelSize = 46;
    t.weight = QFont::DemiBold;
    t.letterSpacing = 180;
    t.fill = goldGradient(0, 1);
    t.shadow = QColor(0, 0, 0, 150);
    const QRectF box = letter(s.p, t, zh("招待晚宴"), QPointF(960, 988));
    s.p.setPen(QPen(QColor(222, 180, 100, 200), 1.5));
    s.p.drawLine(QPointF(box.left() - 200, box.center().y()), QPointF(box.left() - 30, box.center().y()));
    s.p.drawLine(QPointF(box.right() + 30, box.center().y()), QPointF(box.right() + 200, box.center().y()));
    s.p.setBrush(QColor(222, 180, 100));
    s.p.setPen(Qt::NoPen);
    for (qreal x : {box.left() - 30, box.right() + 30}) {
        s.p.save();
        s.p.translate(x, box.center().y());
        s.p.rotate(45);
        s.p.drawRect(QRectF(-4, -4, 8, 8));
        s.p.restore();
    }
    vignette(s.p, 0.5);
    return s.finish();
}

QImage planet() {
    Scene s(108);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight), {{0.0, QColor(2, 4, 16)}, {1.0, QColor(8, 12, 36)}});
    QImage nebula = transparentLayer();
    {
        QPainter lp(&nebula);
        lp.setRenderHint(QPainter::Antialiasing);
        const QList<QColor> gas{QColor(180, 40, 160, 120), QColor(40, 120, 220, 120), QColor(110, 60, 220, 110),
                                QColor(30, 180, 200, 90)};
        for (int i = 0; i < 26; ++i) {
            // The gas lies along a diagonal band, like a galaxy's arm.
            const qreal t = s.rng.uniform();
            const QPointF at(t * kWidth + s.rng.range(-160, 160), 900 - t * 820 + s.rng.range(-160, 160));
            glow(lp, at, s.rng.range(160, 360), gas.at(s.rng.bounded(4)));
        }
    }
    paintBlurredLayer(s.p, nebula, 40, QPainter::CompositionMode_Screen);
    // Faint small stars behind the text band, the bright ones around it.
    stars(s.p, s.rng, 400, kAll, 1.2);
    aroundBand(kAll, 700, [&](const QRectF& part, int n) { stars(s.p, s.rng, n, part, 2.2); });
    // Planet with rings, lit from the upper left.
    const QPointF c(1730, 1080);
    const qreal r = 410;
    auto ring = [&](bool front) {
        s.p.save();
        s.p.translate(c);
        s.p.rotate(-16);
        QPainterPath clip;
        clip.addRect(front ? QRectF(-2000, 0, 4000, 2000) : QRectF(-2000, -2000, 4000, 2000));
        s.p.setClipPath(clip);
        for (int i = 0; i < 18; ++i) {
            const qreal rr = r * (1.35 + i * 0.035);
            const int alpha = 40 + (i % 3) * 25 + (i > 8 && i < 12 ? 40 : 0);
            s.p.setPen(QPen(QColor(220, 200, 170, alpha), 7));
            s.p.setBrush(Qt::NoBrush);
            s.p.drawEllipse(QPointF(0, 0), rr, rr * 0.22);
        }
        s.p.restore();
    };
    glow(s.p, c, r * 1.35, QColor(80, 160, 255, 110));
    ring(false);
    QRadialGradient body(c + QPointF(-r * 0.45, -r * 0.5), r * 1.5);
    body.setColorAt(0.0, QColor(140, 210, 255));
    body.setColorAt(0.35, QColor(40, 110, 200));
    body.setColorAt(0.7, QColor(14, 40, 100));
    body.setColorAt(1.0, QColor(2, 6, 20));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(body);
    s.p.drawEllipse(c, r, r);
    // Bands of cloud across the disc.
    s.p.save();
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    s.p.setClipPath(disc);
    for (int i = 0; i < 9; ++i) {
        const qreal y = c.y() - r + i * r * 0.22 + s.rng.range(-10, 10);
        s.p.setBrush(QColor(200, 230, 255, 18 + (i % 2) * 12));
        s.p.drawEllipse(QRectF(c.x() - r * 1.2, y, r * 2.4, r * s.rng.range(0.05, 0.1)));
    }
    s.p.restore();
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(QColor(150, 210, 255, 140), 5));
    s.p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 95 * 16, 95 * 16);
    ring(true);
    // A small moon and a shooting star.
    QRadialGradient moon(QPointF(250, 180), 80);
    moon.setColorAt(0, QColor(240, 236, 228));
    moon.setColorAt(0.8, QColor(150, 146, 140));
    moon.setColorAt(1, QColor(60, 60, 70));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(moon);
    s.p.drawEllipse(QPointF(270, 200), 62, 62);
    glow(s.p, QPointF(270, 200), 140, QColor(200, 220, 255, 40));
    QLinearGradient trail(QPointF(700, 130), QPointF(940, 50));
    trail.setColorAt(0, QColor(255, 255, 255, 0));
    trail.setColorAt(1, QColor(255, 255, 255, 220));
    s.p.setPen(QPen(QBrush(trail), 2.4, Qt::SolidLine, Qt::RoundCap));
    s.p.drawLine(QPointF(700, 130), QPointF(940, 50));
    sparkle(s.p, QPointF(940, 50), 12, QColor(255, 255, 255, 230));
    return s.finish();
}

QImage abstractWaves() {
    Scene s(109);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(kWidth, kHeight),
               {{0.0, QColor(10, 18, 48)}, {0.5, QColor(36, 14, 70)}, {1.0, QColor(8, 30, 60)}});
    const QList<QColor> palette{QColor(0, 200, 255), QColor(255, 60, 170), QColor(255, 170, 40), QColor(140, 90, 255),
                                QColor(40, 230, 190)};
    QImage layer = transparentLayer();
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 9; ++i) {
            const bool top = i % 2 == 0;
            // Above and below the text band only.
            const qreal base = top ? -60 + i * 8 : 940 + i * 8;
            QPainterPath band;
            const qreal phase = s.rng.range(0, 6.28);
            const qreal amp = s.rng.range(30, 60);
            const qreal thick = s.rng.range(30, 60);
            band.moveTo(-20, base);
            for (int x = -20; x <= kWidth + 20; x += 20) {
                band.lineTo(x, base + amp * std::sin(x / 380.0 + phase) + 20 * std::sin(x / 150.0 + phase * 2));
            }
            for (int x = kWidth + 20; x >= -20; x -= 20) {
                band.lineTo(x,
                            base + thick + amp * std::sin(x / 400.0 + phase + 0.5) + 20 * std::sin(x / 170.0 + phase));
            }
            band.closeSubpath();
            const QColor c = palette.at(i % palette.size());
            QLinearGradient g(QPointF(0, 0), QPointF(kWidth, 0));
            g.setColorAt(0, withAlpha(c, 0));
            g.setColorAt(0.3, withAlpha(c, 120));
            g.setColorAt(0.7, withAlpha(palette.at((i + 2) % palette.size()), 120));
            g.setColorAt(1, withAlpha(c, 10));
            lp.setPen(Qt::NoPen);
            lp.setBrush(g);
            lp.drawPath(band);
            lp.strokePath(band, QPen(withAlpha(c.lighter(150), 90), 2));
        }
    }
    paintBlurredLayer(s.p, layer, 30, QPainter::CompositionMode_Screen);
    s.p.save();
    s.p.setCompositionMode(QPainter::CompositionMode_Screen);
    s.p.setOpacity(0.7);
    s.p.drawImage(0, 0, layer);
    s.p.restore();
    glow(s.p, QPointF(960, 540), 600, QColor(120, 100, 255, 50));
    BokehStyle b;
    b.count = 70;
    b.colors = palette;
    b.maxRadius = 40;
    b.maxAlpha = 60;
    bokeh(s.p, s.rng, b);
    sparklesAroundBand(s, kAll, 24, QColor(255, 255, 255, 200), 4, 12);
    return s.finish();
}

QImage golden() {
    Scene s(110);
    radialFill(s.p, kAll, QPointF(960, 480), 1250,
               {{0.0, QColor(255, 238, 186)},
                {0.35, QColor(232, 186, 92)},
                {0.75, QColor(168, 112, 32)},
                {1.0, QColor(92, 56, 12)}});
    damask(s.p, kAll, 130, QColor(130, 80, 10, 26));
    // Diagonal streaks of light.
    s.p.save();
    s.p.setCompositionMode(QPainter::CompositionMode_Screen);
    for (int i = 0; i < 6; ++i) {
        const qreal x = -400 + i * 420 + s.rng.range(-80, 80);
        QLinearGradient g(QPointF(x, 0), QPointF(x + 180, 0));
        g.setColorAt(0, QColor(255, 255, 230, 0));
        g.setColorAt(0.5, QColor(255, 255, 230, static_cast<int>(s.rng.range(20, 50))));
        g.setColorAt(1, QColor(255, 255, 230, 0));
        QPainterPath streak;
        streak.moveTo(x, 0);
        streak.lineTo(x + 180, 0);
        streak.lineTo(x + 180 + 700, kHeight);
        streak.lineTo(x + 700, kHeight);
        streak.closeSubpath();
        s.p.setPen(Qt::NoPen);
        s.p.setBrush(g);
        s.p.drawPath(streak);
    }
    s.p.restore();
    BokehStyle b;
    b.count = 140;
    b.colors = {QColor(255, 250, 220), QColor(255, 220, 140), QColor(255, 200, 100)};
    b.maxAlpha = 90;
    bokeh(s.p, s.rng, b);
    sparklesAroundBand(s, kAll, 40, QColor(255, 255, 240, 230), 5, 18);
    ornamentFrame(s.p, QRectF(34, 34, kWidth - 68, kHeight - 68), QColor(120, 72, 10, 200), 120, true);
    vignette(s.p, 0.45, QColor(70, 40, 0));
    return s.finish();
}

QImage fortune() {
    Scene s(111);
    redBase(s);
    latticePattern(s.p, kAll, 84, QColor(255, 205, 130, 16));
    glow(s.p, QPointF(960, 520), 700, QColor(255, 130, 60, 60));
    firework(s.p, s.rng, QPointF(760, 72), 72, QColor(255, 220, 120));
    firework(s.p, s.rng, QPointF(1160, 72), 76, QColor(255, 240, 190));
    lantern(s.p, QPointF(270, 0), 40, 100, QColor(222, 30, 30));
    lantern(s.p, QPointF(1650, 0), 40, 100, QColor(222, 30, 30));
    fuDiamond(s.p, QPointF(200, 540), 230, zh("福"), false);
    fuDiamond(s.p, QPointF(1720, 540), 230, zh("福"), false);
    cloudBand(s.p, s.rng, 1056, 80, QColor(236, 70, 50, 170), QColor(250, 208, 120, 230));
    for (int i = 0; i < 9; ++i) {
        goldCoin(s.p, QPointF(90 + i * 38 + s.rng.range(-10, 10), 930 + s.rng.range(-30, 30)), s.rng.range(22, 32));
        goldCoin(s.p, QPointF(kWidth - 90 - i * 38 + s.rng.range(-10, 10), 930 + s.rng.range(-30, 30)),
                 s.rng.range(22, 32));
    }
    sparklesAroundBand(s, QRectF(0, 0, kWidth, 900), 30, QColor(255, 232, 170, 220), 4, 15);
    vignette(s.p, 0.55, QColor(40, 0, 4));
    return s.finish();
}

QImage red() {
    Scene s(112);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(kWidth, kHeight),
               {{0.0, QColor(120, 4, 14)}, {0.5, QColor(200, 20, 30)}, {1.0, QColor(110, 2, 12)}});
    // Folds of silk: wide soft bands of light and shade.
    QImage folds = transparentLayer();
    {
        QPainter lp(&folds);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 9; ++i) {
            QPainterPath fold;
            const qreal x = -300 + i * 300;
            fold.moveTo(x, -50);
            fold.cubicTo(x + 400, 300, x - 200, 700, x + 300, kHeight + 50);
            const bool light = i % 2 == 0;
            lp.strokePath(fold, QPen(light ? QColor(255, 120, 110, 50) : QColor(60, 0, 0, 60), s.rng.range(60, 140)));
        }
    }
    paintBlurredLayer(s.p, folds, 60, QPainter::CompositionMode_SourceOver);
    latticePattern(s.p, kAll, 100, QColor(255, 210, 140, 14));
    glow(s.p, QPointF(960, 500), 800, QColor(255, 110, 80, 60));
    ellipticGlow(s.p, QPointF(960, 1080), 900, 220, QColor(255, 190, 90, 90));
    BokehStyle b;
    b.count = 70;
    b.colors = kWarmBokeh;
    b.maxAlpha = 45;
    bokeh(s.p, s.rng, b);
    ornamentFrame(s.p, QRectF(30, 30, kWidth - 60, kHeight - 60), QColor(246, 204, 110, 230), 140, true);
    sparklesAroundBand(s, QRectF(80, 80, kWidth - 160, kHeight - 160), 24, QColor(255, 232, 170, 200), 4, 13);
    vignette(s.p, 0.5, QColor(40, 0, 4));
    return s.finish();
}

QImage splendid() {
    Scene s(113);
    radialFill(s.p, kAll, QPointF(960, 420), 1300,
               {{0.0, QColor(150, 40, 150)}, {0.45, QColor(80, 10, 100)}, {1.0, QColor(20, 0, 34)}});
    damask(s.p, kAll, 150, QColor(255, 210, 140, 11));
    lightRays(s.p, QPointF(960, -80), 36, 1400, QColor(255, 220, 160, 30), s.rng, 25, 155);
    glow(s.p, QPointF(960, 60), 420, QColor(255, 230, 180, 120));
    BokehStyle b;
    b.count = 120;
    b.colors = {QColor(255, 220, 150), QColor(255, 170, 230), QColor(255, 255, 240)};
    b.maxAlpha = 80;
    bokeh(s.p, s.rng, b);
    ornamentFrame(s.p, QRectF(30, 30, kWidth - 60, kHeight - 60), QColor(240, 200, 110, 235), 190, true);
    // Baroque scrolls on the top and bottom middles.
    for (int side : {0, 1}) {
        const qreal y = side == 0 ? 58 : kHeight - 58;
        flourishCorner(s.p, QPointF(960, y), 90, side == 0 ? 0 : 3, QColor(240, 200, 110, 220));
        flourishCorner(s.p, QPointF(960, y), 90, side == 0 ? 1 : 2, QColor(240, 200, 110, 220));
    }
    sparklesAroundBand(s, kAll, 50, QColor(255, 245, 220, 230), 4, 16);
    vignette(s.p, 0.55, QColor(10, 0, 20));
    return s.finish();
}

QImage blue() {
    Scene s(114);
    radialFill(s.p, kAll, QPointF(960, 500), 1200,
               {{0.0, QColor(20, 110, 210)}, {0.5, QColor(6, 46, 120)}, {1.0, QColor(0, 8, 36)}});
    QImage trails = transparentLayer();
    {
        QPainter lp(&trails);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            QPainterPath curve;
            const bool low = i % 2 == 0;
            // Sweeps above and below the text band.
            const qreal y = low ? 960 + i * 8 : 80 - i * 6;
            curve.moveTo(-100, y + s.rng.range(-40, 40));
            curve.cubicTo(500, y + (low ? -110 : 90), 1300, y + (low ? 100 : -80), 2020, y + s.rng.range(-50, 50));
            lp.strokePath(curve, QPen(QColor(120, 220, 255, 180), s.rng.range(2, 5), Qt::SolidLine, Qt::RoundCap));
        }
    }
    paintBlurredLayer(s.p, trails, 16, QPainter::CompositionMode_Screen);
    s.p.save();
    s.p.setCompositionMode(QPainter::CompositionMode_Screen);
    s.p.drawImage(0, 0, trails);
    s.p.restore();
    BokehStyle b;
    b.count = 110;
    b.colors = {QColor(120, 200, 255), QColor(80, 150, 255), QColor(200, 240, 255)};
    b.maxAlpha = 70;
    bokeh(s.p, s.rng, b);
    sparklesAroundBand(s, kAll, 40, QColor(230, 245, 255, 230), 4, 16);
    vignette(s.p, 0.5, QColor(0, 4, 20));
    return s.finish();
}

QImage green() {
    Scene s(115);
    radialFill(s.p, kAll, QPointF(900, 460), 1250,
               {{0.0, QColor(40, 170, 110)}, {0.5, QColor(8, 96, 62)}, {1.0, QColor(0, 30, 20)}});
    lightRays(s.p, QPointF(-100, -100), 30, 2000, QColor(220, 255, 200, 26), s.rng, 10, 80);
    QImage foliage = transparentLayer();
    {
        QPainter lp(&foliage);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 70; ++i) {
            const bool left = i % 2 == 0;
            const QPointF at(left ? s.rng.range(-60, 360) : s.rng.range(kWidth - 360, kWidth + 60),
                             s.rng.range(-60, kHeight + 60));
            leaf(lp, at, s.rng.range(90, 190), s.rng.range(0, 360), QColor(10, 70, 40, 220), false);
        }
    }
    paintBlurredLayer(s.p, foliage, 14, QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < 16; ++i) {
        const bool left = i % 2 == 0;
        const QPointF at(left ? s.rng.range(-20, 230) : s.rng.range(kWidth - 230, kWidth + 20),
                         s.rng.range(0, kHeight));
        leaf(s.p, at, s.rng.range(80, 140), s.rng.range(0, 360), QColor(40, 140, 70), false);
    }
    BokehStyle b;
    b.count = 110;
    b.colors = {QColor(200, 255, 170), QColor(255, 240, 160), QColor(150, 240, 200)};
    b.maxAlpha = 70;
    bokeh(s.p, s.rng, b);
    sparklesAroundBand(s, kAll, 26, QColor(240, 255, 220, 210), 4, 14);
    vignette(s.p, 0.45, QColor(0, 20, 10));
    return s.finish();
}

QImage deep() {
    Scene s(116);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight),
               {{0.0, QColor(4, 4, 14)}, {0.7, QColor(10, 10, 30)}, {1.0, QColor(24, 20, 50)}});
    // Haze that catches the beams.
    QImage haze = transparentLayer();
    {
        QPainter lp(&haze);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            glow(lp, QPointF(s.rng.range(0, kWidth), s.rng.range(200, 900)), s.rng.range(150, 320),
                 QColor(90, 90, 160, 40));
        }
    }
    paintBlurredLayer(s.p, haze, 40, QPainter::CompositionMode_Screen);
    s.p.save();
    s.p.setCompositionMode(QPainter::CompositionMode_Screen);
    const QList<QPair<QPointF, QPointF>> beams{{QPointF(200, -40), QPointF(700, 1080)},
                                               {QPointF(620, -40), QPointF(900, 1080)},
                                               {QPointF(1300, -40), QPointF(1020, 1080)},
                                               {QPointF(1720, -40), QPointF(1220, 1080)},
                                               {QPointF(960, -60), QPointF(960, 1080)}};
    const QList<QColor> beamColors{QColor(120, 140, 255, 46), QColor(200, 120, 255, 40), QColor(200, 120, 255, 40),
                                   QColor(120, 140, 255, 46), QColor(255, 220, 180, 36)};
    for (qsizetype i = 0; i < beams.size(); ++i) {
        stageBeam(s.p, beams.at(i).first, beams.at(i).second, 420, beamColors.at(i));
    }
    // Pools of light on the floor.
    for (qsizetype i = 0; i < beams.size(); ++i) {
        ellipticGlow(s.p, beams.at(i).second + QPointF(0, -40), 260, 50, withAlpha(beamColors.at(i), 110));
    }
    s.p.restore();
    BokehStyle dust;
    dust.count = 260;
    dust.minRadius = 1;
    dust.maxRadius = 5;
    dust.colors = {QColor(220, 220, 255)};
    dust.minAlpha = 40;
    dust.maxAlpha = 140;
    dust.ring = false;
    bokeh(s.p, s.rng, dust);
    vignette(s.p, 0.6);
    return s.finish();
}

QImage modern() {
    Scene s(117);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(kWidth, kHeight),
               {{0.0, QColor(16, 20, 30)}, {1.0, QColor(28, 24, 44)}});
    // Low-poly facets that fade out towards the middle.
    const int cols = 17;
    const int rows = 10;
    QList<QPointF> points;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            const qreal jitter = (r == 0 || r == rows || c == 0 || c == cols) ? 0 : 36;
            points.append(QPointF(c * kWidth / static_cast<qreal>(cols) + s.rng.range(-jitter, jitter),
                                  r * kHeight / static_cast<qreal>(rows) + s.rng.range(-jitter, jitter)));
        }
    }
    auto at = [&](int r, int c) { return points.at(r * (cols + 1) + c); };
    const QColor teal(0, 190, 200);
    const QColor magenta(220, 40, 150);
    s.p.setPen(Qt::NoPen);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            for (int half = 0; half < 2; ++half) {
                QPolygonF tri;
                if (half == 0) {
                    tri << at(r, c) << at(r, c + 1) << at(r + 1, c);
                } else {
                    tri << at(r, c + 1) << at(r + 1, c + 1) << at(r + 1, c);
                }
                const QPointF centre = (tri.at(0) + tri.at(1) + tri.at(2)) / 3;
                const qreal dx = std::abs(centre.x() - kWidth / 2.0) / (kWidth / 2.0);
                const qreal strength = std::clamp((dx - 0.6) / 0.4, 0.0, 1.0);
                if (strength <= 0) {
                    continue;
                }
                const QColor c0 = mix(teal, magenta, centre.y() / kHeight);
                const qreal shade = s.rng.range(0.45, 1.0);
                s.p.setBrush(withAlpha(mix(QColor(20, 24, 40), c0, shade), static_cast<int>(200 * strength)));
                s.p.drawPolygon(tri);
            }
        }
    }
    // Neon lines with glow.
    QImage neon = transparentLayer();
    {
        QPainter lp(&neon);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setPen(QPen(QColor(0, 230, 255), 4));
        lp.drawLine(QPointF(40, 1080), QPointF(360, 0));
        lp.setPen(QPen(QColor(255, 60, 180), 4));
        lp.drawLine(QPointF(1580, 1080), QPointF(1880, 0));
        lp.setPen(QPen(QColor(255, 200, 60), 3));
        lp.drawLine(QPointF(0, 920), QPointF(420, 1080));
    }
    paintBlurredLayer(s.p, neon, 14, QPainter::CompositionMode_Screen);
    s.p.save();
    s.p.setCompositionMode(QPainter::CompositionMode_Screen);
    s.p.drawImage(0, 0, neon);
    s.p.restore();
    // A fine dot grid behind the middle.
    s.p.setBrush(QColor(255, 255, 255, 22));
    for (int y = 60; y < kHeight; y += 40) {
        for (int x = 560; x < 1360; x += 40) {
            s.p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        }
    }
    glow(s.p, QPointF(960, 540), 640, QColor(120, 80, 255, 40));
    return s.finish();
}

QImage nature() {
    Scene s(118);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, 800),
               {{0.0, QColor(70, 140, 214)}, {0.55, QColor(160, 200, 232)}, {1.0, QColor(255, 226, 190)}});
    glow(s.p, QPointF(1660, 330), 620, QColor(255, 230, 170, 200));
    glow(s.p, QPointF(1660, 330), 90, QColor(255, 252, 235, 255));
    lightRays(s.p, QPointF(1660, 330), 30, 1300, QColor(255, 245, 210, 26), s.rng);
    for (const QPointF& at : {QPointF(260, 170), QPointF(700, 260), QPointF(1150, 130), QPointF(1750, 240)}) {
        softCloud(s.p, s.rng, at, 420, QColor(255, 255, 255, 190));
    }
    hills(s.p, 640, 70, 1.0, QColor(120, 160, 190), QColor(150, 180, 190));
    // The busy foreground (trees, flowers) lies below the text band.
    hills(s.p, 870, 60, 2.6, QColor(110, 170, 100), QColor(80, 140, 80));
    // Round trees on the middle hills.
    for (int i = 0; i < 22; ++i) {
        const qreal x = s.rng.range(0, kWidth);
        const qreal y = 895 + s.rng.range(-10, 30);
        const qreal r = s.rng.range(16, 34);
        s.p.setPen(Qt::NoPen);
        s.p.setBrush(QColor(70, 50, 40));
        s.p.drawRect(QRectF(x - 3, y, 6, r * 1.2));
        QRadialGradient crown(QPointF(x - r * 0.3, y - r * 0.4), r * 1.4);
        crown.setColorAt(0, QColor(120, 190, 90));
        crown.setColorAt(1, QColor(40, 110, 50));
        s.p.setBrush(crown);
        s.p.drawEllipse(QPointF(x, y - r * 0.2), r, r * 1.1);
    }
    hills(s.p, 950, 50, 4.4, QColor(80, 150, 60), QColor(40, 100, 40));
    const QList<QColor> flowers{QColor(255, 230, 90), QColor(255, 255, 255), QColor(240, 120, 160),
                                QColor(200, 110, 220)};
    for (int i = 0; i < 300; ++i) {
        const QPointF at(s.rng.range(0, kWidth), s.rng.range(975, 1075));
        const qreal r = s.rng.range(3, 8) * (at.y() - 925) / 150;
        s.p.setBrush(flowers.at(s.rng.bounded(4)));
        for (int k = 0; k < 5; ++k) {
            const qreal a = qDegreesToRadians(k * 72.0);
            s.p.drawEllipse(at + QPointF(r * std::cos(a), r * std::sin(a)), r * 0.7, r * 0.7);
        }
        s.p.setBrush(QColor(250, 200, 60));
        s.p.drawEllipse(at, r * 0.45, r * 0.45);
    }
    // Birds far away.
    s.p.setPen(QPen(QColor(40, 50, 70, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    s.p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 7; ++i) {
        const QPointF at(560 + s.rng.range(-140, 140), 80 + s.rng.range(-40, 40));
        const qreal w = s.rng.range(10, 18);
        QPainterPath bird;
        bird.moveTo(at + QPointF(-w, -w * 0.3));
        bird.quadTo(at + QPointF(-w * 0.4, -w * 0.6), at);
        bird.quadTo(at + QPointF(w * 0.4, -w * 0.6), at + QPointF(w, -w * 0.3));
        s.p.drawPath(bird);
    }
    return s.finish();
}

QImage wedding() {
    Scene s(119);
    radialFill(s.p, kAll, QPointF(960, 480), 1250,
               {{0.0, QColor(255, 250, 248)}, {0.5, QColor(250, 222, 226)}, {1.0, QColor(220, 160, 176)}});
    BokehStyle b;
    b.count = 90;
    b.colors = {QColor(255, 255, 255), QColor(255, 200, 210), QColor(255, 226, 170)};
    b.maxAlpha = 90;
    bokeh(s.p, s.rng, b);
    QImage far = transparentLayer();
    {
        QPainter lp(&far);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 50; ++i) {
            petal(lp, QPointF(s.rng.range(0, kWidth), s.rng.range(0, kHeight)), s.rng.range(20, 40),
                  s.rng.range(0, 360), QColor(240, 130, 160, 200));
        }
    }
    paintBlurredLayer(s.p, far, 10, QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < 40; ++i) {
        const bool left = i % 2 == 0;
        const QPointF at(left ? s.rng.range(0, 340) : s.rng.range(kWidth - 340, kWidth), s.rng.range(0, kHeight));
        petal(s.p, at, s.rng.range(24, 46), s.rng.range(0, 360), QColor(236, 110, 146));
    }
    for (int i = 0; i < 10; ++i) {
        const bool left = i % 2 == 0;
        heart(s.p, QPointF(left ? s.rng.range(80, 360) : s.rng.range(kWidth - 360, kWidth - 80), s.rng.range(150, 900)),
              s.rng.range(18, 40), QColor(226, 80, 120, 170));
    }
    ornamentFrame(s.p, QRectF(36, 36, kWidth - 72, kHeight - 72), QColor(196, 150, 90, 210), 150, false);
    // Two rings above the name.
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(QBrush(goldGradient(820, 880)), 5));
    s.p.drawEllipse(QPointF(940, 852), 24, 24);
    s.p.drawEllipse(QPointF(976, 852), 24, 24);
    sparkle(s.p, QPointF(940, 826), 10, QColor(255, 255, 255, 240));
    Lettering t;
    t.family = kSerifLatin;
    t.pixelSize = 96;
    t.italic = true;
    t.fill = goldGradient(0, 1);
    t.outline = QColor(150, 100, 50, 120);
    t.outlineWidth = 1;
    t.shadow = QColor(120, 60, 70, 70);
    t.shadowOffset = QPointF(2, 4);
    letter(s.p, t, QStringLiteral("Wedding"), QPointF(960, 946));
    Lettering sub;
    sub.family = kSerifCjk;
    sub.pixelSize = 30;
    sub.letterSpacing = 160;
    sub.fill = QBrush(QColor(170, 90, 110));
    sub.shadow = QColor(0, 0, 0, 0);
    letter(s.p, sub, zh("百年好合 · 永结同心"), QPointF(960, 1018));
    return s.finish();
}

QImage prosperity() {
    Scene s(120);
    redBase(s);
    latticePattern(s.p, kAll, 96, QColor(255, 205, 130, 16));
    glow(s.p, QPointF(960, 520), 780, QColor(255, 140, 60, 60));
    firework(s.p, s.rng, QPointF(190, 330), 160, QColor(255, 220, 120));
    firework(s.p, s.rng, QPointF(1730, 320), 170, QColor(255, 236, 170));
    // Treasure piles in the lower corners.
    for (int side : {0, 1}) {
        const qreal x = side == 0 ? 240 : kWidth - 240;
        glow(s.p, QPointF(x, 930), 320, QColor(255, 200, 80, 90));
        for (int i = 0; i < 12; ++i) {
            goldCoin(s.p, QPointF(x + s.rng.range(-190, 190), 1000 + s.rng.range(-40, 50)), s.rng.range(22, 34));
        }
        goldIngot(s.p, QPointF(x - 70, 930), 190);
        goldIngot(s.p, QPointF(x + 80, 950), 170);
        goldIngot(s.p, QPointF(x, 880), 200);
    }
    auspiciousCloud(s.p, QPointF(600, 960), 0.7, QColor(200, 24, 28), QColor(250, 212, 120));
    auspiciousCloud(s.p, QPointF(1320, 960), 0.7, QColor(200, 24, 28), QColor(250, 212, 120), true);
    Lettering t = goldBrushText(140);
    letter(s.p, t, zh("恭喜发财"), QPointF(960, 955));
    sparklesAroundBand(s, kAll, 40, QColor(255, 236, 170, 220), 4, 16);
    vignette(s.p, 0.5, QColor(40, 0, 4));
    return s.finish();
}

QImage happyHoliday() {
    Scene s(121);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight),
               {{0.0, QColor(8, 8, 40)}, {0.6, QColor(40, 16, 90)}, {1.0, QColor(90, 24, 110)}});
    stars(s.p, s.rng, 400, QRectF(0, 0, kWidth, 700), 1.6);
    firework(s.p, s.rng, QPointF(190, 330), 165, QColor(255, 90, 140));
    firework(s.p, s.rng, QPointF(1730, 320), 175, QColor(90, 200, 255));
    firework(s.p, s.rng, QPointF(1200, 75), 72, QColor(255, 210, 90));
    firework(s.p, s.rng, QPointF(720, 75), 70, QColor(140, 255, 150));
    firework(s.p, s.rng, QPointF(1760, 640), 110, QColor(255, 170, 60), 48);
    firework(s.p, s.rng, QPointF(150, 680), 100, QColor(200, 140, 255), 48);
    bunting(s.p, QPointF(-20, 20), QPointF(640, 40), 40,
            {QColor(236, 60, 70), QColor(250, 200, 60), QColor(70, 170, 230), QColor(110, 200, 100)});
    bunting(s.p, QPointF(1280, 40), QPointF(1940, 20), 40,
            {QColor(110, 200, 100), QColor(70, 170, 230), QColor(250, 200, 60), QColor(236, 60, 70)});
    aroundBand(kAll, 160, [&](const QRectF& part, int n) { confetti(s.p, s.rng, n, part, kFestiveConfetti, 16); });
    Lettering t;
    t.family = kBrush;
    t.pixelSize = 140;
    t.fill = goldGradient(0, 1);
    t.outline = QColor(90, 30, 0, 200);
    t.outlineWidth = 2.4;
    t.shadow = QColor(0, 0, 0, 140);
    t.glowColor = QColor(255, 120, 200, 90);
    letter(s.p, t, zh("节日快乐"), QPointF(960, 950));
    return s.finish();
}

QImage happyNewYear() {
    Scene s(122);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight),
               {{0.0, QColor(36, 0, 12)}, {0.5, QColor(122, 8, 26)}, {1.0, QColor(176, 22, 32)}});
    stars(s.p, s.rng, 200, QRectF(0, 0, kWidth, 500), 1.4);
    firework(s.p, s.rng, QPointF(200, 500), 150, QColor(255, 214, 110), 90);
    firework(s.p, s.rng, QPointF(1720, 490), 160, QColor(255, 230, 160), 90);
    firework(s.p, s.rng, QPointF(1180, 74), 72, QColor(255, 170, 130), 48);
    firework(s.p, s.rng, QPointF(740, 74), 72, QColor(255, 246, 210), 48);
    firework(s.p, s.rng, QPointF(150, 780), 90, QColor(255, 200, 110), 48);
    firework(s.p, s.rng, QPointF(1780, 780), 95, QColor(255, 200, 110), 48);
    for (int i = 0; i < 3; ++i) {
        lantern(s.p, QPointF(60 + i * 110, 0), 30 + i * 90, 70, QColor(226, 34, 30));
        lantern(s.p, QPointF(kWidth - 60 - i * 110, 0), 30 + i * 90, 70, QColor(226, 34, 30));
    }
    const QList<QColor> gold{QColor(250, 210, 90), QColor(255, 236, 170), QColor(230, 170, 60)};
    aroundBand(kAll, 120, [&](const QRectF& part, int n) { confetti(s.p, s.rng, n, part, gold, 13); });
    BokehStyle b;
    b.count = 60;
    b.colors = kWarmBokeh;
    b.maxAlpha = 50;
    bokeh(s.p, s.rng, b);
    Lettering t;
    t.family = kSerifCjk;
    t.pixelSize = 126;
    t.weight = QFont::Black;
    t.letterSpacing = 112;
    t.fill = goldGradient(0, 1);
    t.outline = QColor(90, 20, 0, 200);
    t.outlineWidth = 2.2;
    t.shadow = QColor(40, 0, 0, 160);
    t.glowColor = QColor(255, 180, 80, 80);
    letter(s.p, t, zh("新年快乐"), QPointF(960, 930));
    Lettering sub;
    sub.family = kSansLatin;
    sub.pixelSize = 30;
    sub.letterSpacing = 190;
    sub.fill = QBrush(QColor(255, 226, 160));
    sub.shadow = QColor(0, 0, 0, 120);
    letter(s.p, sub, QStringLiteral("HAPPY NEW YEAR"), QPointF(960, 1028));
    return s.finish();
}

const QList<std::function<QImage()>>& designs() {
    static const QList<std::function<QImage()>> list{
        springFestival,
        respectfulNewYear,
        sheepYearPaperCut,
        sheepYearMeadow,
        brand,
        thanksgiving,
        dinner,
        planet,
        abstractWaves,
        golden,
        fortune,
        red,
        splendid,
        blue,
        green,
        deep,
        modern,
        nature,
        wedding,
        prosperity,
        happyHoliday,
        happyNewYear,
    };
    return list;
}

}  // namespace

int backgroundDesignCount() {
    return static_cast<int>(designs().size());
}

QImage paintBackground(int catalogIndex) {
    return designs().at(catalogIndex)();
}

QImage paintDefaultBackground() {
    Scene s(100);
    redBase(s, QPointF(960, 500));
    latticePattern(s.p, kAll, 110, QColor(255, 210, 140, 14));
    glow(s.p, QPointF(960, 520), 820, QColor(255, 150, 80, 70));
    BokehStyle b;
    b.count = 80;
    b.colors = kWarmBokeh;
    b.maxAlpha = 60;
    bokeh(s.p, s.rng, b);
    fretPattern(s.p, QRectF(0, 16, kWidth, 28), 5.5, QColor(250, 208, 120, 170));
    lantern(s.p, QPointF(150, 40), 40, 150, QColor(220, 28, 28), zh("吉"));
    lantern(s.p, QPointF(1770, 40), 40, 150, QColor(220, 28, 28), zh("祥"));
    cloudBand(s.p, s.rng, 1040, 96, QColor(230, 60, 44, 180), QColor(250, 208, 120, 230));
    sparklesAroundBand(s, QRectF(0, 60, kWidth, 860), 30, QColor(255, 236, 170, 220), 4, 15);
    vignette(s.p, 0.5, QColor(40, 0, 4));
    return s.finish();
}

}  // namespace assets
