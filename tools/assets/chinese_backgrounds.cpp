/*
 * Paints the red and gold background designs. Each design builds a Scene with its own fixed seed,
 * then layers back to front: a base fill, a faint pattern, a central glow, motifs at the edges,
 * sparkles placed around the text band, and usually a vignette last; finish() ends the painter and
 * hands back the image. Side motifs stay near the left and right edges, fireworks near the top and
 * lettering near the bottom, which keeps the band from x 360 to 1560 and y 150 to 880 calm. The
 * only local helper, medallion, is used by sheepYearPaperCut.
 */
#include "assets/background_designs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "assets/background_scene.h"

// Chinese festive designs: red and gold, lanterns, clouds, paper cuts and lucky symbols.
namespace assets::backgrounds {

namespace {

// Layers a glow, the shadow of a scalloped gold rim, the rim, a red disc, a dashed ring and a
// paper-cut sheep. With r = 160 at x = 200 the rim spans x 40 to 360, ending at the band's left
// edge.
void medallion(Scene& s, QPointF c, qreal r, bool facingLeft) {
    glow(s.p, c, r * 1.6, QColor(255, 170, 80, 60));
    // Scalloped paper-cut rim.
    QPainterPath rim;
    // Winding fill, so the overlapping rim circles merge into one filled shape instead of leaving
    // holes where they overlap.
    rim.setFillRule(Qt::WindingFill);
    rim.addEllipse(c, r, r);
    // Twenty-four small circles, 15 degrees apart on the rim, each 11 percent of r, make the
    // scallops.
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(i * 15.0);
        rim.addEllipse(QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)), r * 0.11, r * 0.11);
    }
    // simplified() merges the overlapping circles into a single outline, so the translated shadow
    // and the gold fill share one edge.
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
    // The red disc (0.9 r) is smaller than the base circle (r), so a gold band of 0.1 r plus the
    // scallops stays visible.
    s.p.drawEllipse(c, r * 0.9, r * 0.9);
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(QColor(250, 210, 120, 200), 2.0, Qt::DashLine));
    s.p.drawEllipse(c, r * 0.82, r * 0.82);
    // The sheep is 1.05 r across, shifted slightly below the centre; facingLeft mirrors it so the
    // two medallions face each other.
    paperCutSheep(s.p, c + QPointF(0, r * 0.05), r * 1.05, QColor(250, 212, 118), facingLeft);
}

}  // namespace

QImage springFestival() {
    Scene s(101);
    redBase(s);
    latticePattern(s.p, kAll, 90, QColor(255, 200, 120, 16));
    glow(s.p, QPointF(960, 520), 760, QColor(255, 120, 60, 60));
    firework(s.p, s.rng, QPointF(200, 480), 150, QColor(255, 214, 110));
    firework(s.p, s.rng, QPointF(1720, 470), 160, QColor(255, 236, 180));
    // Small fireworks sit at y 72, above the band's top at 150, so they stay out of the text area.
    firework(s.p, s.rng, QPointF(1150, 72), 72, QColor(255, 200, 120), 44);
    firework(s.p, s.rng, QPointF(770, 72), 62, QColor(255, 246, 210), 40);
    // Outer lanterns hang on 70-unit strings and inner ones on 20-unit strings, so neighbours hang
    // at different heights.
    lantern(s.p, QPointF(140, 0), 70, 160, QColor(218, 28, 28), zh("福"));
    lantern(s.p, QPointF(340, 0), 20, 112, QColor(226, 40, 30), zh("春"));
    lantern(s.p, QPointF(1780, 0), 70, 160, QColor(218, 28, 28), zh("福"));
    lantern(s.p, QPointF(1580, 0), 20, 112, QColor(226, 40, 30), zh("喜"));
    // Branches start just off the bottom corners and grow inward: -38 degrees on the left, 218 on
    // the right.
    plumBranch(s.p, s.rng, QPointF(-10, 1000), -38, 420, QColor(62, 24, 18), QColor(255, 204, 214));
    plumBranch(s.p, s.rng, QPointF(1930, 1010), 218, 400, QColor(62, 24, 18), QColor(255, 220, 228));
    cloudBand(s.p, s.rng, 1050, 86, QColor(236, 70, 50, 170), QColor(250, 208, 120, 230));
    // Sparkles are limited to y below 900 and kept out of the band by sparklesAroundBand.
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
    // The frame is inset 28 units on every side, so it lies fully on the canvas.
    ornamentFrame(s.p, QRectF(28, 28, kWidth - 56, kHeight - 56), QColor(246, 204, 110, 230), 120, true);
    Lettering t = goldBrushText(128);
    // The lettering is centred at y 958, below the band's bottom edge at 880.
    letter(s.p, t, zh("谨贺新年"), QPointF(960, 958));
    // The sparkle area is inset 80 units, inside the frame drawn above.
    sparklesAroundBand(s, QRectF(80, 80, kWidth - 160, kHeight - 160), 20, QColor(255, 240, 190, 220), 5, 15);
    vignette(s.p, 0.45, QColor(40, 0, 4));
    return s.finish();
}

