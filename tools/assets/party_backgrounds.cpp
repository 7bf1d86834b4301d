/*
 * Paints finished kWidth by kHeight celebration backgrounds, one function per design. Each one
 * opens a Scene, draws layers back to front through s.p, returns s.finish(), and uses layers such
 * as a base gradient, faint damask, light and particles, a frame, motifs and lettering. Random
 * helpers share s.rng, so the output depends on call order: adding or moving a random call changes
 * every later value while earlier layers stay the same.
 */
#include "assets/background_designs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "assets/background_scene.h"

// Designs for a celebration: a dinner, a wedding, gold and splendour, a party.
namespace assets::backgrounds {

namespace {

// Confetti colours for happyHoliday; confetti needs this list to be non-empty.
const QList<QColor> kFestiveConfetti{QColor(250, 200, 60), QColor(235, 50, 60),  QColor(255, 240, 200),
                                     QColor(80, 180, 230), QColor(120, 200, 90), QColor(240, 120, 180)};

}  // namespace

QImage dinner() {
    Scene s(107);
    // The farthest corners lie about 1165 px from the centre, inside the 1200 radius, so the
    // darkest stop is barely reached.
    radialFill(s.p, kAll, QPointF(960, 420), 1200,
               {{0.0, QColor(92, 16, 34)}, {0.55, QColor(46, 6, 18)}, {1.0, QColor(14, 2, 6)}});
    damask(s.p, kAll, 120, QColor(230, 180, 100, 14));
    BokehStyle b;
    b.count = 110;
    // Bokeh appears only from above the top edge down to y 380, with discs larger and fainter than
    // the defaults.
    b.area = QRectF(0, -40, kWidth, 420);
    b.colors = {QColor(255, 210, 140), QColor(255, 180, 90), QColor(255, 240, 210)};
    b.maxRadius = 70;
    b.maxAlpha = 80;
    bokeh(s.p, s.rng, b);
    // The centre is 60 px above the canvas, so only the lower part of the glow shows.
    glow(s.p, QPointF(960, -60), 700, QColor(255, 210, 150, 70));
    ornamentFrame(s.p, QRectF(40, 40, kWidth - 80, kHeight - 80), QColor(222, 180, 100, 200), 110, false);
    // Two toasts, bottom left and right.
    for (qreal x : {250.0, 1670.0}) {
        // Two glasses 120 px apart with opposite tilts, a sparkle above them, and six small ones
        // in a 180 by 120 box.
        champagneGlass(s.p, QPointF(x - 60, 1010), 360, 9, s.rng);
        champagneGlass(s.p, QPointF(x + 60, 1010), 360, -9, s.rng);
        sparkle(s.p, QPointF(x, 650), 34, QColor(255, 244, 210, 240));
        sparkles(s.p, s.rng, 6, QRectF(x - 90, 580, 180, 120), QColor(255, 230, 170, 200), 4, 10);
    }
    Lettering t;
    t.family = kSerifCjkFont;
    t.pixelSize = 46;
    t.weight = QFont::DemiBold;
    t.letterSpacing = 180;
    t.fill = goldGradient(0, 1);
    t.shadow = QColor(0, 0, 0, 150);
    // letterSpacing 180 means 180% of the advance; the returned box places the side rules.
    const QRectF box = letter(s.p, t, zh("招待晚宴"), QPointF(960, 988));
    s.p.setPen(QPen(QColor(222, 180, 100, 200), 1.5));
    // The rules span from 200 to 30 px outside the title at its vertical centre and end at the
    // diamonds.
    s.p.drawLine(QPointF(box.left() - 200, box.center().y()), QPointF(box.left() - 30, box.center().y()));
    s.p.drawLine(QPointF(box.right() + 30, box.center().y()), QPointF(box.right() + 200, box.center().y()));
    s.p.setBrush(QColor(222, 180, 100));
    s.p.setPen(Qt::NoPen);
    for (qreal x : {box.left() - 30, box.right() + 30}) {
        s.p.save();
        s.p.translate(x, box.center().y());
        s.p.rotate(45);
        // An 8 px square turned 45 degrees makes a diamond about 11 px across.
        s.p.drawRect(QRectF(-4, -4, 8, 8));
        s.p.restore();
    }
    vignette(s.p, 0.5);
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
        // Six parallelograms 420 px apart with ±80 jitter, each 180 px wide and slanting 700 px
        // right by the bottom; each one draws an offset, then a peak alpha.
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
    // cornerSize 120 gives 21.6 px notches and keeps 120 px clear at each end of the fret strips.
    ornamentFrame(s.p, QRectF(34, 34, kWidth - 68, kHeight - 68), QColor(120, 72, 10, 200), 120, true);
    vignette(s.p, 0.45, QColor(70, 40, 0));
    return s.finish();
}

QImage splendid() {
    Scene s(113);
    radialFill(s.p, kAll, QPointF(960, 420), 1300,
               {{0.0, QColor(150, 40, 150)}, {0.45, QColor(80, 10, 100)}, {1.0, QColor(20, 0, 34)}});
    damask(s.p, kAll, 150, QColor(255, 210, 140, 11));
    // The origin is 80 px above the top centre; angles run clockwise from the x axis, so 25 to 155
    // degrees fans symmetrically about straight down.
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
        // The paired quadrants mirror each other about x = 960: 0 and 1 grow down from the top
        // point, while 3 and 2 grow up from y 1022.
        flourishCorner(s.p, QPointF(960, y), 90, side == 0 ? 0 : 3, QColor(240, 200, 110, 220));
        flourishCorner(s.p, QPointF(960, y), 90, side == 0 ? 1 : 2, QColor(240, 200, 110, 220));
    }
    sparklesAroundBand(s, kAll, 50, QColor(255, 245, 220, 230), 4, 16);
    vignette(s.p, 0.55, QColor(10, 0, 20));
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
    // Far petals get their own layer and a blur, so they sit out of focus behind the sharp ones.
    QImage far = transparentLayer();
    {
        // lp ends with this block, before the layer is blurred below.
        QPainter lp(&far);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 50; ++i) {
            petal(lp, QPointF(s.rng.range(0, kWidth), s.rng.range(0, kHeight)), s.rng.range(20, 40),
                  s.rng.range(0, 360), QColor(240, 130, 160, 200));
        }
    }
    paintBlurredLayer(s.p, far, 10, QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < 40; ++i) {
        // Even indices go in the left 340 px strip and odd ones in the right, leaving the centre
        // open.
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
    // The centres are 36 px apart with radius 24, so the rings overlap by 12 px, and the sparkle
    // sits near the top of the left ring.
    s.p.drawEllipse(QPointF(940, 852), 24, 24);
    s.p.drawEllipse(QPointF(976, 852), 24, 24);
    sparkle(s.p, QPointF(940, 826), 10, QColor(255, 255, 255, 240));
    Lettering t;
    t.family = kSerifLatinFont;
    t.pixelSize = 96;
    t.italic = true;
    t.fill = goldGradient(0, 1);
    t.outline = QColor(150, 100, 50, 120);
    t.outlineWidth = 1;
    t.shadow = QColor(120, 60, 70, 70);
    t.shadowOffset = QPointF(2, 4);
    letter(s.p, t, QStringLiteral("Wedding"), QPointF(960, 946));
    Lettering sub;
    sub.family = kSerifCjkFont;
    sub.pixelSize = 30;
    sub.letterSpacing = 160;
    sub.fill = QBrush(QColor(170, 90, 110));
    // Alpha 0 switches the shadow off.
    sub.shadow = QColor(0, 0, 0, 0);
    letter(s.p, sub, zh("百年好合 · 永结同心"), QPointF(960, 1018));
    return s.finish();
}

