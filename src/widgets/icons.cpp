/*
 * Draws the program's icons in code instead of loading image files. Each public icon function
 * passes a lambda to drawnIcon, which paints it into a transparent square pixmap at every
 * requested pixel size. It scales the painter so the lambda can draw in fixed design units, 32 for
 * the bar icons and 16 for the navigator glyphs. The bar icons share the cream kInk colour. The
 * navigator glyphs come from one switch over NavigatorGlyph, with small helpers for arrow heads,
 * round pens and the refresh arrow.
 */
#include "widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <functional>
#include <numbers>

namespace widgets {

namespace {

// Ten points alternate between the outer and inner radius, 36 degrees apart, starting straight up
// at -90 degrees because y grows downward. For example, i = 1 lies on the inner radius at -54
// degrees, between the tips at -90 and -18 degrees.
QPainterPath star(QPointF centre, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        // The first point starts the path and the rest join it; closeSubpath then links the last
        // inner point back to the top tip.
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

const QColor kInk(250, 236, 200);

}  // namespace

// A red disc lit from its upper left, with a gold rim and a gold star set slightly below the
// centre.
QIcon programIcon() {
    return drawnIcon(32, [](QPainter& p) {
        QRadialGradient glow(QPointF(12, 10), 22);
        glow.setColorAt(0, QColor(240, 70, 60));
        glow.setColorAt(1, QColor(150, 10, 20));
        p.setPen(QPen(QColor(255, 205, 90), 1.6));
        p.setBrush(glow);
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 214, 80));
        p.drawPath(star(QPointF(16, 16.8), 11, 4.6));
    });
}

QIcon optionsIcon() {
    return drawnIcon(32, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        QPainterPath gear;
        gear.addEllipse(QPointF(16, 16), 9.5, 9.5);
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(16, 16);
            t.rotate(i * 45.0);
            QPainterPath tooth;
            tooth.addRect(QRectF(-2.6, -13.5, 5.2, 6));
            gear = gear.united(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(QPointF(16, 16), 4, 4);
        p.drawPath(gear.subtracted(hole));
    });
}

// A cream card with four rows, each a dot and a bar, spaced 5.3 units apart.
QIcon winnersIcon() {
    return drawnIcon(32, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(5, 4, 22, 25), 2.5, 2.5);
        p.setBrush(QColor(150, 20, 25));
        for (int row = 0; row < 4; ++row) {
            p.drawEllipse(QPointF(10, 10 + row * 5.3), 1.6, 1.6);
            p.drawRoundedRect(QRectF(13.5, 8.8 + row * 5.3, 10, 2.4), 1, 1);
        }
    });
}

// The text rect is one unit taller than the icon, which moves the centred question mark half a
// unit down.
QIcon helpIcon() {
    return drawnIcon(32, [](QPainter& p) {
        p.setPen(QPen(kInk, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
        QFont font;
        font.setPixelSize(19);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 32, 33), Qt::AlignCenter, QStringLiteral("?"));
    });
}

// Qt arc angles are in sixteenths of a degree. The arc starts at 120 degrees and runs 300 to 60,
// leaving a 60-degree gap at the top that the vertical stroke passes through.
QIcon exitIcon() {
    return drawnIcon(32, [](QPainter& p) {
        QPen pen(kInk, 3, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 3.5), QPointF(16, 15));
    });
}

