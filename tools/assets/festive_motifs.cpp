/*
 * Painters for Chinese festive motifs, each drawing at a given place and size on a caller's
 * QPainter. Most public painters wrap their work in save() and restore(), so pens, brushes and
 * transforms set inside do not leak to the caller; cloudBand leans on auspiciousCloud for this,
 * and the unnamed-namespace helpers rely on lantern to do it for them. goldGradient is the shared
 * metallic fill: callers pass the top and bottom of what they fill so the bands line up with the
 * shape. Several painters build their outlines in fixed design units and scale them, with the
 * scale's sign used for mirroring.
 */
#include "assets/paint_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Chinese festive motifs

QLinearGradient goldGradient(qreal top, qreal bottom) {
    // Vertical gradient from top to bottom in the painter's current coordinates: bright, gold,
    // dark bronze, gold, then bright again, which gives the metallic sheen.
    QLinearGradient g(QPointF(0, top), QPointF(0, bottom));
    g.setColorAt(0.0, QColor(255, 244, 190));
    g.setColorAt(0.35, QColor(246, 205, 98));
    g.setColorAt(0.55, QColor(196, 134, 30));
    g.setColorAt(0.75, QColor(240, 196, 90));
    g.setColorAt(1.0, QColor(255, 232, 150));
    return g;
}