QImage happyHoliday() {
    Scene s(121);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight),
               {{0.0, QColor(8, 8, 40)}, {0.6, QColor(40, 16, 90)}, {1.0, QColor(90, 24, 110)}});
    // Stars appear only in the top 700 px; with maxSize 1.6, about 30% of them also get a sparkle.
    stars(s.p, s.rng, 400, QRectF(0, 0, kWidth, 700), 1.6);
    // Two large side bursts, two small ones near the top, and a lower pair with 48 rays, which
    // gives 16 inner sparks.
    firework(s.p, s.rng, QPointF(190, 330), 165, QColor(255, 90, 140));
    firework(s.p, s.rng, QPointF(1730, 320), 175, QColor(90, 200, 255));
    firework(s.p, s.rng, QPointF(1200, 75), 72, QColor(255, 210, 90));
    firework(s.p, s.rng, QPointF(720, 75), 70, QColor(140, 255, 150));
    firework(s.p, s.rng, QPointF(1760, 640), 110, QColor(255, 170, 60), 48);
    firework(s.p, s.rng, QPointF(150, 680), 100, QColor(200, 140, 255), 48);
    bunting(s.p, QPointF(-20, 20), QPointF(640, 40), 40,
            {QColor(236, 60, 70), QColor(250, 200, 60), QColor(70, 170, 230), QColor(110, 200, 100)});
    // Mirrors the first bunting with the same length and sag, ending 20 px past the right edge
    // with the colours reversed.
    bunting(s.p, QPointF(1280, 40), QPointF(1940, 20), 40,
            {QColor(110, 200, 100), QColor(70, 170, 230), QColor(250, 200, 60), QColor(236, 60, 70)});
    aroundBand(kAll, 160, [&](const QRectF& part, int n) { confetti(s.p, s.rng, n, part, kFestiveConfetti, 16); });
    Lettering t;
    t.family = kBrushFont;
    t.pixelSize = 140;
    t.fill = goldGradient(0, 1);
    t.outline = QColor(90, 30, 0, 200);
    t.outlineWidth = 2.4;
    t.shadow = QColor(0, 0, 0, 140);
    // Translucent pink glow around the outlined title.
    t.glowColor = QColor(255, 120, 200, 90);
    letter(s.p, t, zh("节日快乐"), QPointF(960, 950));
    return s.finish();
}

}  // namespace assets::backgrounds
