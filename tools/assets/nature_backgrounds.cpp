/*
 * Paints four outdoor background designs, each on a Scene built with its own seed, so every random
 * placement repeats from run to run. Each design layers back to front on the scene's painter. The
 * order is a gradient sky or radial fill, then light (glow, rays, bokeh), then clouds, hills or
 * leaves, then foreground detail, then lettering, and finally a vignette where one is used.
 * finish() returns the image. Where depth is wanted, far elements are painted into a transparent
 * layer, blurred, and composited before the sharp near elements. fluffySheep is a local helper
 * that draws in a 100-unit frame and scales to the size asked for.
 */
#include "assets/background_designs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "assets/background_scene.h"

// Designs out of doors: meadows, autumn leaves, foliage.
namespace assets::backgrounds {

namespace {

// Drawn in a 100-unit local frame scaled by size/100, so size 150 gives a scale of 1.5. A negative
// x scale mirrors the sheep, moving its head from +x to the left side. save/restore keeps the
// transform off the scene.
void fluffySheep(Scene& s, QPointF c, qreal size, bool facingLeft) {
    QPainter& p = s.p;
    p.save();
    p.translate(c);
    p.scale(facingLeft ? -size / 100 : size / 100, size / 100);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 60, 20, 60));
    // The ground shadow sits at y 58, exactly where the legs end (20 + 38).
    p.drawEllipse(QPointF(0, 58), 60, 10);
    p.setBrush(QColor(70, 60, 60));
    for (qreal x : {-30.0, -12.0, 14.0, 32.0}) {
        p.drawRoundedRect(QRectF(x - 5, 20, 10, 38), 4, 4);
    }
    // Wool: overlapping puffs, lit from the top left.
    for (int i = 0; i < 16; ++i) {
        // Sixteen puffs, one every 22.5 degrees, ring an ellipse 48 by 28 centred at y -4. Each
        // gradient's bright point is offset (-6, -8) to light it from the top left.
        const qreal a = qDegreesToRadians(i * 22.5);
        const QPointF at(48 * std::cos(a), 28 * std::sin(a) - 4);
        QRadialGradient g(at + QPointF(-6, -8), 26);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(0.7, QColor(240, 238, 230));
        g.setColorAt(1, QColor(205, 200, 190));
        p.setBrush(g);
        p.drawEllipse(at, 22, 22);
    }
    // The large body ellipse is drawn over the puffs and fills the gaps between them.
    QRadialGradient core(QPointF(-10, -14), 70);
    core.setColorAt(0, QColor(255, 255, 255));
    core.setColorAt(1, QColor(228, 224, 214));
    p.setBrush(core);
    p.drawEllipse(QPointF(0, -4), 52, 32);
    // Head.
    p.setBrush(QColor(80, 68, 66));
    p.drawEllipse(QPointF(62, -26), 20, 24);
    // The ear gets its own save/restore so its rotation does not affect the wool, eye and nose
    // drawn after it.
    p.save();
    p.translate(48, -40);
    p.rotate(-30);
    p.drawEllipse(QPointF(0, 0), 14, 6);
    p.restore();
    p.setBrush(QColor(250, 250, 245));
    // Five wool dots on top of the head, alternate ones dropped by 3 units.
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

}  // namespace

