/*
 * Draws decorative pieces: two line patterns clipped to a rectangle, a mirrored corner scroll, a
 * notched double-line frame and a staggered fleur tiling. Each function brackets its state changes
 * in save() and restore(). ornamentFrame composes the others: it strokes two notched outlines,
 * optionally runs fretPattern in the band between them, then places flourishCorner at four corners
 * with per-corner mirroring.
 */
#include "assets/paint_kit.h"

#include <QtMath>
#include <cmath>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Patterns

void fretPattern(QPainter& p, const QRectF& strip, qreal unit, const QColor& color) {
    p.save();
    p.setClipRect(strip);
    // For the 2.6 unit that ornamentFrame uses, this gives a 0.57 px stroke and a 10.4 px key
    // period.
    QPen pen(color, unit * 0.22, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal u = unit;
    const qreal y = strip.center().y();
    // Starting one period before the left edge lets clipped partial keys fill both ends; each key
    // reaches 1.5 units either side of the centre line.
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
        // A separate baseline subpath ends where the next key's left side starts, which joins the
        // keys into one line.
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
            // The radius is half the cell's diagonal, so diagonal neighbours just touch and side
            // neighbours overlap; cell 40 gives a radius of about 28.3.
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
    // Quadrant 0 grows right and down; 1 mirrors x, 2 mirrors both axes and 3 mirrors y. Any other
    // value acts as 0.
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
    // The pen has a 1.5 px floor: size 110 gives 3.52 px, while size 40 is raised from 1.28.
    QPen pen(color, std::max(1.5, 3.2 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(swirl);
    // Leaves on the curve.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (qreal t : {0.3, 0.55}) {
        // Bernstein form of the outer cubic (0,95)-(0,40)-(40,0)-(95,0); t = 0.3 gives about
        // (10.1s, 50.2s).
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
    // Three quarters of the alpha in integer math: 200 gives 150.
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
        // The strips fill the 12 px band between the two lines at 10 px tall, and stop cornerSize
        // short of each end to leave room for the flourishes.
        fretPattern(p, QRectF(inner.left() + cornerSize, outer.top() + 1, inner.width() - 2 * cornerSize, gap - 2), 2.6,
                    withAlpha(color, color.alpha() / 2));
        fretPattern(p, QRectF(inner.left() + cornerSize, inner.bottom() + 1, inner.width() - 2 * cornerSize, gap - 2),
                    2.6, withAlpha(color, color.alpha() / 2));
    }
    // A deeper 24 px inset, not the rectangle above; the flourishes anchor on its corners.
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
    // Rows are 0.75 cell apart and odd rows shift half a cell: cell 120 gives rows every 90 px,
    // offset by 60.
    for (qreal y = area.top(); y < area.bottom() + cell; y += cell * 0.75, ++row) {
        const qreal offset = (row % 2) ? cell / 2 : 0;
        for (qreal x = area.left() - cell + offset; x < area.right() + cell; x += cell) {
            // The motif is drawn in a 100-unit box around (x, y), from 40 units above to 34 below.
            const qreal s = cell / 100.0;
            QPainterPath motif;
            // A fleur: mirrored S-curves around a centre stem.
            for (int side : {-1, 1}) {
                motif.moveTo(x, y + 34 * s);
                motif.cubicTo(x + side * 30 * s, y + 20 * s, x + side * 36 * s, y - 14 * s, x + side * 14 * s,
                              y - 22 * s);
                motif.cubicTo(x + side * 2 * s, y - 26 * s, x + side * 2 * s, y - 8 * s, x + side * 12 * s, y - 6 * s);
            }
            // The centre stem is a narrow closed lens between the top point and the foot the
            // S-curves share.
            motif.moveTo(x, y - 40 * s);
            motif.cubicTo(x + 10 * s, y - 20 * s, x + 10 * s, y + 10 * s, x, y + 34 * s);
            motif.cubicTo(x - 10 * s, y + 10 * s, x - 10 * s, y - 20 * s, x, y - 40 * s);
            p.drawPath(motif);
        }
    }
    p.restore();
}

}  // namespace assets