QImage sheepYearPaperCut() {
    Scene s(103);
    redBase(s, QPointF(960, 540));
    latticePattern(s.p, kAll, 70, QColor(255, 210, 140, 14));
    glow(s.p, QPointF(960, 540), 700, QColor(255, 140, 70, 50));
    // The fret borders are 26 units tall, one 14 units below the top edge and one 40 units above
    // the bottom edge.
    fretPattern(s.p, QRectF(0, 14, kWidth, 26), 5, QColor(250, 208, 120, 160));
    fretPattern(s.p, QRectF(0, kHeight - 40, kWidth, 26), 5, QColor(250, 208, 120, 160));
    auspiciousCloud(s.p, QPointF(110, 250), 0.9, QColor(200, 24, 28), QColor(250, 212, 120));
    auspiciousCloud(s.p, QPointF(1810, 250), 0.9, QColor(200, 24, 28), QColor(250, 212, 120), true);
    auspiciousCloud(s.p, QPointF(470, 940), 0.8, QColor(200, 24, 28), QColor(250, 212, 120), true);
    auspiciousCloud(s.p, QPointF(1450, 940), 0.8, QColor(200, 24, 28), QColor(250, 212, 120));
    // The true/false flags mirror the right medallion, so both sheep face the middle.
    medallion(s, QPointF(200, 530), 160, false);
    medallion(s, QPointF(1720, 530), 160, true);
    Lettering t = goldBrushText(120);
    letter(s.p, t, zh("羊年大吉"), QPointF(960, 960));
    sparklesAroundBand(s, QRectF(0, 60, kWidth, 900), 26, QColor(255, 232, 170, 210), 4, 14);
    vignette(s.p, 0.5, QColor(40, 0, 4));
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
    // The flag false keeps both diamonds upright.
    fuDiamond(s.p, QPointF(200, 540), 230, zh("福"), false);
    fuDiamond(s.p, QPointF(1720, 540), 230, zh("福"), false);
    cloudBand(s.p, s.rng, 1056, 80, QColor(236, 70, 50, 170), QColor(250, 208, 120, 230));
    // Nine coins per side, starting 90 units in from each edge and stepping 38 units inward, so
    // each row spans about 90 to 394 units from its edge before random jitter.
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
        // A separate painter on its own layer; its scope ends before the layer is blurred and
        // composited, so the layer is no longer being painted when it is read.
        QPainter lp(&folds);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 9; ++i) {
            QPainterPath fold;
            // Nine folds start at x -300, 0, …, 2100, so the bands overrun both edges of the
            // canvas.
            const qreal x = -300 + i * 300;
            fold.moveTo(x, -50);
            fold.cubicTo(x + 400, 300, x - 200, 700, x + 300, kHeight + 50);
            // Even folds are light and odd folds dark; each takes a random width between 60 and
            // 140.
            const bool light = i % 2 == 0;
            lp.strokePath(fold, QPen(light ? QColor(255, 120, 110, 50) : QColor(60, 0, 0, 60), s.rng.range(60, 140)));
        }
    }
    // Blurring with radius 60 turns the hard strokes into soft light and shade before they are
    // painted on the base.
    paintBlurredLayer(s.p, folds, 60, QPainter::CompositionMode_SourceOver);
    latticePattern(s.p, kAll, 100, QColor(255, 210, 140, 14));
    glow(s.p, QPointF(960, 500), 800, QColor(255, 110, 80, 60));
    // A wide, flat glow centred on the bottom edge lights the lower part of the picture.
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
            // Coins are drawn before the ingots, so the ingots sit on top; the third ingot, at y
            // 880, is drawn last and covers the other two.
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
    // The whole canvas is offered, but the band itself is still kept free of sparkles.
    sparklesAroundBand(s, kAll, 40, QColor(255, 236, 170, 220), 4, 16);
    vignette(s.p, 0.5, QColor(40, 0, 4));
    return s.finish();
}

