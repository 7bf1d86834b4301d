/*
 * Draws the program's icons from code rather than image files. Each icon is a lambda that paints
 * on a 32-by-32 unit grid, and drawn renders it into pixmaps of several sizes. star builds the
 * five-pointed path used by the program icon, and kInk is the colour the other four icons share.
 */
#include "screen/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <functional>

namespace screen {

namespace {

// Paints the same drawing at five pixel sizes by scaling the 32-unit design, so QIcon can choose
// the nearest size. At 16 pixels the scale is 0.5, so a 29-unit circle comes out 14.5 pixels wide.
// The transparent fill keeps the corners see-through.
QIcon drawn(const std::function<void(QPainter&)>& draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Ten points alternate between the outer and inner radius, 36 degrees apart. They start at -90
// degrees, so the first outer point stands straight up.
QPainterPath star(QPointF centre, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// The common colour of the options, winners, help and exit icons.
const QColor kInk(250, 236, 200);

}  // namespace

QIcon ProgramIcon() {
    return drawn([](QPainter& p) {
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

QIcon OptionsIcon() {
    return drawn([](QPainter& p) {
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
            // Each tooth is rotated a further 45 degrees about the centre and merged in, giving
            // eight teeth. The hole is cut out only after all are joined.
            gear = gear.united(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(QPointF(16, 16), 4, 4);
        p.drawPath(gear.subtracted(hole));
    });
}

QIcon WinnersIcon() {
    return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(5, 4, 22, 25), 2.5, 2.5);
        p.setBrush(QColor(150, 20, 25));
        for (int row = 0; row < 4; ++row) {
            // Four lines, 5.3 units apart, each a dot followed by a bar.
            p.drawEllipse(QPointF(10, 10 + row * 5.3), 1.6, 1.6);
            p.drawRoundedRect(QRectF(13.5, 8.8 + row * 5.3, 10, 2.4), 1, 1);
        }
    });
}

QIcon HelpIcon() {
    return drawn([](QPainter& p) {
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

QIcon ExitIcon() {
    return drawn([](QPainter& p) {
        QPen pen(kInk, 3, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // Qt arc angles are in sixteenths of a degree. The arc starts at 120 degrees and sweeps
        // 300, ending at 60 and leaving a gap at the top where the line stands.
        p.drawArc(QRectF(5, 6, 22, 22), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 3.5), QPointF(16, 15));
    });
}

}  // namespace screen
