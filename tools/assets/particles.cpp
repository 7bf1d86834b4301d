/*
 * Scatters light and party particles: bokeh discs, four-point sparkles, stars, confetti, firework
 * bursts and streamer ribbons. Positions, sizes, tints and angles all come from the caller's Rng
 * in a fixed draw order, so adding or reordering a draw changes every later value. sparkles and
 * stars build on sparkle, which, like firework, uses glow. bokeh and firework switch composition
 * mode inside save() and restore(), so overlaps only brighten.
 */
#include "assets/paint_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace assets {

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
        // With no colours, no random draw is made here, which shifts the rest of the sequence.
        const QColor base = style.colors.isEmpty()
                                ? QColor(255, 230, 170)
                                : style.colors.at(rng.bounded(static_cast<int>(style.colors.size())));
        // Big discs are up to 45% fainter: a drawn 60 at t = 0.22 gives 54.
        const int alpha = static_cast<int>(rng.range(style.minAlpha, style.maxAlpha) * (1.0 - 0.45 * t));
        QRadialGradient g(c, r);
        // Dim centre, brighter band, optional full-alpha rim and clear edge: alpha 54 gives 37,
        // 43, 54 and 0.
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
    // Control points 12% of size from the centre bend the sides inward, so the points come out
    // thin.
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
        // Squared: u = 0.5 lands a quarter of the way from minSize to maxSize.
        const qreal s = minSize + (maxSize - minSize) * std::pow(rng.uniform(), 2.0);
        sparkle(p, c, s, withAlpha(color, static_cast<int>(color.alpha() * rng.range(0.5, 1.0))));
    }
}

void stars(QPainter& p, Rng& rng, int count, const QRectF& area, qreal maxSize) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        // The fourth power keeps most stars tiny: maxSize 1.6 and u = 0.5 give 0.6 px.
        const qreal s = 0.5 + maxSize * std::pow(rng.uniform(), 4.0);
        const int alpha = static_cast<int>(rng.range(80, 255));
        // 20% are warm, then a quarter of the rest are cool, and the remainder are white; the
        // second chance is drawn only when the first fails.
        const QColor tint =
            rng.chance(0.2) ? QColor(255, 220, 190) : (rng.chance(0.25) ? QColor(190, 210, 255) : Qt::white);
        p.setBrush(withAlpha(tint, alpha));
        p.drawEllipse(c, s, s);
        // With maxSize 1.6, this needs s above 0.88, which holds for about 30% of stars.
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
        // colors must hold at least one entry.
        const QColor color = colors.at(rng.bounded(static_cast<int>(colors.size())));
        const qreal s = size * rng.range(0.5, 1.3);
        p.save();
        p.translate(c);
        p.rotate(rng.range(0, 360));
        // Foreshortening: a piece turning in the air looks narrower.
        p.scale(1.0, rng.range(0.25, 1.0));
        // The gradient is set in the piece's rotated and squashed frame, so each piece is lit from
        // its own side.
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
    // Plus adds channel values, so crossing trails sum toward white.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    glow(p, center, radius * 1.1, withAlpha(color, 34));
    glow(p, center, radius * 0.14, withAlpha(QColor(255, 250, 230), 40));
    const QColor inner = color.lighter(150);
    auto burst = [&](qreal reach, int count, const QColor& c, qreal width, qreal tipSize) {
        for (int i = 0; i < count; ++i) {
            // Sparks are evenly spaced with up to 2 degrees of jitter, and their length is 78% to
            // 100% of reach.
            const qreal angle = 360.0 * i / count + rng.range(-2, 2);
            const qreal length = reach * rng.range(0.78, 1.0);
            const QPointF tip = polar(center, length, angle);
            // Sparks fall a little at the end of their flight.
            const QPointF droop(0, length * 0.08);
            // The control point lies on the straight ray while the end is lowered by 8% of length,
            // so the trail bends down near its tip.
            const QPointF control = polar(center, length * 0.6, angle);
            QPainterPath trail;
            trail.moveTo(polar(center, reach * 0.15, angle));
            trail.quadTo(control, tip + droop);
            // Clear at the centre, alpha 90 past halfway, and full and lighter at the tip.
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
                // Dot k hangs k times 7 to 13 px below the tip, with alpha 145, 100 and 55.
                const QPointF dot = tip + droop + QPointF(rng.range(-3, 3), k * rng.range(7, 13));
                p.setBrush(withAlpha(c.lighter(140), 190 - k * 45));
                p.drawEllipse(dot, tipSize * 0.55, tipSize * 0.55);
            }
        }
    };
    burst(radius, rays, color, 2.4, 2.6);
    // The inner burst has 45% of the radius and a third of the sparks, with at least 12, so 72
    // rays give 24 and 48 give 16.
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
        // One sideways direction per ribbon, kept for all three segments.
        const qreal dir = rng.range(-1, 1);
        for (int k = 0; k < 3; ++k) {
            const QPointF next = at + QPointF(dir * rng.range(30, 70), rng.range(40, 80));
            // Fixed ±60 px control offsets make each segment an S-wave.
            ribbon.cubicTo(at + QPointF(60, 10), next + QPointF(-60, -10), next);
            at = next;
        }
        const QColor c = colors.at(rng.bounded(static_cast<int>(colors.size())));
        p.strokePath(ribbon, QPen(withAlpha(c, 200), rng.range(3, 6), Qt::SolidLine, Qt::RoundCap));
    }
    p.restore();
}

}  // namespace assets