QImage sheepYearMeadow() {
    // Every later rng call depends on this seed and on call order. Adding, removing or reordering
    // a random draw changes everything painted after it.
    Scene s(104);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, 760),
               {{0.0, QColor(92, 160, 226)}, {0.6, QColor(170, 210, 240)}, {1.0, QColor(240, 236, 214)}});
    // A wide soft halo and then a small bright disc make the sun, and the rays fan out from the
    // same point.
    glow(s.p, QPointF(1540, 230), 420, QColor(255, 246, 200, 200));
    glow(s.p, QPointF(1540, 230), 120, QColor(255, 255, 240, 255));
    lightRays(s.p, QPointF(1540, 230), 28, 900, QColor(255, 250, 220, 30), s.rng);
    for (const QPointF& at : {QPointF(300, 190), QPointF(760, 120), QPointF(1180, 260), QPointF(1780, 420)}) {
        softCloud(s.p, s.rng, at, 360, QColor(255, 255, 255, 200));
    }
    // Three hill bands, each lower, darker and drawn over the last. Different phases keep their
    // ridges from lining up.
    hills(s.p, 780, 50, 0.3, QColor(150, 200, 120), QColor(100, 160, 90));
    hills(s.p, 870, 45, 2.1, QColor(110, 180, 80), QColor(60, 130, 60));
    hills(s.p, 980, 30, 4.0, QColor(80, 150, 60), QColor(40, 100, 40));
    // Wild flowers in the foreground.
    const QList<QColor> flowers{QColor(255, 240, 120), QColor(255, 255, 255), QColor(250, 150, 180),
                                QColor(230, 90, 80)};
    // Flowers fall in y 960..1075. Each has five petals at 72-degree steps, offset r from the
    // centre with radius 0.7r, and a yellow centre of radius 0.5r.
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
    // The sheep are drawn after the flowers so they stand in front of them. The third sheep faces
    // left from the right side.
    fluffySheep(s, QPointF(200, 880), 150, false);
    fluffySheep(s, QPointF(430, 940), 110, false);
    fluffySheep(s, QPointF(1720, 900), 150, true);
    Lettering t;
    t.family = kBrushFont;
    t.pixelSize = 110;
    t.fill = QBrush(QColor(206, 20, 30));
    t.outline = QColor(255, 250, 235);
    t.outlineWidth = 5;
    t.shadow = QColor(0, 40, 0, 90);
    // The title is centred on (960, 970) in red with a cream outline. The seal shares its red
    // fill.
    letter(s.p, t, zh("羊年大吉"), QPointF(960, 970));
    sealStamp(s.p, QRectF(1212, 905, 52, 92), zh("吉祥"), QColor(206, 20, 30));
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
        // The block ends lp before far is blurred, so the layer's painting is complete when it is
        // read.
        QPainter lp(&far);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            const QPointF at(s.rng.range(0, kWidth), s.rng.range(0, kHeight));
            leaf(lp, at, s.rng.range(40, 80), s.rng.range(0, 360), autumn.at(s.rng.bounded(5)), s.rng.chance(0.6));
        }
    }
    // Radius 12 selects factor 2 in blurred, giving a box radius of 12/2/1.7, which truncates to
    // 3.
    paintBlurredLayer(s.p, far, 12, QPainter::CompositionMode_SourceOver);
    auto cluster = [&](QPointF corner, qreal spreadX, qreal spreadY, int count) {
        for (int i = 0; i < count; ++i) {
            // t = u^1.5 leans toward 0. x moves from the corner by spreadX*t and y by
            // spreadY*(1-t), each scaled by a random 0.2..1.0, so leaves hug the corner's two
            // edges. At top-left with t 0.5 and both factors 1, the leaf lands at (260, 190).
            const qreal t = std::pow(s.rng.uniform(), 1.5);
            const QPointF at(corner.x() + spreadX * t * s.rng.range(0.2, 1.0),
                             corner.y() + spreadY * (1 - t) * s.rng.range(0.2, 1.0));
            leaf(s.p, at, s.rng.range(70, 150), s.rng.range(0, 360), autumn.at(s.rng.bounded(5)), s.rng.chance(0.7));
        }
    };
    cluster(QPointF(0, 0), 520, 380, 34);
    // Negative spreads point back into the canvas from the right and bottom corners. The bottom
    // corners get fewer leaves, 20 each, over a shorter span than the top's 34.
    cluster(QPointF(kWidth, 0), -520, 380, 34);
    cluster(QPointF(0, kHeight), 380, -300, 20);
    cluster(QPointF(kWidth, kHeight), -380, -300, 20);
    Lettering t;
    t.family = kSerifLatinFont;
    t.pixelSize = 86;
    t.italic = true;
    t.fill = QBrush(QColor(255, 244, 220));
    t.shadow = QColor(60, 20, 0, 160);
    t.glowColor = QColor(255, 200, 120, 60);
    letter(s.p, t, QStringLiteral("Happy Thanksgiving"), QPointF(960, 944));
    Lettering sub;
    sub.family = kSerifCjkFont;
    sub.pixelSize = 34;
    // 140% spacing opens the subtitle out under the title. Both lines are centred at x 960.
    sub.letterSpacing = 140;
    sub.fill = QBrush(QColor(255, 214, 140));
    sub.shadow = QColor(60, 20, 0, 140);
    letter(s.p, sub, zh("感恩节 · 感谢有你"), QPointF(960, 1022));
    // The vignette comes last, so it darkens the lettering as well as the scene.
    vignette(s.p, 0.5, QColor(30, 10, 0));
    return s.finish();
}

