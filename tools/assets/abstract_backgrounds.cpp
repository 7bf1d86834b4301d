/*
 * Paints the full-size background images brand, planet, abstractWaves, blue, deep and modern, each
 * on a Scene built with its own fixed number and returned by finish. Each design lays down a
 * gradient base and then adds effects from the shared scene helpers. A pattern used throughout
 * draws shapes on a transparent layer with a painter of its own, then composites that layer
 * blurred in screen mode and often a second time sharp, which gives a glow around a crisp line.
 * Random positions and sizes come from s.rng in call order, so adding, removing or reordering any
 * random draw changes every value after it. Several designs keep their shapes above and below a
 * middle band.
 */
#include "assets/background_designs.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "assets/background_scene.h"

// Designs of light and space: the brand, a planet, waves, beams, neon facets.
namespace assets::backgrounds {

QImage brand() {
    Scene s(105);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(kWidth, kHeight),
               {{0.0, QColor(10, 8, 38)}, {0.55, QColor(36, 16, 82)}, {1.0, QColor(14, 6, 40)}});
    glow(s.p, QPointF(960, 80), 900, QColor(130, 90, 255, 110));
    // Rays fan down from a point above the top edge, centred horizontally on the glow beneath.
    lightRays(s.p, QPointF(960, -140), 40, 1500, QColor(190, 170, 255, 22), s.rng, 20, 160);
    // Flowing light ribbons along the bottom.
    QImage layer = transparentLayer();
    {
        // The layer painter lives in its own scope so that it ends before the layer is composited.
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 7; ++i) {
            QPainterPath wave;
            // Each of the seven ribbons starts 16 px lower, from y0 900 for i=0 to 996 for i=6.
            // The control points shift by i*10 in opposite directions, so the ribbons fan apart in
            // the middle.
            const qreal y0 = 900 + i * 16;
            wave.moveTo(-50, y0 + 60);
            wave.cubicTo(500, y0 - 70 + i * 10, 1200, y0 + 120 - i * 10, 1980, y0 - 40);
            // i/6 runs from 0 to 1 across the seven ribbons, taking the colour from cyan to pink.
            const QColor c = mix(QColor(90, 200, 255), QColor(230, 110, 255), i / 6.0);
            lp.strokePath(wave, QPen(withAlpha(c, 200), 6));
        }
    }
    // The blurred copy gives the halo, and the sharp copy drawn over it in the same mode keeps the
    // ribbons crisp.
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
    // Stars are limited to the top 760 px so that they stay off the ribbons.
    stars(s.p, s.rng, 260, QRectF(0, 0, kWidth, 760), 1.8);
    // Wordmark, inside what a 4:3 screen shows.
    sparkle(s.p, QPointF(1352, 1004), 22, QColor(255, 240, 200, 240));
    Lettering t;
    t.family = kSansLatinFont;
    t.pixelSize = 44;
    t.weight = QFont::Light;
    t.letterSpacing = 118;
    t.fill = QBrush(QColor(240, 236, 255, 220));
    // A fully transparent colour, so the lettering shows no visible shadow.
    t.shadow = QColor(0, 0, 0, 0);
    letter(s.p, t, QStringLiteral("LUMORA"), QPointF(1480, 1004));
    return s.finish();
}

