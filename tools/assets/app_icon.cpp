/*
 * Paints the program icon into a square transparent image and saves it as PNG files. paintAppIcon
 * draws in a fixed 256 by 256 design space and lets the painter's scale map it to the requested
 * size, so each size is drawn fresh rather than shrunk from a larger one. writeAppIcons creates
 * the icons folder and paints and saves one image per size.
 */
#include "assets/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

#include "assets/paint_kit.h"

namespace assets {

QImage paintAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 48 the factor is 0.1875, so the 232-unit tile becomes 43.5 pixels wide.
    p.scale(size / 256.0, size / 256.0);

    const QRectF tile(12, 12, 232, 232);
    QPainterPath shape;
    shape.addRoundedRect(tile, 52, 52);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(shape.translated(0, 5));
    QLinearGradient body(tile.topLeft(), tile.bottomRight());
    body.setColorAt(0, QColor(236, 52, 44));
    body.setColorAt(0.55, QColor(176, 12, 26));
    body.setColorAt(1, QColor(110, 0, 18));
    p.setBrush(body);
    p.drawPath(shape);
    // The clip keeps the glow and the ring of lights inside the rounded corners; it is turned off
    // again before the spark.
    p.setClipPath(shape);
    glow(p, QPointF(128, 124), 150, QColor(255, 170, 70, 140));
    // A ring of small lights, like bulbs around a stage.
    for (int i = 0; i < 12; ++i) {
        // Twelve lights 30 degrees apart on radius 86: for i = 3 the angle is 90 degrees, giving
        // (128, 210), straight below the centre since y grows downward.
        const qreal a = i * 30.0 * 3.14159265 / 180.0;
        const QPointF at(128 + 86 * std::cos(a), 124 + 86 * std::sin(a));
        p.setBrush(QColor(255, 226, 150, i % 2 == 0 ? 230 : 150));
        p.drawEllipse(at, 5.5, 5.5);
    }
    p.setClipping(false);

    // The spark.
    QPainterPath star;
    const QPointF c(128, 124);
    const qreal r = 70;
    const qreal w = 14;
    star.moveTo(c.x(), c.y() - r);
    // Each control point lies only 14 units off the centre, which pulls the sides inward into a
    // four-pointed star with tips 70 units out.
    star.quadTo(c.x() + w, c.y() - w, c.x() + r, c.y());
    star.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + r);
    star.quadTo(c.x() - w, c.y() + w, c.x() - r, c.y());
    star.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - r);
    p.setBrush(QColor(90, 20, 0, 90));
    p.drawPath(star.translated(3, 5));
    p.setBrush(goldGradient(c.y() - r, c.y() + r));
    p.setPen(QPen(QColor(120, 60, 0, 160), 1.5));
    p.drawPath(star);
    p.setPen(Qt::NoPen);
    QRadialGradient core(c, 26);
    core.setColorAt(0, QColor(255, 255, 240));
    core.setColorAt(1, QColor(255, 255, 240, 0));
    p.setBrush(core);
    p.drawEllipse(c, 26, 26);
    p.end();
    return image;
}

bool writeAppIcons(const QDir& out) {
    if (!out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "lumora-assets: cannot create the icons folder\n");
        return false;
    }
    // Returns false at the first image that cannot be saved; files already written for smaller
    // sizes stay on disk.
    for (int size : {48, 64, 128, 256}) {
        const QString path = out.filePath(QStringLiteral("icons/lumora-%1.png").arg(size));
        if (!paintAppIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "lumora-assets: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

}  // namespace assets
