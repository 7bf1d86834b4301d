/*
 * Draws nature motifs onto a caller's QPainter: plain or maple leaves, petals, hearts, soft cloud
 * puffs and a rolling band of hills. Each helper wraps its work in save/restore, so pen, brush and
 * transform changes never reach the caller. softCloud makes 27 range calls on the caller's Rng,
 * which advances the sequence every later draw depends on. hills fills from a wavy ridge down past
 * the bottom edge, so later, lower bands cover the foot of earlier ones.
 */
#include "assets/paint_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Nature: leaves, petals, clouds and hills

void leaf(QPainter& p, QPointF center, qreal size, qreal angleDegrees, const QColor& color, bool maple) {
    p.save();
    p.translate(center);
    p.rotate(angleDegrees);
    // Shapes are written in a 100-unit frame and s scales the coordinates instead of the painter.
    // Pen widths therefore have to be scaled by hand.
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
        // Two mirrored cubics run from the tip at y -50 down to the base at y 40 and back.
        shape.moveTo(0, -50 * s);
        shape.cubicTo(30 * s, -30 * s, 30 * s, 20 * s, 0, 40 * s);
        shape.cubicTo(-30 * s, 20 * s, -30 * s, -30 * s, 0, -50 * s);
    }
    // A diagonal gradient, lighter at the top left and darker at the bottom right, gives a lit
    // look whatever the rotation.
    QLinearGradient g(QPointF(-30 * s, -40 * s), QPointF(30 * s, 40 * s));
    g.setColorAt(0, color.lighter(130));
    g.setColorAt(1, color.darker(130));
    // The 0.8 floor keeps small leaves outlined. Size 40 gives s 0.4, and 1.2*0.4 = 0.48 is raised
    // to 0.8.
    p.setPen(QPen(withAlpha(color.darker(160), 160), std::max(0.8, 1.2 * s)));
    p.setBrush(g);
    p.drawPath(shape);
    p.setPen(QPen(withAlpha(color.darker(170), 150), std::max(0.8, 1.4 * s)));
    // The midrib runs past the base (y 40) to y 50 and serves as the stem.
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
    // The base is at +size/2. The tip is notched: the quad dips to -0.38·size between two points
    // at ±0.08·size.
    shape.moveTo(0, size * 0.5);
    shape.cubicTo(size * 0.55, size * 0.2, size * 0.45, -size * 0.45, size * 0.08, -size * 0.5);
    shape.quadTo(0, -size * 0.38, -size * 0.08, -size * 0.5);
    shape.cubicTo(-size * 0.45, -size * 0.45, -size * 0.55, size * 0.2, 0, size * 0.5);
    // Darker near the base and lighter toward the tip.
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
    // Drawn directly around center rather than through a transform. s is half the size: the point
    // is at +s and the cleft at -0.45s.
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
        // Puffs spread ±40% of the width sideways, sit slightly more above than below centre (-8%
        // to +5%), and have radii of 12-24% of the width, flattened to 0.8 vertically.
        const qreal x = center.x() + rng.range(-0.4, 0.4) * width;
        const qreal y = center.y() + rng.range(-0.08, 0.05) * width;
        const qreal r = width * rng.range(0.12, 0.24);
        QRadialGradient g(QPointF(x, y), r);
        g.setColorAt(0, color);
        // Alpha falls to two thirds at 60% of the radius and to zero at the edge, so overlapping
        // puffs merge without hard rims.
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
        // Three sines of different period and phase make an irregular ridge. Their weights sum to
        // 1.35, so the ridge stays within baseline ±1.35·amplitude.
        const qreal y =
            baseline + amplitude * (std::sin(x / 310.0 + phase) * 0.6 + std::sin(x / 133.0 + phase * 2.3) * 0.25 +
                                    std::sin(x / 620.0 + phase * 0.7) * 0.5);
        shape.lineTo(x, y);
    }
    // Closing below the bottom edge fills the band all the way down.
    shape.lineTo(kWidth + 10, kHeight + 10);
    shape.closeSubpath();
    // The gradient starts at baseline - amplitude. Peaks higher than that clamp to the top colour.
    QLinearGradient g(QPointF(0, baseline - amplitude), QPointF(0, kHeight));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shape);
    p.restore();
}

}  // namespace assets