namespace {

// The paper shell lit from inside, with its ribs and a highlight.
void lanternShell(QPainter& p, QPointF c, qreal w, qreal h, qreal size, const QColor& body) {
    // The centre of the light is shifted up and to the left, and the rim fades to a darker body
    // colour, so the shell looks lit from inside.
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
    // Four full-height ellipses 0.8, 0.6, 0.4 and 0.2 of the shell's width, drawn as outlines,
    // read as the vertical ribs of the paper.
    for (int i = 1; i <= 4; ++i) {
        const qreal rw = w * (1.0 - i * 0.2);
        // The pen width scales with size but never drops below 1 pixel, so the ribs stay visible
        // on small lanterns.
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
}

void lanternCharacter(QPainter& p, QPointF c, qreal h, qreal size, const QString& character) {
    QFont f(kBrushFont);
    f.setPixelSize(static_cast<int>(h * 0.5));
    QPainterPath glyph;
    // addText puts the glyph's baseline at the origin, so the path is then moved by its bounding
    // box to centre it on c.
    glyph.addText(0, 0, f, character);
    const QRectF b = glyph.boundingRect();
    glyph.translate(c - b.center());
    p.setBrush(goldGradient(c.y() - h * 0.25, c.y() + h * 0.25));
    p.setPen(QPen(withAlpha(QColor(110, 20, 0), 150), std::max(1.0, size * 0.01)));
    p.drawPath(glyph);
}

// A knot under the bottom cap and a fan of silk strands.
void lanternTassel(QPainter& p, qreal x, qreal capBottom, qreal size, const QColor& body) {
    // The string runs from the cap down 5 percent of size to the knot, and the strands start just
    // under the knot.
    const QPointF knot(x, capBottom + size * 0.05);
    p.setPen(QPen(QColor(230, 180, 70), std::max(1.5, size * 0.015)));
    p.drawLine(QPointF(x, capBottom), knot);
    p.setPen(Qt::NoPen);
    p.setBrush(goldGradient(knot.y() - size * 0.04, knot.y() + size * 0.04));
    p.drawEllipse(knot, size * 0.045, size * 0.045);
    const qreal tasselTop = knot.y() + size * 0.04;
    const qreal tasselLen = size * 0.55;
    // Thirteen strands: their tops are 0.006 size apart and their bottoms 0.014 size apart, so
    // they fan out.
    for (int i = -6; i <= 6; ++i) {
        const qreal x0 = x + i * size * 0.006;
        const qreal x1 = x + i * size * 0.014;
        QLinearGradient strand(QPointF(0, tasselTop), QPointF(0, tasselTop + tasselLen));
        strand.setColorAt(0, body.lighter(110));
        strand.setColorAt(1, withAlpha(body.darker(130), 120));
        p.setPen(QPen(QBrush(strand), std::max(1.0, size * 0.011)));
        // Length factors cycle 0.92, 0.96, 1.0 across the strands, which gives a ragged fringe.
        p.drawLine(QPointF(x0, tasselTop), QPointF(x1, tasselTop + tasselLen * (0.92 + 0.08 * ((i + 6) % 3) / 2.0)));
    }
}

}  // namespace

void lantern(QPainter& p, QPointF hangFrom, qreal stringLength, qreal size, const QColor& body,
             const QString& character) {
    p.save();
    // The shell is 1.22 times as wide as it is tall.
    const qreal w = size * 1.22;
    const qreal h = size;
    const QPointF top = hangFrom + QPointF(0, stringLength);
    // For size 160 on a 70-unit string from y 0: top is at 70 and the centre at 70 + 14.4 + 80 =
    // 164.4, so the shell starts at 84.4, just under the top cap (70 to 86).
    const QPointF c = top + QPointF(0, size * 0.09 + h / 2);

    p.setPen(QPen(QColor(120, 70, 20), std::max(1.5, size * 0.012)));
    p.drawLine(hangFrom, top);

    glow(p, c, size * 1.25, withAlpha(QColor(255, 120, 40), 90));
    // Order matters: glow, shell, character, caps and tassel, so the caps cover the shell's ends
    // and the tassel hangs in front.
    lanternShell(p, c, w, h, size, body);
    // An empty character leaves a plain lantern.
    if (!character.isEmpty()) {
        lanternCharacter(p, c, h, size, character);
    }
    const QRectF topCap(c.x() - w * 0.24, top.y(), w * 0.48, size * 0.1);
    // The bottom cap starts 0.02 size above the shell's lower end, so it overlaps the shell with
    // no gap.
    const QRectF bottomCap(c.x() - w * 0.2, c.y() + h / 2 - size * 0.02, w * 0.4, size * 0.1);
    for (const QRectF& cap : {topCap, bottomCap}) {
        p.setPen(QPen(QColor(120, 70, 10), std::max(1.0, size * 0.008)));
        p.setBrush(goldGradient(cap.top(), cap.bottom()));
        p.drawRoundedRect(cap, size * 0.02, size * 0.02);
    }
    lanternTassel(p, c.x(), bottomCap.bottom(), size, body);
    p.restore();
}

void auspiciousCloud(QPainter& p, QPointF center, qreal scale, const QColor& fill, const QColor& line, bool mirrored) {
    p.save();
    p.translate(center);
    // A negative x scale mirrors the cloud about its centre; pen widths, given in these units,
    // scale with the cloud.
    p.scale(mirrored ? -scale : scale, scale);
    // The classic 祥云 head: three lobes that end in curls, with a tail that sweeps away.
    QPainterPath outline;
    // Winding fill lets the overlapping lobe ellipses fill solid; simplified() then merges them
    // into one outline, and the tail is joined onto it.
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
        // Forty line segments spanning 400 degrees, with the radius shrinking to a quarter of r,
        // make a spiral of just over one turn.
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
    // Clouds are designed about 90 units tall, so this scale makes the band the requested height.
    const qreal scale = height / 90.0;
    qreal x = -80;
    int row = 0;
    // Starting at x -80 and going past kWidth + 120 makes the band overrun both edges, with no gap
    // at either side.
    while (x < kWidth + 120) {
        // Odd rows are raised by 0.45 of the height, so clouds overlap in two staggered rows; for
        // height 86 that is about 38.7 units.
        const qreal y = baseline - (row % 2) * height * 0.45 + rng.range(-6, 6) * scale;
        // Every third cloud (row % 3 == 1) is mirrored, which breaks up the repetition.
        auspiciousCloud(p, QPointF(x, y), scale * rng.range(0.85, 1.1), fill, line, row % 3 == 1);
        // The step is 150 to 190 design units times the scale, narrower than a cloud, so
        // neighbours overlap.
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
    // Twigs wait on a stack: the root has 6 percent of the length as its width, and takeLast makes
    // the walk depth-first.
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
            // Width tapers along the three segments to 1, about 0.92 and about 0.83 of the twig's
            // width.
            const qreal w = t.width * (1.0 - 0.25 * s / segments);
            p.setPen(QPen(bark, std::max(1.2, w), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(at, next);
            // Twigs of depth below 3 may sprout from each segment end (55 percent chance), so the
            // deepest twigs have depth 3; a side twig turns 25 to 50 degrees either way, is 35 to
            // 55 percent as long and 55 percent as wide.
            if (t.depth < 3 && rng.chance(0.55)) {
                todo.append({next, a + rng.range(25, 50) * (rng.chance(0.5) ? 1 : -1), t.length * rng.range(0.35, 0.55),
                             w * 0.55, t.depth + 1});
            }
            // Only side twigs (depth 1 and up) may carry flowers along their length; every twig
            // gets one at its tip.
            if (t.depth >= 1 && rng.chance(0.3)) {
                flowerSpots.append(next + QPointF(rng.range(-6, 6), rng.range(-6, 6)));
            }
            at = next;
            a += rng.range(-22, 22);
        }
        flowerSpots.append(at);
    }
    // Flowers are drawn only after all the bark, so they sit on top of every branch.
    for (const QPointF& spot : flowerSpots) {
        // The flower radius is 2.4 to 3.6 percent of the whole branch length, so the flowers grow
        // with the branch.
        const qreal r = length * rng.range(0.024, 0.036);
        if (rng.chance(0.25)) {
            // A bud.
            p.setPen(Qt::NoPen);
            p.setBrush(blossom.darker(115));
            p.drawEllipse(spot, r * 0.45, r * 0.45);
            continue;
        }
        const qreal turn = rng.range(0, 72);
        // Five petals 72 degrees apart around the spot, turned by a random angle so the flowers do
        // not all match.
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
        // Seven stamens about 51.4 degrees apart, roughly 360 / 7.
        for (int k = 0; k < 7; ++k) {
            p.drawLine(spot, polar(spot, r * 0.45, k * 51.4 + turn));
        }
    }
    p.restore();
}

void goldCoin(QPainter& p, QPointF center, qreal radius) {
    p.save();
    // The light spot is shifted up and to the left and the gradient reaches past the rim, so the
    // coin looks domed.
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
    // The ingot is 0.55 times as tall as it is wide: for width 190, h is 104.5.
    const qreal h = width * 0.55;
    QPainterPath boat;
    // The outline runs from the left tip along the inner rim, straight across, to the right tip,
    // then along the curved belly to the bottom centre and back to the left tip.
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
    // The dome is 0.4 of the width across and 0.6 of h tall, 0.12 h above the centre.
    p.drawEllipse(QPointF(center.x(), center.y() - h * 0.12), width * 0.2, h * 0.3);
    glow(p, center + QPointF(-width * 0.1, -h * 0.3), width * 0.3, QColor(255, 240, 180, 70));
    p.restore();
}

void fuDiamond(QPainter& p, QPointF center, qreal size, const QString& character, bool upsideDown) {
    p.save();
    p.translate(center);
    // The glow is drawn before the 45-degree turn, so it stays round and centred.
    glow(p, QPointF(0, 0), size * 1.1, QColor(255, 170, 60, 70));
    // The 45-degree turn makes the square a diamond; for size 230 its half diagonal is about 163.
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
    // The net turn is 0 for an upright character or 180 for an upside-down one; the shadow offset
    // is applied in this frame, so upside down it falls up and to the left.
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
    // The slots fill the height less 0.2 of the width at each end; max(1, …) avoids dividing by
    // zero on empty text. For a 100 by 700 area and 7 characters the step is (700 - 40) / 7, about
    // 94.3.
    const qreal step = (area.height() - area.width() * 0.4) / std::max<qsizetype>(1, text.size());
    letterVertical(p, style, text, QPointF(area.center().x(), area.top() + area.width() * 0.2 + step / 2), step);
    p.restore();
}

void sealStamp(QPainter& p, const QRectF& area, const QString& text, const QColor& ink) {
    p.save();
    p.setPen(QPen(ink, area.width() * 0.05));
    p.setBrush(withAlpha(ink, 30));
    p.drawRoundedRect(area, area.width() * 0.08, area.width() * 0.08);
    QFont f(kSerifCjkFont);
    f.setWeight(QFont::Black);
    // Up to two characters stand in one column; four make the classic square of two columns.
    const int count = static_cast<int>(text.size());
    // Columns and per-column counts: 1 to 2 characters make 1 column; 3 make 2 columns of 2 and 1;
    // 4 make a 2 by 2 square.
    const int columns = count <= 2 ? 1 : 2;
    const int perColumn = (count + columns - 1) / columns;
    // The glyph size is the smaller of 80 percent of a row's height and 80 percent of a column's
    // width.
    f.setPixelSize(static_cast<int>(std::min(area.height() * 0.8 / perColumn, area.width() * 0.8 / columns)));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Seal text reads top to bottom, right column first.
    for (int i = 0; i < count; ++i) {
        const int column = i / perColumn;
        const int row = i % perColumn;
        QPainterPath glyph;
        glyph.addText(0, 0, f, text.mid(i, 1));
        // Column 0 is the rightmost: its centre lies a quarter of the width in from the right edge
        // when there are two columns.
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
    // The sheep is drawn in 200-unit design space; a negative x scale turns it to face left, since
    // the head lies on the +x side.
    p.scale(facingLeft ? -size / 200.0 : size / 200.0, size / 200.0);
    // Wool: a ring of round puffs, cut out like paper.
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addEllipse(QPointF(0, 0), 70, 48);
    // Fourteen puffs on a radius of 62 around the 70 by 48 body ellipse give the scalloped wool
    // edge.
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
    // Subtracting the cuts leaves real holes in the filled shape, so the background shows through
    // as in paper cutting.
    sheep = sheep.subtracted(cuts);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The shadow is offset (4, 6) design units, so it scales and mirrors with the sheep.
    p.drawPath(sheep.translated(4, 6));
    p.setBrush(color);
    p.drawPath(sheep);
    // Horns: spirals on the side of the head.
    QPainterPath horn;
    // A 330-degree spiral shrinking to 30 percent of its 16-unit radius, stroked after the fill so
    // it lies over the head.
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

}  // namespace assets