QImage happyNewYear() {
    Scene s(122);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight),
               {{0.0, QColor(36, 0, 12)}, {0.5, QColor(122, 8, 26)}, {1.0, QColor(176, 22, 32)}});
    // Stars fill only the top 500 units, the dark part of the gradient.
    stars(s.p, s.rng, 200, QRectF(0, 0, kWidth, 500), 1.4);
    firework(s.p, s.rng, QPointF(200, 500), 150, QColor(255, 214, 110), 90);
    firework(s.p, s.rng, QPointF(1720, 490), 160, QColor(255, 230, 160), 90);
    firework(s.p, s.rng, QPointF(1180, 74), 72, QColor(255, 170, 130), 48);
    firework(s.p, s.rng, QPointF(740, 74), 72, QColor(255, 246, 210), 48);
    firework(s.p, s.rng, QPointF(150, 780), 90, QColor(255, 200, 110), 48);
    firework(s.p, s.rng, QPointF(1780, 780), 95, QColor(255, 200, 110), 48);
    for (int i = 0; i < 3; ++i) {
        // Three lanterns per side, x 60, 170 and 280 in from each edge, on strings of 30, 120 and
        // 210 units, so they form a descending row.
        lantern(s.p, QPointF(60 + i * 110, 0), 30 + i * 90, 70, QColor(226, 34, 30));
        lantern(s.p, QPointF(kWidth - 60 - i * 110, 0), 30 + i * 90, 70, QColor(226, 34, 30));
    }
    const QList<QColor> gold{QColor(250, 210, 90), QColor(255, 236, 170), QColor(230, 170, 60)};
    // 120 confetti pieces shared among the parts around the band in proportion to their area.
    aroundBand(kAll, 120, [&](const QRectF& part, int n) { confetti(s.p, s.rng, n, part, gold, 13); });
    BokehStyle b;
    b.count = 60;
    b.colors = kWarmBokeh;
    b.maxAlpha = 50;
    bokeh(s.p, s.rng, b);
    Lettering t;
    t.family = kSerifCjkFont;
    t.pixelSize = 126;
    t.weight = QFont::Black;
    // This title uses a letter-spaced serif face instead of the shared brush style.
    t.letterSpacing = 112;
    t.fill = goldGradient(0, 1);
    t.outline = QColor(90, 20, 0, 200);
    t.outlineWidth = 2.2;
    t.shadow = QColor(40, 0, 0, 160);
    t.glowColor = QColor(255, 180, 80, 80);
    letter(s.p, t, zh("新年快乐"), QPointF(960, 930));
    Lettering sub;
    sub.family = kSansLatinFont;
    sub.pixelSize = 30;
    sub.letterSpacing = 190;
    sub.fill = QBrush(QColor(255, 226, 160));
    sub.shadow = QColor(0, 0, 0, 120);
    // The Latin subtitle sits at y 1028, under the title at 930.
    letter(s.p, sub, QStringLiteral("HAPPY NEW YEAR"), QPointF(960, 1028));
    return s.finish();
}

// Not in the catalog list; backgrounds.cpp reaches it through paintDefaultBackground.
QImage defaultDesign() {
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
    // The lanterns hang from y 40, below the fret border that runs from y 16 to 44.
    lantern(s.p, QPointF(150, 40), 40, 150, QColor(220, 28, 28), zh("吉"));
    lantern(s.p, QPointF(1770, 40), 40, 150, QColor(220, 28, 28), zh("祥"));
    cloudBand(s.p, s.rng, 1040, 96, QColor(230, 60, 44, 180), QColor(250, 208, 120, 230));
    sparklesAroundBand(s, QRectF(0, 60, kWidth, 860), 30, QColor(255, 236, 170, 220), 4, 15);
    vignette(s.p, 0.5, QColor(40, 0, 4));
    return s.finish();
}

}  // namespace assets::backgrounds
