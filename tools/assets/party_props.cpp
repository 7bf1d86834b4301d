/*
 * Draws celebration props with QPainter: a tilted champagne glass with bubbles, a sagging wire of
 * glowing bulbs, and a sagging cord of triangular flags. Each function wraps its work in save and
 * restore, so the translation, rotation, pens, brushes and composition mode it sets never reach
 * the caller. Both hanging props stroke the same kind of quadratic curve and space their items
 * along it by path percentage.
 */
#include "assets/paint_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Celebration: glasses, lights and flags

void champagneGlass(QPainter& p, QPointF base, qreal height, qreal tiltDegrees, Rng& rng) {
    p.save();
    // Translating and then rotating tilts the glass about its foot. In this local frame the rim
    // sits at -height, because y grows downward.
    p.translate(base);
    p.rotate(tiltDegrees);
    const qreal h = height;
    const qreal bowlTop = -h;
    const qreal bowlBottom = -h * 0.45;
    // Every proportion scales with height: for a height of 200 the rim is at -200, the bowl bottom
    // at -90 and the half-width is 26.
    const qreal bowlW = h * 0.13;
    QPainterPath bowl;
    bowl.moveTo(-bowlW, bowlTop);
    bowl.cubicTo(-bowlW * 1.05, bowlTop + h * 0.3, -bowlW * 0.6, bowlBottom, 0, bowlBottom);
    bowl.cubicTo(bowlW * 0.6, bowlBottom, bowlW * 1.05, bowlTop + h * 0.3, bowlW, bowlTop);
    bowl.closeSubpath();
    // Wine inside.
    QPainterPath wine = bowl.intersected([&] {
        QPainterPath r;
        // The rectangle starts 0.12 of the height below the rim, so the intersection leaves that
        // top band of the bowl empty above the liquid.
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
    // The glass is painted after the wine and bubbles with a mostly clear brush that is brighter
    // at both edges, so the contents show through, lightly tinted.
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
    // Putting the control point twice the sag below the chord's midpoint makes the curve's middle
    // hang exactly sag below it, because at t=0.5 a quadratic is half the chord midpoint plus half
    // the control point.
    const QPointF mid = (from + to) / 2 + QPointF(0, sag * 2);
    wire.moveTo(from);
    wire.quadTo(mid, to);
    p.strokePath(wire, QPen(QColor(30, 25, 20, 200), 2.2));
    // There is one bulb per 70 units of straight distance, and both ends are skipped. A 350 span
    // gives 5, so 4 bulbs sit at 20%, 40%, 60% and 80% along the wire. Spans under 140 get none.
    const int bulbs = static_cast<int>(QLineF(from, to).length() / 70);
    for (int i = 1; i < bulbs; ++i) {
        const qreal t = static_cast<qreal>(i) / bulbs;
        const QPointF at = wire.pointAtPercent(t);
        const QColor c = colors.at(rng.bounded(static_cast<int>(colors.size())));
        p.save();
        // Screen compositing only brightens, so overlapping halos add up. The inner save and
        // restore keep this mode off the socket and the bulb.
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
    // There is one flag per 64 units, and each spans 10% to 90% of its own slot. A 320 span gives
    // 5 flags, the first running from 2% to 18% along the cord.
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
        // Colours repeat in list order, so colors must not be empty.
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

}  // namespace assets
