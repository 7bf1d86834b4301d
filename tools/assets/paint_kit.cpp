#include "assets/paint_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Randomness and colours

QImage newCanvas() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

QImage transparentLayer() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(std::clamp(alpha, 0, 255));
    return color;
}

namespace {

template <typename Gradient>
void applyStops(Gradient& gradient, const QList<GradientStop>& stops) {
    for (const GradientStop& stop : stops) {
        gradient.setColorAt(stop.at, stop.color);
    }
}

QPointF polar(QPointF center, qreal radius, qreal degrees) {
    const qreal a = qDegreesToRadians(degrees);
    return {center.x() + radius * std::cos(a), center.y() + radius * std::sin(a)};
}

const QString kBrushFont = QStringLiteral("AR PL UKai CN");
const QString kSerifFont = QStringLiteral("Noto Serif CJK SC");

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Backgrounds and light

void linearFill(QPainter& p, const QRectF& area, QPointF from, QPointF to, const QList<GradientStop>& stops) {
    QLinearGradient gradient(from, to);
    applyStops(gradient, stops);
    p.fillRect(area, gradient);
}

void radialFill(QPainter& p, const QRectF& area, QPointF center, qreal radius, const QList<GradientStop>& stops) {
    QRadialGradient gradient(center, radius);
    applyStops(gradient, stops);
    p.fillRect(area, gradient);
}

void glow(QPainter& p, QPointF center, qreal radius, const QColor& color, qreal strength) {
    QRadialGradient gradient(center, radius);
    const int a = std::clamp(static_cast<int>(color.alpha() * strength), 0, 255);
    gradient.setColorAt(0.0, withAlpha(color, a));
    gradient.setColorAt(0.25, withAlpha(color, a * 6 / 10));
    gradient.setColorAt(0.55, withAlpha(color, a * 2 / 10));
    gradient.setColorAt(1.0, withAlpha(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(center, radius, radius);
}

void ellipticGlow(QPainter& p, QPointF center, qreal rx, qreal ry, const QColor& color) {
    p.save();
    p.translate(center);
    p.scale(1.0, ry / rx);
    glow(p, QPointF(0, 0), rx, color);
    p.restore();
}

void vignette(QPainter& p, qreal strength, const QColor& edge) {
    QRadialGradient gradient(QPointF(kWidth / 2.0, kHeight / 2.0), kWidth * 0.62);
    gradient.setColorAt(0.0, withAlpha(edge, 0));
    gradient.setColorAt(0.55, withAlpha(edge, 0));
    gradient.setColorAt(0.85, withAlpha(edge, static_cast<int>(120 * strength)));
    gradient.setColorAt(1.0, withAlpha(edge, static_cast<int>(220 * strength)));
    p.save();
    p.translate(kWidth / 2.0, kHeight / 2.0);
    p.scale(1.0, 1.25);
    p.translate(-kWidth / 2.0, -kHeight / 2.0);
    p.fillRect(QRectF(-200, -400, kWidth + 400, kHeight + 800), gradient);
    p.restore();
}

void lightRays(QPainter& p, QPointF origin, int count, qreal length, const QColor& color, Rng& rng, qreal spreadFrom,
               qreal spreadTo) {
    // Drawn sharp on a layer, then softened: real light through haze has no hard edges.
    QImage layer = transparentLayer();
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setPen(Qt::NoPen);
    QRadialGradient fade(origin, length);
    fade.setColorAt(0.0, color);
    fade.setColorAt(0.4, withAlpha(color, color.alpha() / 2));
    fade.setColorAt(1.0, withAlpha(color, 0));
    lp.setBrush(fade);
    for (int i = 0; i < count; ++i) {
        const qreal angle = spreadFrom + (spreadTo - spreadFrom) * (i + rng.range(0.1, 0.9)) / count;
        const qreal width = rng.range(0.6, 2.6);
        QPainterPath ray;
        ray.moveTo(origin);
        ray.lineTo(polar(origin, length, angle - width));
        ray.lineTo(polar(origin, length, angle + width));
        ray.closeSubpath();
        lp.drawPath(ray);
    }
    lp.end();
    paintBlurredLayer(p, layer, 8, QPainter::CompositionMode_SourceOver);
}

void stageBeam(QPainter& p, QPointF origin, QPointF target, qreal width, const QColor& color) {
    p.save();
    const QLineF axis(origin, target);
    QLinearGradient fade(origin, target);
    fade.setColorAt(0.0, color);
    fade.setColorAt(0.7, withAlpha(color, color.alpha() / 4));
    fade.setColorAt(1.0, withAlpha(color, 0));
    QLineF normal = axis.normalVector().unitVector();
    const QPointF n(normal.dx(), normal.dy());
    QPainterPath beam;
    beam.moveTo(origin - n * width * 0.04);
    beam.lineTo(target - n * width / 2);
    beam.lineTo(target + n * width / 2);
    beam.lineTo(origin + n * width * 0.04);
    beam.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawPath(beam);
    glow(p, origin, width * 0.25, withAlpha(color, std::min(255, color.alpha() * 3)));
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Particles

void bokeh(QPainter& p, Rng& rng, const BokehStyle& style) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    for (int i = 0; i < style.count; ++i) {
        const QPointF c(rng.range(style.area.left(), style.area.right()),
                        rng.range(style.area.top(), style.area.bottom()));
        // Many small ones, a few big ones: like a real lens.
        const qreal t = std::pow(rng.uniform(), 2.2);
        const qreal r = style.minRadius + (style.maxRadius - style.minRadius) * t;
        const QColor base = style.colors.isEmpty()
                                ? QColor(255, 230, 170)
                                : style.colors.at(rng.bounded(static_cast<int>(style.colors.size())));
        const int alpha = static_cast<int>(rng.range(style.minAlpha, style.maxAlpha) * (1.0 - 0.45 * t));
        QRadialGradient g(c, r);
        g.setColorAt(0.0, withAlpha(base, alpha * 7 / 10));
        g.setColorAt(0.75, withAlpha(base, alpha * 8 / 10));
        if (style.ring) {
            g.setColorAt(0.92, withAlpha(base, alpha));
        }
        g.setColorAt(1.0, withAlpha(base, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

void sparkle(QPainter& p, QPointF center, qreal size, const QColor& color) {
    p.save();
    glow(p, center, size * 1.2, withAlpha(color, color.alpha() / 2));
    QPainterPath star;
    const qreal w = size * 0.12;
    star.moveTo(center.x(), center.y() - size);
    star.quadTo(center.x() + w, center.y() - w, center.x() + size, center.y());
    star.quadTo(center.x() + w, center.y() + w, center.x(), center.y() + size);
    star.quadTo(center.x() - w, center.y() + w, center.x() - size, center.y());
    star.quadTo(center.x() - w, center.y() - w, center.x(), center.y() - size);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(star);
    p.setBrush(QColor(255, 255, 255, color.alpha()));
    p.drawEllipse(center, size * 0.1, size * 0.1);
    p.restore();
}

void sparkles(QPainter& p, Rng& rng, int count, const QRectF& area, const QColor& color, qreal minSize, qreal maxSize) {
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        const qreal s = minSize + (maxSize - minSize) * std::pow(rng.uniform(), 2.0);
        sparkle(p, c, s, withAlpha(color, static_cast<int>(color.alpha() * rng.range(0.5, 1.0))));
    }
}

void stars(QPainter& p, Rng& rng, int count, const QRectF& area, qreal maxSize) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        const qreal s = 0.5 + maxSize * std::pow(rng.uniform(), 4.0);
        const int alpha = static_cast<int>(rng.range(80, 255));
        const QColor tint =
            rng.chance(0.2) ? QColor(255, 220, 190) : (rng.chance(0.25) ? QColor(190, 210, 255) : Qt::white);
        p.setBrush(withAlpha(tint, alpha));
        p.drawEllipse(c, s, s);
        if (s > maxSize * 0.55) {
            sparkle(p, c, s * 5, withAlpha(tint, alpha / 2));
        }
    }
    p.restore();
}

void confetti(QPainter& p, Rng& rng, int count, const QRectF& area, const QList<QColor>& colors, qreal size) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        const QColor color = colors.at(rng.bounded(static_cast<int>(colors.size())));
        const qreal s = size * rng.range(0.5, 1.3);
        p.save();
        p.translate(c);
        p.rotate(rng.range(0, 360));
        // Foreshortening: a piece turning in the air looks narrower.
        p.scale(1.0, rng.range(0.25, 1.0));
        QLinearGradient shade(QPointF(-s / 2, 0), QPointF(s / 2, 0));
        shade.setColorAt(0, color.lighter(135));
        shade.setColorAt(1, color.darker(125));
        p.setBrush(shade);
        const int kind = rng.bounded(3);
        if (kind == 0) {
            p.drawRect(QRectF(-s / 2, -s / 4, s, s / 2));
        } else if (kind == 1) {
            p.drawEllipse(QPointF(0, 0), s / 3, s / 3);
        } else {
            QPainterPath curl;
            curl.moveTo(-s, 0);
            curl.cubicTo(-s / 2, -s / 2, 0, s / 2, s, 0);
            QPen pen(shade, s / 5, Qt::SolidLine, Qt::RoundCap);
            p.strokePath(curl, pen);
        }
        p.restore();
    }
    p.restore();
}

void firework(QPainter& p, Rng& rng, QPointF center, qreal radius, const QColor& color, int rays) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    glow(p, center, radius * 1.1, withAlpha(color, 34));
    glow(p, center, radius * 0.14, withAlpha(QColor(255, 250, 230), 40));
    const QColor inner = color.lighter(150);
    auto burst = [&](qreal reach, int count, const QColor& c, qreal width, qreal tipSize) {
        for (int i = 0; i < count; ++i) {
            const qreal angle = 360.0 * i / count + rng.range(-2, 2);
            const qreal length = reach * rng.range(0.78, 1.0);
            const QPointF tip = polar(center, length, angle);
            // Sparks fall a little at the end of their flight.
            const QPointF droop(0, length * 0.08);
            const QPointF control = polar(center, length * 0.6, angle);
            QPainterPath trail;
            trail.moveTo(polar(center, reach * 0.15, angle));
            trail.quadTo(control, tip + droop);
            QLinearGradient fade(center, tip + droop);
            fade.setColorAt(0.0, withAlpha(c, 0));
            fade.setColorAt(0.55, withAlpha(c, 90));
            fade.setColorAt(1.0, withAlpha(c.lighter(130), 255));
            p.strokePath(trail, QPen(QBrush(fade), width * rng.range(0.7, 1.3), Qt::SolidLine, Qt::RoundCap));
            p.setPen(Qt::NoPen);
            glow(p, tip + droop, tipSize * rng.range(3.0, 5.0), withAlpha(c, 170));
            p.setBrush(withAlpha(QColor(255, 252, 240), 255));
            p.drawEllipse(tip + droop, tipSize, tipSize);
            // Glitter falling from each spark.
            for (int k = 1; k <= 3; ++k) {
                const QPointF dot = tip + droop + QPointF(rng.range(-3, 3), k * rng.range(7, 13));
                p.setBrush(withAlpha(c.lighter(140), 190 - k * 45));
                p.drawEllipse(dot, tipSize * 0.55, tipSize * 0.55);
            }
        }
    };
    burst(radius, rays, color, 2.4, 2.6);
    burst(radius * 0.45, std::max(12, rays / 3), inner, 1.6, 1.8);
    p.restore();
}

void streamers(QPainter& p, Rng& rng, int count, const QRectF& area, const QList<QColor>& colors) {
    p.save();
    for (int i = 0; i < count; ++i) {
        const QPointF start(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        QPainterPath ribbon;
        ribbon.moveTo(start);
        QPointF at = start;
        const qreal dir = rng.range(-1, 1);
        for (int k = 0; k < 3; ++k) {
            const QPointF next = at + QPointF(dir * rng.range(30, 70), rng.range(40, 80));
            ribbon.cubicTo(at + QPointF(60, 10), next + QPointF(-60, -10), next);
            at = next;
        }
        const QColor c = colors.at(rng.bounded(static_cast<int>(colors.size())));
        p.strokePath(ribbon, QPen(withAlpha(c, 200), rng.range(3, 6), Qt::SolidLine, Qt::RoundCap));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Chinese festive motifs

QLinearGradient goldGradient(qreal top, qreal bottom) {
    QLinearGradient g(QPointF(0, top), QPointF(0, bottom));
    g.setColorAt(0.0, QColor(255, 244, 190));
    g.setColorAt(0.35, QColor(246, 205, 98));
    g.setColorAt(0.55, QColor(196, 134, 30));
    g.setColorAt(0.75, QColor(240, 196, 90));
    g.setColorAt(1.0, QColor(255, 232, 150));
    return g;
}

void lantern(QPainter& p, QPointF hangFrom, qreal stringLength, qreal size, const QColor& body,
             const QString& character) {
    p.save();
    const qreal w = size * 1.22;
    const qreal h = size;
    const QPointF top = hangFrom + QPointF(0, stringLength);
    const QPointF c = top + QPointF(0, size * 0.09 + h / 2);

    p.setPen(QPen(QColor(120, 70, 20), std::max(1.5, size * 0.012)));
    p.drawLine(hangFrom, top);

    glow(p, c, size * 1.25, withAlpha(QColor(255, 120, 40), 90));

    // Caps.
    const QRectF topCap(c.x() - w * 0.24, top.y(), w * 0.48, size * 0.1);
    const QRectF bottomCap(c.x() - w * 0.2, c.y() + h / 2 - size * 0.02, w * 0.4, size * 0.1);
    // Body with light from inside.
    QRadialGradient lit(c + QPointF(-w * 0.08, -h * 0.08), w * 0.6);
    lit.setColorAt(0.0, body.lighter(175));
    lit.setColorAt(0.45, body.lighter(120));
    lit.setColorAt(0.85, body);
    lit.setColorAt(1.0, body.darker(170));
    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    const QRectF shell(c.x() - w / 2, c.y() - h / 2, w, h);
    p.drawEllipse(shell);
    // Ribs.
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 4; ++i) {
        const qreal rw = w * (1.0 - i * 0.2);
        p.setPen(QPen(withAlpha(body.darker(200), 90), std::max(1.0, size * 0.012)));
        p.drawEllipse(QRectF(c.x() - rw / 2, c.y() - h / 2, rw, h));
    }
    p.setPen(QPen(withAlpha(body.darker(220), 120), std::max(1.0, size * 0.012)));
    p.drawLine(QPointF(c.x(), c.y() - h / 2), QPointF(c.x(), c.y() + h / 2));
    // Highlight.
    QRadialGradient shine(c + QPointF(-w * 0.22, -h * 0.25), w * 0.25);
    shine.setColorAt(0, QColor(255, 255, 230, 110));
    shine.setColorAt(1, QColor(255, 255, 230, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(shell);

    if (!character.isEmpty()) {
        QFont f(kBrushFont);
        f.setPixelSize(static_cast<int>(h * 0.5));
        QPainterPath glyph;
        glyph.addText(0, 0, f, character);
        const QRectF b = glyph.boundingRect();
        glyph.translate(c - b.center());
        p.setBrush(goldGradient(c.y() - h * 0.25, c.y() + h * 0.25));
        p.setPen(QPen(withAlpha(QColor(110, 20, 0), 150), std::max(1.0, size * 0.01)));
        p.drawPath(glyph);
    }

    for (const QRectF& cap : {topCap, bottomCap}) {
        p.setPen(QPen(QColor(120, 70, 10), std::max(1.0, size * 0.008)));
        p.setBrush(goldGradient(cap.top(), cap.bottom()));
        p.drawRoundedRect(cap, size * 0.02, size * 0.02);
    }

    // Tassel.
    const QPointF knot(c.x(), bottomCap.bottom() + size * 0.05);
    p.setPen(QPen(QColor(230, 180, 70), std::max(1.5, size * 0.015)));
    p.drawLine(QPointF(c.x(), bottomCap.bottom()), knot);
    p.setPen(Qt::NoPen);
    p.setBrush(goldGradient(knot.y() - size * 0.04, knot.y() + size * 0.04));
    p.drawEllipse(knot, size * 0.045, size * 0.045);
    const qreal tasselTop = knot.y() + size * 0.04;
    const qreal tasselLen = size * 0.55;
    for (int i = -6; i <= 6; ++i) {
        const qreal x0 = c.x() + i * size * 0.006;
        const qreal x1 = c.x() + i * size * 0.014;
        QLinearGradient strand(QPointF(0, tasselTop), QPointF(0, tasselTop + tasselLen));
        strand.setColorAt(0, body.lighter(110));
        strand.setColorAt(1, withAlpha(body.darker(130), 120));
        p.setPen(QPen(QBrush(strand), std::max(1.0, size * 0.011)));
        p.drawLine(QPointF(x0, tasselTop), QPointF(x1, tasselTop + tasselLen * (0.92 + 0.08 * ((i + 6) % 3) / 2.0)));
    }
    p.restore();
}

void auspiciousCloud(QPainter& p, QPointF center, qreal scale, const QColor& fill, const QColor& line, bool mirrored) {
    p.save();
    p.translate(center);
    p.scale(mirrored ? -scale : scale, scale);
    // The classic 祥云 head: three lobes that end in curls, with a tail that sweeps away.
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addEllipse(QPointF(-40, 0), 34, 30);
    outline.addEllipse(QPointF(0, -22), 40, 38);
    outline.addEllipse(QPointF(44, -2), 32, 30);
    outline.addEllipse(QPointF(10, 16), 46, 22);
    outline = outline.simplified();
    QPainterPath tail;
    tail.moveTo(70, 8);
    tail.cubicTo(110, 20, 150, 6, 190, -14);
    tail.cubicTo(160, 22, 110, 40, 60, 30);
    tail.closeSubpath();
    outline = outline.united(tail);

    p.setPen(QPen(line, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(outline);

    // Curls inside the lobes.
    auto curl = [&](QPointF at, qreal r, qreal start) {
        QPainterPath spiral;
        const int steps = 40;
        for (int i = 0; i <= steps; ++i) {
            const qreal t = static_cast<qreal>(i) / steps;
            const qreal a = qDegreesToRadians(start + t * 400.0);
            const qreal rr = r * (1.0 - 0.75 * t);
            const QPointF pt(at.x() + rr * std::cos(a), at.y() + rr * std::sin(a));
            if (i == 0) {
                spiral.moveTo(pt);
            } else {
                spiral.lineTo(pt);
            }
        }
        p.strokePath(spiral, QPen(line, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    curl(QPointF(-40, 2), 22, 200);
    curl(QPointF(0, -22), 27, 160);
    curl(QPointF(44, 0), 20, 120);
    p.restore();
}

void cloudBand(QPainter& p, Rng& rng, qreal baseline, qreal height, const QColor& fill, const QColor& line) {
    const qreal scale = height / 90.0;
    qreal x = -80;
    int row = 0;
    while (x < kWidth + 120) {
        const qreal y = baseline - (row % 2) * height * 0.45 + rng.range(-6, 6) * scale;
        auspiciousCloud(p, QPointF(x, y), scale * rng.range(0.85, 1.1), fill, line, row % 3 == 1);
        x += 200 * scale * rng.range(0.75, 0.95);
        ++row;
    }
}

void plumBranch(QPainter& p, Rng& rng, QPointF root, qreal angleDegrees, qreal length, const QColor& bark,
                const QColor& blossom) {
    struct Twig {
        QPointF from;
        qreal angle;
        qreal length;
        qreal width;
        int depth;
    };
    QList<Twig> todo{{root, angleDegrees, length, length * 0.06, 0}};
    QList<QPointF> flowerSpots;
    p.save();
    while (!todo.isEmpty()) {
        const Twig t = todo.takeLast();
        // Plum branches are angular: a few straight segments with sharp turns.
        QPointF at = t.from;
        qreal a = t.angle;
        const int segments = 3;
        for (int s = 0; s < segments; ++s) {
            const QPointF next = polar(at, t.length / segments, a);
            const qreal w = t.width * (1.0 - 0.25 * s / segments);
            p.setPen(QPen(bark, std::max(1.2, w), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(at, next);
            if (t.depth < 3 && rng.chance(0.55)) {
                todo.append({next, a + rng.range(25, 50) * (rng.chance(0.5) ? 1 : -1), t.length * rng.range(0.35, 0.55),
                             w * 0.55, t.depth + 1});
            }
            if (t.depth >= 1 && rng.chance(0.3)) {
                flowerSpots.append(next + QPointF(rng.range(-6, 6), rng.range(-6, 6)));
            }
            at = next;
            a += rng.range(-22, 22);
        }
        flowerSpots.append(at);
    }
    for (const QPointF& spot : flowerSpots) {
        const qreal r = length * rng.range(0.024, 0.036);
        if (rng.chance(0.25)) {
            // A bud.
            p.setPen(Qt::NoPen);
            p.setBrush(blossom.darker(115));
            p.drawEllipse(spot, r * 0.45, r * 0.45);
            continue;
        }
        const qreal turn = rng.range(0, 72);
        for (int k = 0; k < 5; ++k) {
            const QPointF pc = polar(spot, r * 0.62, turn + k * 72);
            QRadialGradient g(pc, r * 0.6);
            g.setColorAt(0, blossom.lighter(125));
            g.setColorAt(1, blossom);
            p.setPen(QPen(withAlpha(blossom.darker(140), 120), 0.8));
            p.setBrush(g);
            p.drawEllipse(pc, r * 0.55, r * 0.55);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 214, 90));
        p.drawEllipse(spot, r * 0.22, r * 0.22);
        p.setPen(QPen(QColor(255, 220, 120), 1.0));
        for (int k = 0; k < 7; ++k) {
            p.drawLine(spot, polar(spot, r * 0.45, k * 51.4 + turn));
        }
    }
    p.restore();
}

void goldCoin(QPainter& p, QPointF center, qreal radius) {
    p.save();
    QRadialGradient g(center + QPointF(-radius * 0.3, -radius * 0.3), radius * 1.3);
    g.setColorAt(0, QColor(255, 246, 200));
    g.setColorAt(0.5, QColor(238, 190, 70));
    g.setColorAt(1, QColor(170, 110, 20));
    p.setPen(QPen(QColor(140, 85, 10), radius * 0.06));
    p.setBrush(g);
    p.drawEllipse(center, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 95, 15, 200), radius * 0.05));
    p.drawEllipse(center, radius * 0.82, radius * 0.82);
    // The square hole.
    const qreal s = radius * 0.3;
    p.setPen(QPen(QColor(130, 80, 10), radius * 0.06));
    p.setBrush(QColor(120, 20, 10, 200));
    p.drawRect(QRectF(center.x() - s, center.y() - s, 2 * s, 2 * s));
    p.restore();
}

void goldIngot(QPainter& p, QPointF center, qreal width) {
    p.save();
    const qreal h = width * 0.55;
    QPainterPath boat;
    boat.moveTo(center.x() - width / 2, center.y() - h * 0.35);
    boat.cubicTo(center.x() - width * 0.35, center.y() - h * 0.05, center.x() - width * 0.2, center.y() - h * 0.1,
                 center.x() - width * 0.22, center.y() - h * 0.05);
    boat.lineTo(center.x() + width * 0.22, center.y() - h * 0.05);
    boat.cubicTo(center.x() + width * 0.2, center.y() - h * 0.1, center.x() + width * 0.35, center.y() - h * 0.05,
                 center.x() + width / 2, center.y() - h * 0.35);
    boat.cubicTo(center.x() + width * 0.45, center.y() + h * 0.35, center.x() + width * 0.25, center.y() + h * 0.45,
                 center.x(), center.y() + h * 0.45);
    boat.cubicTo(center.x() - width * 0.25, center.y() + h * 0.45, center.x() - width * 0.45, center.y() + h * 0.35,
                 center.x() - width / 2, center.y() - h * 0.35);
    QLinearGradient g(QPointF(center.x(), center.y() - h * 0.4), QPointF(center.x(), center.y() + h * 0.45));
    g.setColorAt(0, QColor(255, 240, 170));
    g.setColorAt(0.4, QColor(240, 185, 60));
    g.setColorAt(1, QColor(160, 95, 15));
    p.setPen(QPen(QColor(130, 75, 10), width * 0.015));
    p.setBrush(g);
    p.drawPath(boat);
    // The dome in the middle.
    QRadialGradient dome(center + QPointF(-width * 0.05, -h * 0.25), width * 0.22);
    dome.setColorAt(0, QColor(255, 250, 215));
    dome.setColorAt(0.6, QColor(245, 200, 80));
    dome.setColorAt(1, QColor(190, 125, 25));
    p.setBrush(dome);
    p.drawEllipse(QPointF(center.x(), center.y() - h * 0.12), width * 0.2, h * 0.3);
    glow(p, center + QPointF(-width * 0.1, -h * 0.3), width * 0.3, QColor(255, 240, 180, 70));
    p.restore();
}

void fuDiamond(QPainter& p, QPointF center, qreal size, const QString& character, bool upsideDown) {
    p.save();
    p.translate(center);
    glow(p, QPointF(0, 0), size * 1.1, QColor(255, 170, 60, 70));
    p.rotate(45);
    const QRectF square(-size / 2, -size / 2, size, size);
    QRadialGradient paper(QPointF(0, 0), size * 0.75);
    paper.setColorAt(0, QColor(226, 30, 30));
    paper.setColorAt(1, QColor(160, 8, 14));
    p.setPen(QPen(QBrush(goldGradient(-size / 2, size / 2)), size * 0.03));
    p.setBrush(paper);
    p.drawRect(square);
    p.setPen(QPen(withAlpha(QColor(250, 210, 110), 200), size * 0.01));
    p.setBrush(Qt::NoBrush);
    p.drawRect(square.adjusted(size * 0.06, size * 0.06, -size * 0.06, -size * 0.06));
    p.rotate(upsideDown ? 135 : -45);
    QFont f(kBrushFont);
    f.setPixelSize(static_cast<int>(size * 0.78));
    QPainterPath glyph;
    glyph.addText(0, 0, f, character);
    glyph.translate(-glyph.boundingRect().center());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 10, 5, 120));
    p.drawPath(glyph.translated(size * 0.02, size * 0.025));
    p.setBrush(goldGradient(-size * 0.35, size * 0.35));
    p.setPen(QPen(QColor(120, 60, 0, 160), size * 0.006));
    p.drawPath(glyph);
    p.restore();
}

void coupletBanner(QPainter& p, const QRectF& area, const QString& text, const QColor& paper) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(area.translated(6, 10));
    QLinearGradient g(area.topLeft(), area.topRight());
    g.setColorAt(0, paper.darker(125));
    g.setColorAt(0.5, paper.lighter(112));
    g.setColorAt(1, paper.darker(125));
    p.setBrush(g);
    p.drawRect(area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(goldGradient(area.top(), area.bottom())), 3));
    p.drawRect(area.adjusted(8, 8, -8, -8));
    Lettering style;
    style.family = kBrushFont;
    style.pixelSize = area.width() * 0.66;
    style.fill = goldGradient(area.top(), area.bottom());
    style.outline = QColor(110, 40, 0, 160);
    style.outlineWidth = 1.2;
    style.shadow = QColor(60, 0, 0, 120);
    style.shadowOffset = QPointF(2, 3);
    const qreal step = (area.height() - area.width() * 0.4) / std::max<qsizetype>(1, text.size());
    letterVertical(p, style, text, QPointF(area.center().x(), area.top() + area.width() * 0.2 + step / 2), step);
    p.restore();
}

void sealStamp(QPainter& p, const QRectF& area, const QString& text, const QColor& ink) {
    p.save();
    p.setPen(QPen(ink, area.width() * 0.05));
    p.setBrush(withAlpha(ink, 30));
    p.drawRoundedRect(area, area.width() * 0.08, area.width() * 0.08);
    QFont f(kSerifFont);
    f.setWeight(QFont::Black);
    // Up to two characters stand in one column; four make the classic square of two columns.
    const int count = static_cast<int>(text.size());
    const int columns = count <= 2 ? 1 : 2;
    const int perColumn = (count + columns - 1) / columns;
    f.setPixelSize(static_cast<int>(std::min(area.height() * 0.8 / perColumn, area.width() * 0.8 / columns)));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Seal text reads top to bottom, right column first.
    for (int i = 0; i < count; ++i) {
        const int column = i / perColumn;
        const int row = i % perColumn;
        QPainterPath glyph;
        glyph.addText(0, 0, f, text.mid(i, 1));
        const qreal cx = area.right() - area.width() * (column + 0.5) / columns;
        const qreal cy = area.top() + area.height() * (0.5 + row) / perColumn;
        glyph.translate(QPointF(cx, cy) - glyph.boundingRect().center());
        p.drawPath(glyph);
    }
    p.restore();
}

void paperCutSheep(QPainter& p, QPointF center, qreal size, const QColor& color, bool facingLeft) {
    p.save();
    p.translate(center);
    p.scale(facingLeft ? -size / 200.0 : size / 200.0, size / 200.0);
    // Wool: a ring of round puffs, cut out like paper.
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addEllipse(QPointF(0, 0), 70, 48);
    for (int i = 0; i < 14; ++i) {
        const qreal a = 360.0 * i / 14;
        body.addEllipse(polar(QPointF(0, 0), 62, a) * 1.0 + QPointF(0, 0), 18, 18);
    }
    body = body.simplified();
    QPainterPath head;
    head.setFillRule(Qt::WindingFill);
    head.addEllipse(QPointF(86, -40), 26, 20);
    head.addEllipse(QPointF(70, -52), 18, 16);
    QPainterPath legs;
    for (qreal x : {-42.0, -16.0, 22.0, 46.0}) {
        legs.addRoundedRect(QRectF(x - 6, 40, 12, 46), 5, 5);
    }
    QPainterPath tail;
    tail.addEllipse(QPointF(-84, -14), 14, 12);
    QPainterPath sheep = body.united(head).united(legs).united(tail);

    // Cut-outs: curls on the wool and an eye.
    QPainterPath cuts;
    for (int i = 0; i < 7; ++i) {
        const QPointF at(-44 + i * 15, (i % 2) ? -12 : 10);
        cuts.addEllipse(at, 7, 7);
    }
    cuts.addEllipse(QPointF(92, -44), 4, 4);
    sheep = sheep.subtracted(cuts);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(sheep.translated(4, 6));
    p.setBrush(color);
    p.drawPath(sheep);
    // Horns: spirals on the side of the head.
    QPainterPath horn;
    for (int i = 0; i <= 30; ++i) {
        const qreal t = i / 30.0;
        const qreal a = qDegreesToRadians(200 + t * 330);
        const qreal r = 16 * (1 - 0.7 * t);
        const QPointF pt(68 + r * std::cos(a), -50 + r * std::sin(a));
        if (i == 0) {
            horn.moveTo(pt);
        } else {
            horn.lineTo(pt);
        }
    }
    p.strokePath(horn, QPen(color.darker(130), 6, Qt::SolidLine, Qt::RoundCap));
    p.restore();
}

void fretPattern(QPainter& p, const QRectF& strip, qreal unit, const QColor& color) {
    p.save();
    p.setClipRect(strip);
    QPen pen(color, unit * 0.22, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal u = unit;
    const qreal y = strip.center().y();
    for (qreal x = strip.left() - 4 * u; x < strip.right() + 4 * u; x += 4 * u) {
        // One key of the meander: a square spiral.
        QPainterPath key;
        key.moveTo(x, y + 1.5 * u);
        key.lineTo(x, y - 1.5 * u);
        key.lineTo(x + 3 * u, y - 1.5 * u);
        key.lineTo(x + 3 * u, y + 0.9 * u);
        key.lineTo(x + 1 * u, y + 0.9 * u);
        key.lineTo(x + 1 * u, y - 0.5 * u);
        key.lineTo(x + 2 * u, y - 0.5 * u);
        key.moveTo(x, y + 1.5 * u);
        key.lineTo(x + 4 * u, y + 1.5 * u);
        p.drawPath(key);
    }
    p.restore();
}

void latticePattern(QPainter& p, const QRectF& area, qreal cell, const QColor& color) {
    p.save();
    p.setClipRect(area);
    p.setPen(QPen(color, 1.4));
    p.setBrush(Qt::NoBrush);
    // Interlocking coins (古钱纹): overlapping circles on a grid.
    for (qreal y = area.top(); y < area.bottom() + cell; y += cell) {
        for (qreal x = area.left(); x < area.right() + cell; x += cell) {
            p.drawEllipse(QPointF(x, y), cell / std::sqrt(2.0), cell / std::sqrt(2.0));
        }
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Frames and ornaments

void flourishCorner(QPainter& p, QPointF corner, qreal size, int quadrant, const QColor& color) {
    p.save();
    p.translate(corner);
    p.scale((quadrant == 1 || quadrant == 2) ? -1 : 1, (quadrant == 2 || quadrant == 3) ? -1 : 1);
    const qreal s = size / 100.0;
    QPainterPath swirl;
    swirl.moveTo(0, 95 * s);
    swirl.cubicTo(0, 40 * s, 40 * s, 0, 95 * s, 0);
    swirl.moveTo(14 * s, 70 * s);
    swirl.cubicTo(14 * s, 35 * s, 35 * s, 14 * s, 70 * s, 14 * s);
    // Scroll curls at the ends.
    auto scroll = [&](QPointF at, qreal r, qreal startDeg, qreal sweep) {
        QPainterPath c;
        c.arcMoveTo(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), startDeg);
        c.arcTo(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), startDeg, sweep);
        swirl.addPath(c);
    };
    scroll(QPointF(95 * s, 10 * s), 10 * s, 90, 300);
    scroll(QPointF(10 * s, 95 * s), 10 * s, 180, -300);
    scroll(QPointF(40 * s, 40 * s), 14 * s, 45, 330);
    QPen pen(color, std::max(1.5, 3.2 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(swirl);
    // Leaves on the curve.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (qreal t : {0.3, 0.55}) {
        const QPointF at(
            std::pow(1 - t, 3) * 0 + 3 * std::pow(1 - t, 2) * t * 0 + 3 * (1 - t) * t * t * 40 * s + t * t * t * 95 * s,
            std::pow(1 - t, 3) * 95 * s + 3 * std::pow(1 - t, 2) * t * 40 * s);
        p.save();
        p.translate(at);
        p.rotate(-45);
        QPainterPath l;
        l.moveTo(0, 0);
        l.quadTo(8 * s, -10 * s, 0, -22 * s);
        l.quadTo(-8 * s, -10 * s, 0, 0);
        p.drawPath(l);
        p.restore();
    }
    p.drawEllipse(QPointF(0, 0), 6 * s, 6 * s);
    p.restore();
}

void ornamentFrame(QPainter& p, const QRectF& outer, const QColor& color, qreal cornerSize, bool fret) {
    p.save();
    p.setBrush(Qt::NoBrush);
    QPen thick(color, 4);
    thick.setJoinStyle(Qt::MiterJoin);
    QPen thin(withAlpha(color, color.alpha() * 3 / 4), 1.6);
    thin.setJoinStyle(Qt::MiterJoin);
    const qreal gap = 12;
    // Double line with notched corners.
    auto notched = [&](const QRectF& r, qreal n) {
        QPainterPath path;
        path.moveTo(r.left() + n, r.top());
        path.lineTo(r.right() - n, r.top());
        path.lineTo(r.right() - n, r.top() + n);
        path.lineTo(r.right(), r.top() + n);
        path.lineTo(r.right(), r.bottom() - n);
        path.lineTo(r.right() - n, r.bottom() - n);
        path.lineTo(r.right() - n, r.bottom());
        path.lineTo(r.left() + n, r.bottom());
        path.lineTo(r.left() + n, r.bottom() - n);
        path.lineTo(r.left(), r.bottom() - n);
        path.lineTo(r.left(), r.top() + n);
        path.lineTo(r.left() + n, r.top() + n);
        path.closeSubpath();
        return path;
    };
    p.setPen(thick);
    p.drawPath(notched(outer, cornerSize * 0.18));
    p.setPen(thin);
    p.drawPath(notched(outer.adjusted(gap, gap, -gap, -gap), cornerSize * 0.18));
    if (fret) {
        const QRectF inner = outer.adjusted(gap, gap, -gap, -gap);
        fretPattern(p, QRectF(inner.left() + cornerSize, outer.top() + 1, inner.width() - 2 * cornerSize, gap - 2), 2.6,
                    withAlpha(color, color.alpha() / 2));
        fretPattern(p, QRectF(inner.left() + cornerSize, inner.bottom() + 1, inner.width() - 2 * cornerSize, gap - 2),
                    2.6, withAlpha(color, color.alpha() / 2));
    }
    const QRectF inner = outer.adjusted(gap * 2, gap * 2, -gap * 2, -gap * 2);
    flourishCorner(p, inner.topLeft(), cornerSize, 0, color);
    flourishCorner(p, inner.topRight(), cornerSize, 1, color);
    flourishCorner(p, inner.bottomRight(), cornerSize, 2, color);
    flourishCorner(p, inner.bottomLeft(), cornerSize, 3, color);
    p.restore();
}

void damask(QPainter& p, const QRectF& area, qreal cell, const QColor& color) {
    p.save();
    p.setClipRect(area);
    p.setPen(QPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    int row = 0;
    for (qreal y = area.top(); y < area.bottom() + cell; y += cell * 0.75, ++row) {
        const qreal offset = (row % 2) ? cell / 2 : 0;
        for (qreal x = area.left() - cell + offset; x < area.right() + cell; x += cell) {
            const qreal s = cell / 100.0;
            QPainterPath motif;
            // A fleur: mirrored S-curves around a centre stem.
            for (int side : {-1, 1}) {
                motif.moveTo(x, y + 34 * s);
                motif.cubicTo(x + side * 30 * s, y + 20 * s, x + side * 36 * s, y - 14 * s, x + side * 14 * s,
                              y - 22 * s);
                motif.cubicTo(x + side * 2 * s, y - 26 * s, x + side * 2 * s, y - 8 * s, x + side * 12 * s, y - 6 * s);
            }
            motif.moveTo(x, y - 40 * s);
            motif.cubicTo(x + 10 * s, y - 20 * s, x + 10 * s, y + 10 * s, x, y + 34 * s);
            motif.cubicTo(x - 10 * s, y + 10 * s, x - 10 * s, y - 20 * s, x, y - 40 * s);
            p.drawPath(motif);
        }
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Nature and celebration

void leaf(QPainter& p, QPointF center, qreal size, qreal angleDegrees, const QColor& color, bool maple) {
    p.save();
    p.translate(center);
    p.rotate(angleDegrees);
    const qreal s = size / 100.0;
    QPainterPath shape;
    if (maple) {
        // Five pointed lobes around the stem.
        const QList<QPointF> pts{{0, -50}, {8, -30},  {22, -38},  {18, -14},  {46, -20},  {36, -4},  {44, 6},
                                 {20, 8},  {24, 26},  {4, 16},    {0, 34},    {-4, 16},   {-24, 26}, {-20, 8},
                                 {-44, 6}, {-36, -4}, {-46, -20}, {-18, -14}, {-22, -38}, {-8, -30}};
        shape.moveTo(pts.first() * s);
        for (qsizetype i = 1; i < pts.size(); ++i) {
            shape.lineTo(pts.at(i) * s);
        }
        shape.closeSubpath();
    } else {
        shape.moveTo(0, -50 * s);
        shape.cubicTo(30 * s, -30 * s, 30 * s, 20 * s, 0, 40 * s);
        shape.cubicTo(-30 * s, 20 * s, -30 * s, -30 * s, 0, -50 * s);
    }
    QLinearGradient g(QPointF(-30 * s, -40 * s), QPointF(30 * s, 40 * s));
    g.setColorAt(0, color.lighter(130));
    g.setColorAt(1, color.darker(130));
    p.setPen(QPen(withAlpha(color.darker(160), 160), std::max(0.8, 1.2 * s)));
    p.setBrush(g);
    p.drawPath(shape);
    p.setPen(QPen(withAlpha(color.darker(170), 150), std::max(0.8, 1.4 * s)));
    p.drawLine(QPointF(0, 50 * s), QPointF(0, -40 * s));
    if (maple) {
        p.drawLine(QPointF(0, 10 * s), QPointF(36 * s, -12 * s));
        p.drawLine(QPointF(0, 10 * s), QPointF(-36 * s, -12 * s));
    }
    p.restore();
}

void petal(QPainter& p, QPointF center, qreal size, qreal angleDegrees, const QColor& color) {
    p.save();
    p.translate(center);
    p.rotate(angleDegrees);
    QPainterPath shape;
    shape.moveTo(0, size * 0.5);
    shape.cubicTo(size * 0.55, size * 0.2, size * 0.45, -size * 0.45, size * 0.08, -size * 0.5);
    shape.quadTo(0, -size * 0.38, -size * 0.08, -size * 0.5);
    shape.cubicTo(-size * 0.45, -size * 0.45, -size * 0.55, size * 0.2, 0, size * 0.5);
    QRadialGradient g(QPointF(0, size * 0.3), size * 0.8);
    g.setColorAt(0, color.darker(108));
    g.setColorAt(1, color.lighter(118));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
    p.restore();
}

void heart(QPainter& p, QPointF center, qreal size, const QColor& color) {
    p.save();
    QPainterPath shape;
    const qreal s = size / 2;
    shape.moveTo(center.x(), center.y() + s);
    shape.cubicTo(center.x() - 1.6 * s, center.y() - 0.1 * s, center.x() - 0.8 * s, center.y() - 1.2 * s, center.x(),
                  center.y() - 0.45 * s);
    shape.cubicTo(center.x() + 0.8 * s, center.y() - 1.2 * s, center.x() + 1.6 * s, center.y() - 0.1 * s, center.x(),
                  center.y() + s);
    QRadialGradient g(center + QPointF(-s * 0.3, -s * 0.3), size);
    g.setColorAt(0, color.lighter(130));
    g.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
    p.restore();
}

void softCloud(QPainter& p, Rng& rng, QPointF center, qreal width, const QColor& color) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        const qreal x = center.x() + rng.range(-0.4, 0.4) * width;
        const qreal y = center.y() + rng.range(-0.08, 0.05) * width;
        const qreal r = width * rng.range(0.12, 0.24);
        QRadialGradient g(QPointF(x, y), r);
        g.setColorAt(0, color);
        g.setColorAt(0.6, withAlpha(color, color.alpha() * 2 / 3));
        g.setColorAt(1, withAlpha(color, 0));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, y), r, r * 0.8);
    }
    p.restore();
}

void hills(QPainter& p, qreal baseline, qreal amplitude, qreal phase, const QColor& top, const QColor& bottom) {
    p.save();
    QPainterPath shape;
    shape.moveTo(-10, kHeight + 10);
    for (int x = -10; x <= kWidth + 10; x += 10) {
        const qreal y =
            baseline + amplitude * (std::sin(x / 310.0 + phase) * 0.6 + std::sin(x / 133.0 + phase * 2.3) * 0.25 +
                                    std::sin(x / 620.0 + phase * 0.7) * 0.5);
        shape.lineTo(x, y);
    }
    shape.lineTo(kWidth + 10, kHeight + 10);
    shape.closeSubpath();
    QLinearGradient g(QPointF(0, baseline - amplitude), QPointF(0, kHeight));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
    p.restore();
}

void champagneGlass(QPainter& p, QPointF base, qreal height, qreal tiltDegrees, Rng& rng) {
    p.save();
    p.translate(base);
    p.rotate(tiltDegrees);
    const qreal h = height;
    const qreal bowlTop = -h;
    const qreal bowlBottom = -h * 0.45;
    const qreal bowlW = h * 0.13;
    QPainterPath bowl;
    bowl.moveTo(-bowlW, bowlTop);
    bowl.cubicTo(-bowlW * 1.05, bowlTop + h * 0.3, -bowlW * 0.6, bowlBottom, 0, bowlBottom);
    bowl.cubicTo(bowlW * 0.6, bowlBottom, bowlW * 1.05, bowlTop + h * 0.3, bowlW, bowlTop);
    bowl.closeSubpath();
    // Wine inside.
    QPainterPath wine = bowl.intersected([&] {
        QPainterPath r;
        r.addRect(QRectF(-bowlW * 2, bowlTop + h * 0.12, bowlW * 4, h));
        return r;
    }());
    QLinearGradient wineFill(QPointF(0, bowlTop), QPointF(0, bowlBottom));
    wineFill.setColorAt(0, QColor(255, 226, 140, 220));
    wineFill.setColorAt(1, QColor(214, 150, 40, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(wineFill);
    p.drawPath(wine);
    p.setBrush(QColor(255, 250, 230, 200));
    for (int i = 0; i < 14; ++i) {
        const QPointF b(rng.range(-bowlW * 0.5, bowlW * 0.5), rng.range(bowlTop + h * 0.16, bowlBottom - h * 0.04));
        p.drawEllipse(b, 1.6, 1.6);
    }
    // Glass.
    QLinearGradient glass(QPointF(-bowlW, 0), QPointF(bowlW, 0));
    glass.setColorAt(0, QColor(255, 255, 255, 120));
    glass.setColorAt(0.25, QColor(255, 255, 255, 25));
    glass.setColorAt(0.8, QColor(255, 255, 255, 15));
    glass.setColorAt(1, QColor(255, 255, 255, 90));
    p.setBrush(glass);
    p.setPen(QPen(QColor(255, 245, 220, 170), 1.6));
    p.drawPath(bowl);
    // Stem and foot.
    p.setPen(QPen(QColor(255, 245, 220, 170), h * 0.018, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, bowlBottom), QPointF(0, -h * 0.03));
    p.setPen(QPen(QColor(255, 245, 220, 170), 1.6));
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawEllipse(QPointF(0, -h * 0.02), h * 0.11, h * 0.022);
    p.restore();
}

void stringLights(QPainter& p, Rng& rng, QPointF from, QPointF to, qreal sag, const QList<QColor>& colors) {
    p.save();
    QPainterPath wire;
    const QPointF mid = (from + to) / 2 + QPointF(0, sag * 2);
    wire.moveTo(from);
    wire.quadTo(mid, to);
    p.strokePath(wire, QPen(QColor(30, 25, 20, 200), 2.2));
    const int bulbs = static_cast<int>(QLineF(from, to).length() / 70);
    for (int i = 1; i < bulbs; ++i) {
        const qreal t = static_cast<qreal>(i) / bulbs;
        const QPointF at = wire.pointAtPercent(t);
        const QColor c = colors.at(rng.bounded(static_cast<int>(colors.size())));
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        glow(p, at + QPointF(0, 12), 42, withAlpha(c, 120));
        p.restore();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(at.x() - 3, at.y(), 6, 6));
        QRadialGradient g(at + QPointF(-2, 10), 10);
        g.setColorAt(0, QColor(255, 255, 240));
        g.setColorAt(0.5, c.lighter(130));
        g.setColorAt(1, c);
        p.setBrush(g);
        p.drawEllipse(at + QPointF(0, 14), 6.5, 9.5);
    }
    p.restore();
}

void bunting(QPainter& p, QPointF from, QPointF to, qreal sag, const QList<QColor>& colors) {
    p.save();
    QPainterPath cord;
    const QPointF mid = (from + to) / 2 + QPointF(0, sag * 2);
    cord.moveTo(from);
    cord.quadTo(mid, to);
    p.strokePath(cord, QPen(QColor(250, 235, 200, 220), 2));
    const int flags = static_cast<int>(QLineF(from, to).length() / 64);
    for (int i = 0; i < flags; ++i) {
        const QPointF a = cord.pointAtPercent((i + 0.1) / flags);
        const QPointF b = cord.pointAtPercent((i + 0.9) / flags);
        const QPointF tip = (a + b) / 2 + QPointF(0, 56);
        QPainterPath flag;
        flag.moveTo(a);
        flag.lineTo(b);
        flag.lineTo(tip);
        flag.closeSubpath();
        const QColor c = colors.at(i % colors.size());
        QLinearGradient g(a, tip);
        g.setColorAt(0, c.lighter(115));
        g.setColorAt(1, c.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawPath(flag.translated(3, 5));
        p.setBrush(g);
        p.drawPath(flag);
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------------
// Lettering

QPainterPath textPath(const Lettering& style, const QString& text) {
    QFont f(style.family);
    f.setPixelSize(static_cast<int>(style.pixelSize));
    f.setWeight(static_cast<QFont::Weight>(style.weight));
    f.setItalic(style.italic);
    if (style.letterSpacing != 0) {
        f.setLetterSpacing(QFont::PercentageSpacing, style.letterSpacing);
    }
    f.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, f, text);
    return path;
}

namespace {

void paintLetters(QPainter& p, const Lettering& style, const QPainterPath& path) {
    p.save();
    if (style.glowColor.alpha() > 0) {
        for (int i = 4; i >= 1; --i) {
            p.strokePath(path, QPen(withAlpha(style.glowColor, style.glowColor.alpha() / (i + 1)),
                                    style.pixelSize * 0.03 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    if (style.shadow.alpha() > 0) {
        const QPainterPath shadow = path.translated(style.shadowOffset);
        // A soft edge from a few widening strokes.
        for (int i = 3; i >= 1; --i) {
            p.strokePath(shadow, QPen(withAlpha(style.shadow, style.shadow.alpha() / (2 * i + 1)),
                                      style.pixelSize * 0.018 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.fillPath(shadow, style.shadow);
    }
    if (style.outlineWidth > 0) {
        p.strokePath(path, QPen(style.outline, style.outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.fillPath(path, style.fill);
    p.restore();
}

}  // namespace

QRectF letter(QPainter& p, const Lettering& style, const QString& text, QPointF center) {
    QPainterPath path = textPath(style, text);
    path.translate(center - path.boundingRect().center());
    Lettering local = style;
    if (style.fill.gradient() && style.fill.gradient()->type() == QGradient::LinearGradient) {
        // Gradients given for the text's height follow it to where it is drawn.
        const QRectF b = path.boundingRect();
        QLinearGradient g(*static_cast<const QLinearGradient*>(style.fill.gradient()));
        g.setStart(QPointF(b.left(), b.top()));
        g.setFinalStop(QPointF(b.left(), b.bottom()));
        local.fill = QBrush(g);
    }
    paintLetters(p, local, path);
    return path.boundingRect();
}

void letterVertical(QPainter& p, const Lettering& style, const QString& text, QPointF center, qreal step) {
    for (int i = 0; i < text.size(); ++i) {
        letter(p, style, text.mid(i, 1), center + QPointF(0, i * step));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Images

namespace {

void boxBlurPass(const QImage& source, QImage& target, int radius, bool horizontal) {
    const int w = source.width();
    const int h = source.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        int sum[4] = {0, 0, 0, 0};
        auto at = [&](const QImage& img, int i) -> const uchar* {
            i = std::clamp(i, 0, length - 1);
            return horizontal ? img.constScanLine(line) + 4 * i : img.constScanLine(i) + 4 * line;
        };
        for (int i = -radius; i <= radius; ++i) {
            const uchar* px = at(source, i);
            for (int c = 0; c < 4; ++c) {
                sum[c] += px[c];
            }
        }
        for (int i = 0; i < length; ++i) {
            uchar* out = horizontal ? target.scanLine(line) + 4 * i : target.scanLine(i) + 4 * line;
            for (int c = 0; c < 4; ++c) {
                out[c] = static_cast<uchar>(sum[c] / window);
            }
            const uchar* add = at(source, i + radius + 1);
            const uchar* sub = at(source, i - radius);
            for (int c = 0; c < 4; ++c) {
                sum[c] += add[c] - sub[c];
            }
        }
    }
}

}  // namespace

QImage blurred(const QImage& image, qreal radius) {
    // Work at a quarter of the size: a wide blur hides the lost detail, and it is 16 times faster.
    const int factor = radius >= 16 ? 4 : (radius >= 6 ? 2 : 1);
    QImage small = factor == 1 ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               : image
                                     .scaled(image.width() / factor, image.height() / factor, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = std::max(1, static_cast<int>(radius / factor / 1.7));
    QImage temp(small.size(), small.format());
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(small, temp, r, true);
        boxBlurPass(temp, small, r, false);
    }
    if (factor == 1) {
        return small;
    }
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void paintBlurredLayer(QPainter& p, const QImage& layer, qreal radius, QPainter::CompositionMode mode) {
    p.save();
    p.setCompositionMode(mode);
    p.drawImage(0, 0, blurred(layer, radius));
    p.restore();
}

void dither(QImage& image, Rng& rng, int amplitude) {
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = static_cast<int>(rng.next() % static_cast<std::uint64_t>(2 * amplitude + 1)) - amplitude;
            const QRgb px = line[x];
            line[x] = qRgba(std::clamp(qRed(px) + n, 0, 255), std::clamp(qGreen(px) + n, 0, 255),
                            std::clamp(qBlue(px) + n, 0, 255), qAlpha(px));
        }
    }
}

}  // namespace assets