// Each size gets its own pixmap, so the icon holds one sharp rendering per size rather than one
// scaled picture. For example, at size 24 with designSize 32 the painter scales by 0.75, so a
// 29-unit disc is drawn 21.75 pixels wide.
QIcon drawnIcon(qreal designSize, const std::function<void(QPainter&)>& draw, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are undefined, so it is cleared to transparent before anything
        // is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / designSize, size / designSize);
        draw(painter);
        // The painter is ended before the pixmap is handed to the icon, so the drawing is complete
        // when it is added.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

const QColor kGlyphDark(0x30, 0x3a, 0x4a);
const QColor kGlyphGreen(0x1f, 0x8f, 0x3a);
const QColor kGlyphRed(0xc6, 0x28, 0x28);
const QColor kGlyphBlue(0x1e, 0x63, 0xb5);

// A solid arrow head 5 units wide starting at x, pointing left or right.
void fillArrowHead(QPainter& p, qreal x, bool left, const QColor& color) {
    QPainterPath path;
    if (left) {
        path.moveTo(x + 5, 3);
        path.lineTo(x, 8);
        path.lineTo(x + 5, 13);
    } else {
        path.moveTo(x, 3);
        path.lineTo(x + 5, 8);
        path.lineTo(x, 13);
    }
    path.closeSubpath();
    p.fillPath(path, color);
}

// Round caps extend each stroke by half the pen width past its end points.
void setRoundPen(QPainter& p, const QColor& color, qreal width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A circular arrow, open at the top right, with its head there.
void paintRefreshGlyph(QPainter& p) {
    // The arc runs 280 degrees counter-clockwise from 60, leaving a gap from 340 to 60 degrees at
    // the upper right. The head sits at the arc's start, 60 degrees round the circle of radius 5
    // about (8, 8): the tip is at about (10.5, 3.67), with y subtracted because the y axis points
    // down.
    setRoundPen(p, kGlyphBlue, 1.8);
    const QRectF circle(3, 3, 10, 10);
    p.drawArc(circle, 60 * 16, 280 * 16);
    QPainterPath head;
    const qreal a = 60 * std::numbers::pi / 180;
    const QPointF tip(8 + 5 * std::cos(a), 8 - 5 * std::sin(a));
    head.moveTo(tip + QPointF(-3.2, -1.2));
    head.lineTo(tip + QPointF(0.6, 0.4));
    head.lineTo(tip + QPointF(-1.6, 3.2));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(head, kGlyphBlue);
}

// One glyph per navigator button, drawn in a 16-unit square: a table of drawings.
void paintNavigatorGlyph(QPainter& p, NavigatorGlyph glyph) {
    // Each arrow head is 5 units wide, and x sets where it starts in the 16-unit square. First
    // draws a bar from 3.5 to 5.3 and then a head from 6.5 to 11.5; Last mirrors it with a head
    // from 4 to 9 and a bar from 10.7 to 12.5.
    switch (glyph) {
        case NavigatorGlyph::First:
            p.fillRect(QRectF(3.5, 3, 1.8, 10), kGlyphDark);
            fillArrowHead(p, 6.5, true, kGlyphDark);
            break;
        case NavigatorGlyph::Prior:
            fillArrowHead(p, 5.5, true, kGlyphDark);
            break;
        case NavigatorGlyph::Next:
            fillArrowHead(p, 5.5, false, kGlyphDark);
            break;
        case NavigatorGlyph::Last:
            fillArrowHead(p, 4, false, kGlyphDark);
            p.fillRect(QRectF(10.7, 3, 1.8, 10), kGlyphDark);
            break;
        case NavigatorGlyph::Insert:
            setRoundPen(p, kGlyphGreen, 2.4);
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            break;
        case NavigatorGlyph::Delete:
            setRoundPen(p, kGlyphRed, 2.4);
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
            break;
        case NavigatorGlyph::Edit: {
            QPainterPath path;
            path.moveTo(3, 11.5);
            path.lineTo(8, 4.5);
            path.lineTo(13, 11.5);
            path.closeSubpath();
            p.fillPath(path, kGlyphBlue);
            break;
        }
        case NavigatorGlyph::Post: {
            setRoundPen(p, kGlyphGreen, 2.4);
            QPainterPath path;
            path.moveTo(3, 8.5);
            path.lineTo(6.5, 12);
            path.lineTo(13, 4);
            p.drawPath(path);
            break;
        }
        case NavigatorGlyph::Cancel:
            setRoundPen(p, kGlyphRed, 2.2);
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case NavigatorGlyph::Refresh:
            paintRefreshGlyph(p);
            break;
    }
}

}  // namespace

// The glyphs are drawn in 16 units and rendered at 16, 32 and 64 pixels, so scaled displays get an
// exact 2x or 4x image.
QIcon navigatorIcon(NavigatorGlyph glyph) {
    return drawnIcon(16, [glyph](QPainter& p) { paintNavigatorGlyph(p, glyph); }, {16, 32, 64});
}

}  // namespace widgets