namespace {

// Gas along a diagonal band, like a galaxy's arm, softened on a layer of its own.
void nebula(Scene& s) {
    QImage nebula = transparentLayer();
    {
        QPainter lp(&nebula);
        lp.setRenderHint(QPainter::Antialiasing);
        const QList<QColor> gas{QColor(180, 40, 160, 120), QColor(40, 120, 220, 120), QColor(110, 60, 220, 110),
                                QColor(30, 180, 200, 90)};
        for (int i = 0; i < 26; ++i) {
            // t puts each glow on the line from (0, 900) to (kWidth, 80), and the ±160 jitter
            // widens it into a band; t=0.5 gives about (kWidth/2, 490).
            const qreal t = s.rng.uniform();
            const QPointF at(t * kWidth + s.rng.range(-160, 160), 900 - t * 820 + s.rng.range(-160, 160));
            // bounded(4) must match the four entries of gas.
            glow(lp, at, s.rng.range(160, 360), gas.at(s.rng.bounded(4)));
        }
    }
    paintBlurredLayer(s.p, nebula, 40, QPainter::CompositionMode_Screen);
}

// A planet with rings, lit from the upper left: the back of the rings, the disc with bands of cloud, the front.
void ringedPlanet(Scene& s, QPointF c, qreal r) {
    // In a frame rotated by -16° about the centre, the clip keeps only the lower half of the
    // ellipses (front) or only the upper half (back). The back half is drawn before the disc and
    // the front half after it, so the rings pass behind the planet and then in front of it.
    auto ring = [&](bool front) {
        s.p.save();
        s.p.translate(c);
        s.p.rotate(-16);
        QPainterPath clip;
        clip.addRect(front ? QRectF(-2000, 0, 4000, 2000) : QRectF(-2000, -2000, 4000, 2000));
        s.p.setClipPath(clip);
        for (int i = 0; i < 18; ++i) {
            // Eighteen rings grow from 1.35r to 1.945r and are squashed to 0.22 of their width in
            // height.
            const qreal rr = r * (1.35 + i * 0.035);
            // Alpha cycles 40, 65, 90, and rings 9 to 11 get 40 more to form a brighter band; for
            // i=10 that is 40+25+40=105.
            const int alpha = 40 + (i % 3) * 25 + (i > 8 && i < 12 ? 40 : 0);
            s.p.setPen(QPen(QColor(220, 200, 170, alpha), 7));
            s.p.setBrush(Qt::NoBrush);
            s.p.drawEllipse(QPointF(0, 0), rr, rr * 0.22);
        }
        s.p.restore();
    };
    glow(s.p, c, r * 1.35, QColor(80, 160, 255, 110));
    ring(false);
    // The gradient's centre sits 0.45r left of and 0.5r above the disc centre, so the bright side
    // is at the upper left and the far side fades to near black.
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
    // Nine bands step down by 0.22r from the top, which covers about 1.98r, almost the full
    // diameter. They are 2.4r wide and rely on the disc clip for their round ends.
    for (int i = 0; i < 9; ++i) {
        const qreal y = c.y() - r + i * r * 0.22 + s.rng.range(-10, 10);
        s.p.setBrush(QColor(200, 230, 255, 18 + (i % 2) * 12));
        s.p.drawEllipse(QRectF(c.x() - r * 1.2, y, r * 2.4, r * s.rng.range(0.05, 0.1)));
    }
    s.p.restore();
    s.p.setBrush(Qt::NoBrush);
    s.p.setPen(QPen(QColor(150, 210, 255, 140), 5));
    // Angles are in sixteenths of a degree, so the rim highlight runs from 95° to 190°, the
    // upper-left quarter that faces the light.
    s.p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 95 * 16, 95 * 16);
    ring(true);
}

void moonAndShootingStar(Scene& s) {
    // The gradient's centre is 20 px up and left of the disc centre, which gives the moon a lit
    // side.
    QRadialGradient moon(QPointF(250, 180), 80);
    moon.setColorAt(0, QColor(240, 236, 228));
    moon.setColorAt(0.8, QColor(150, 146, 140));
    moon.setColorAt(1, QColor(60, 60, 70));
    s.p.setPen(Qt::NoPen);
    s.p.setBrush(moon);
    s.p.drawEllipse(QPointF(270, 200), 62, 62);
    glow(s.p, QPointF(270, 200), 140, QColor(200, 220, 255, 40));
    // The trail fades from transparent at its tail to bright at its head, and the sparkle marks
    // the head.
    QLinearGradient trail(QPointF(700, 130), QPointF(940, 50));
    trail.setColorAt(0, QColor(255, 255, 255, 0));
    trail.setColorAt(1, QColor(255, 255, 255, 220));
    s.p.setPen(QPen(QBrush(trail), 2.4, Qt::SolidLine, Qt::RoundCap));
    s.p.drawLine(QPointF(700, 130), QPointF(940, 50));
    sparkle(s.p, QPointF(940, 50), 12, QColor(255, 255, 255, 230));
}

}  // namespace

