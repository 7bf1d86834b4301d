/*
 * Canvas, colour and lighting helpers. Fills build a Qt gradient from GradientStop lists and paint
 * a rectangle with it. Glows, vignette, rays and beams are radial or linear alpha falloffs painted
 * on the caller's painter, except lightRays, which draws on its own transparent layer and hands it
 * to paintBlurredLayer.
 */
#include "assets/paint_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Canvas and colours

QImage newCanvas() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Opaque black, so any pixel left unpainted stays opaque.
    image.fill(Qt::black);
    return image;
}

QImage transparentLayer() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
    // Per-channel linear blend with alpha included: t = 0 gives a and t = 1 gives b; t is not
    // clamped.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor color, int alpha) {
    // Clamped, so 300 becomes 255 and -20 becomes 0. The parameter is a copy, so the caller's
    // colour is unchanged.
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

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Backgrounds and light

void linearFill(QPainter& p, const QRectF& area, QPointF from, QPointF to, const QList<GradientStop>& stops) {
    QLinearGradient gradient(from, to);
    applyStops(gradient, stops);
    // The gradient uses the painter's coordinates, not coordinates relative to area, so a partial
    // fill shows the matching slice of the ramp.
    p.fillRect(area, gradient);
}

void radialFill(QPainter& p, const QRectF& area, QPointF center, qreal radius, const QList<GradientStop>& stops) {
    QRadialGradient gradient(center, radius);
    applyStops(gradient, stops);
    p.fillRect(area, gradient);
}

void glow(QPainter& p, QPointF center, qreal radius, const QColor& color, qreal strength) {
    QRadialGradient gradient(center, radius);
    // At strength 1, alpha 70 falls to 42 at a quarter of the radius, 14 at 0.55 and 0 at the rim.
    const int a = std::clamp(static_cast<int>(color.alpha() * strength), 0, 255);
    gradient.setColorAt(0.0, withAlpha(color, a));
    gradient.setColorAt(0.25, withAlpha(color, a * 6 / 10));
    gradient.setColorAt(0.55, withAlpha(color, a * 2 / 10));
    gradient.setColorAt(1.0, withAlpha(color, 0));
    // The pen and brush stay set on p afterwards, and callers that draw next inherit them.
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(center, radius, radius);
}

void ellipticGlow(QPainter& p, QPointF center, qreal rx, qreal ry, const QColor& color) {
    p.save();
    p.translate(center);
    // rx 200 and ry 50 scale y by 0.25, turning the circle of radius rx into an ellipse.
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
    // Stretches the gradient circle vertically by 1.25. A canvas corner then lies near 0.88 of the
    // 1190 px radius, which gives about alpha 71 at strength 0.5.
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
        // Each ray sits 10% to 90% of the way into one of count equal slots: 36 rays over 25 to
        // 155 degrees gives slots of about 3.6 degrees.
        const qreal angle = spreadFrom + (spreadTo - spreadFrom) * (i + rng.range(0.1, 0.9)) / count;
        const qreal width = rng.range(0.6, 2.6);
        QPainterPath ray;
        ray.moveTo(origin);
        // width is a half-angle in degrees.
        ray.lineTo(polar(origin, length, angle - width));
        ray.lineTo(polar(origin, length, angle + width));
        ray.closeSubpath();
        lp.drawPath(ray);
    }
    // The layer's painter must end before the layer is blurred.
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
    // A trapezoid: width 200 gives 16 px across at the origin and 200 px at the target.
    beam.moveTo(origin - n * width * 0.04);
    beam.lineTo(target - n * width / 2);
    beam.lineTo(target + n * width / 2);
    beam.lineTo(origin + n * width * 0.04);
    beam.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    p.drawPath(beam);
    // Alpha is tripled and capped at 255, so 60 becomes 180.
    glow(p, origin, width * 0.25, withAlpha(color, std::min(255, color.alpha() * 3)));
    p.restore();
}

}  // namespace assets