QImage green() {
    Scene s(115);
    radialFill(s.p, kAll, QPointF(900, 460), 1250,
               {{0.0, QColor(40, 170, 110)}, {0.5, QColor(8, 96, 62)}, {1.0, QColor(0, 30, 20)}});
    // The rays start off-canvas at the top left and reach across the whole image.
    lightRays(s.p, QPointF(-100, -100), 30, 2000, QColor(220, 255, 200, 26), s.rng, 10, 80);
    QImage foliage = transparentLayer();
    {
        QPainter lp(&foliage);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 70; ++i) {
            const bool left = i % 2 == 0;
            // Even i goes to the left edge and odd i to the right. The ranges run 60 past the
            // canvas, so some leaves are cut off by the edges.
            const QPointF at(left ? s.rng.range(-60, 360) : s.rng.range(kWidth - 360, kWidth + 60),
                             s.rng.range(-60, kHeight + 60));
            leaf(lp, at, s.rng.range(90, 190), s.rng.range(0, 360), QColor(10, 70, 40, 220), false);
        }
    }
    // Radius 14 selects factor 2 in blurred, giving a box radius of 4. The translucent dark leaves
    // become soft shapes behind the sharp ones.
    paintBlurredLayer(s.p, foliage, 14, QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < 16; ++i) {
        const bool left = i % 2 == 0;
        // Sixteen sharp leaves sit in narrower bands, 230 wide, than the blurred ones at 360, so
        // they stay closer to the edges.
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
    // The distant bluish hill is drawn first, so every later layer covers it.
    hills(s.p, 640, 70, 1.0, QColor(120, 160, 190), QColor(150, 180, 190));
    // The busy foreground (trees, flowers) lies below the text band.
    hills(s.p, 870, 60, 2.6, QColor(110, 170, 100), QColor(80, 140, 80));
    // Round trees on the middle hills.
    for (int i = 0; i < 22; ++i) {
        // Trees sit at y 885..925 along the middle hill. The trunk is drawn first and the crown
        // ellipse covers its top. The crown gradient is offset up and left for light from the top
        // left.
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
    // The front hill is drawn after the trees and hides their bases.
    hills(s.p, 950, 50, 4.4, QColor(80, 150, 60), QColor(40, 100, 40));
    const QList<QColor> flowers{QColor(255, 230, 90), QColor(255, 255, 255), QColor(240, 120, 160),
                                QColor(200, 110, 220)};
    for (int i = 0; i < 300; ++i) {
        const QPointF at(s.rng.range(0, kWidth), s.rng.range(975, 1075));
        // Flowers grow with depth: the factor (y - 925)/150 is 0.33 at y 975 and 1.0 at y 1075, so
        // lower and nearer flowers are larger.
        const qreal r = s.rng.range(3, 8) * (at.y() - 925) / 150;
        // No pen is set here. It is still Qt::NoPen from the tree loop, because hills() restores
        // the painter. Moving that loop would outline every petal with whatever pen is current.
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
        // Seven birds cluster around (560, 80). Each is a stroked two-arc "v" with no fill, set by
        // the pen and brush above.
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

}  // namespace assets::backgrounds