QImage planet() {
    Scene s(108);
    linearFill(s.p, kAll, QPointF(0, 0), QPointF(0, kHeight), {{0.0, QColor(2, 4, 16)}, {1.0, QColor(8, 12, 36)}});
    nebula(s);
    // Faint small stars behind the text band, the bright ones around it.
    stars(s.p, s.rng, 400, kAll, 1.2);
    aroundBand(kAll, 700, [&](const QRectF& part, int n) { stars(s.p, s.rng, n, part, 2.2); });
    ringedPlanet(s, QPointF(1730, 1080), 410);
    moonAndShootingStar(s);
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
            // The band is a closed shape. The upper edge is sampled every 20 px from left to
            // right, and the lower edge comes back from right to left thick pixels lower. The
            // lower edge has slightly different wavelengths and phases, so the band's thickness
            // varies along its length.
            for (int x = -20; x <= kWidth + 20; x += 20) {
                band.lineTo(x, base + amp * std::sin(x / 380.0 + phase) + 20 * std::sin(x / 150.0 + phase * 2));
            }
            for (int x = kWidth + 20; x >= -20; x -= 20) {
                band.lineTo(x,
                            base + thick + amp * std::sin(x / 400.0 + phase + 0.5) + 20 * std::sin(x / 170.0 + phase));
            }
            band.closeSubpath();
            const QColor c = palette.at(i % palette.size());
            // The fill runs across the width from transparent, through the band's colour, to the
            // palette colour two places on, and fades out at the right; for i=3 that pairs
            // palette[3] with palette[0].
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
    // The sharp copy goes on at 70% opacity, softer than in the other designs.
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
            // Low curves first bend up and then down, high ones the other way, so both groups arch
            // away from the middle.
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
    // Each beam runs from a point above the top edge to a floor point. beamColors is indexed in
    // parallel, so both lists must keep the same length and order.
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
        // Each pool sits 40 px above its beam's floor point and reuses the beam's colour with
        // alpha raised to 110.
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
            // Border points are not jittered, so the mesh covers the edges with no gaps. The grid
            // has 18 by 11 points, and only interior points move by up to 36 px.
            const qreal jitter = (r == 0 || r == rows || c == 0 || c == cols) ? 0 : 36;
            points.append(QPointF(c * kWidth / static_cast<qreal>(cols) + s.rng.range(-jitter, jitter),
                                  r * kHeight / static_cast<qreal>(rows) + s.rng.range(-jitter, jitter)));
        }
    }
    // Points are stored row by row, cols+1 to a row.
    auto at = [&](int r, int c) { return points.at(r * (cols + 1) + c); };
    const QColor teal(0, 190, 200);
    const QColor magenta(220, 40, 150);
    s.p.setPen(Qt::NoPen);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Each grid cell is split along its diagonal from top right to bottom left into two
            // triangles.
            for (int half = 0; half < 2; ++half) {
                QPolygonF tri;
                if (half == 0) {
                    tri << at(r, c) << at(r, c + 1) << at(r + 1, c);
                } else {
                    tri << at(r, c + 1) << at(r + 1, c + 1) << at(r + 1, c);
                }
                const QPointF centre = (tri.at(0) + tri.at(1) + tri.at(2)) / 3;
                const qreal dx = std::abs(centre.x() - kWidth / 2.0) / (kWidth / 2.0);
                // dx is 0 at the horizontal centre and 1 at either edge. Strength stays 0 up to dx
                // 0.6 and then rises linearly to 1, so a triangle at dx 0.8 gets strength 0.5 and
                // alpha 100.
                const qreal strength = std::clamp((dx - 0.6) / 0.4, 0.0, 1.0);
                if (strength <= 0) {
                    // Skipped triangles draw no random shade, so the jittered geometry also
                    // decides how many random values this loop uses.
                    continue;
                }
                // The hue goes from teal at the top to magenta at the bottom, and the random shade
                // pulls each facet towards a dark base.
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
        // Dots run only from x 560 to 1320, every 40 px.
        for (int x = 560; x < 1360; x += 40) {
            s.p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        }
    }
    glow(s.p, QPointF(960, 540), 640, QColor(120, 80, 255, 40));
    return s.finish();
}

}  // namespace assets::backgrounds
