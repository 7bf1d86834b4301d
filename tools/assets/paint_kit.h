#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtMath>
#include <cmath>
#include <cstdint>

#include "platform/seeded_random.h"

// Drawing pieces the festive backgrounds are composed of. Everything takes its randomness from a seeded
// generator, so a build always paints the same pictures.
namespace assets {

inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;

using Rng = platform::SeededRandom;

struct GradientStop {
    qreal at;
    QColor color;
};

// Font families the pictures are lettered in.
inline const QString kBrushFont = QStringLiteral("AR PL UKai CN");
inline const QString kSerifCjkFont = QStringLiteral("Noto Serif CJK SC");
inline const QString kSerifLatinFont = QStringLiteral("DejaVu Serif");
inline const QString kSansLatinFont = QStringLiteral("DejaVu Sans");

// The point at a distance and an angle (degrees, clockwise on the screen) from a centre.
inline QPointF polar(QPointF center, qreal radius, qreal degrees) {
    const qreal a = qDegreesToRadians(degrees);
    return {center.x() + radius * std::cos(a), center.y() + radius * std::sin(a)};
}

QImage newCanvas();
QColor mix(const QColor& a, const QColor& b, qreal t);
QColor withAlpha(QColor color, int alpha);

// Backgrounds and light.
void linearFill(QPainter& p, const QRectF& area, QPointF from, QPointF to, const QList<GradientStop>& stops);
void radialFill(QPainter& p, const QRectF& area, QPointF center, qreal radius, const QList<GradientStop>& stops);
void glow(QPainter& p, QPointF center, qreal radius, const QColor& color, qreal strength = 1.0);
void ellipticGlow(QPainter& p, QPointF center, qreal rx, qreal ry, const QColor& color);
void vignette(QPainter& p, qreal strength, const QColor& edge = Qt::black);
void lightRays(QPainter& p, QPointF origin, int count, qreal length, const QColor& color, Rng& rng,
               qreal spreadFrom = 0, qreal spreadTo = 360);
void stageBeam(QPainter& p, QPointF origin, QPointF target, qreal width, const QColor& color);

// Particles.
struct BokehStyle {
    int count = 60;
    qreal minRadius = 8;
    qreal maxRadius = 60;
    int minAlpha = 20;
    int maxAlpha = 90;
    QList<QColor> colors;
    QRectF area{0, 0, kWidth, kHeight};
    bool ring = true;  // a brighter rim, like out-of-focus highlights
};
void bokeh(QPainter& p, Rng& rng, const BokehStyle& style);
void sparkle(QPainter& p, QPointF center, qreal size, const QColor& color);
void sparkles(QPainter& p, Rng& rng, int count, const QRectF& area, const QColor& color, qreal minSize, qreal maxSize);
void stars(QPainter& p, Rng& rng, int count, const QRectF& area, qreal maxSize);
void confetti(QPainter& p, Rng& rng, int count, const QRectF& area, const QList<QColor>& colors, qreal size = 14);
void firework(QPainter& p, Rng& rng, QPointF center, qreal radius, const QColor& color, int rays = 72);
void streamers(QPainter& p, Rng& rng, int count, const QRectF& area, const QList<QColor>& colors);

// Chinese festive motifs.
void lantern(QPainter& p, QPointF hangFrom, qreal stringLength, qreal size, const QColor& body,
             const QString& character = {});
void auspiciousCloud(QPainter& p, QPointF center, qreal scale, const QColor& fill, const QColor& line,
                     bool mirrored = false);
void cloudBand(QPainter& p, Rng& rng, qreal baseline, qreal height, const QColor& fill, const QColor& line);
void plumBranch(QPainter& p, Rng& rng, QPointF root, qreal angleDegrees, qreal length, const QColor& bark,
                const QColor& blossom);
void goldCoin(QPainter& p, QPointF center, qreal radius);
void goldIngot(QPainter& p, QPointF center, qreal width);
void fuDiamond(QPainter& p, QPointF center, qreal size, const QString& character, bool upsideDown);
void coupletBanner(QPainter& p, const QRectF& area, const QString& text, const QColor& paper);
void sealStamp(QPainter& p, const QRectF& area, const QString& text, const QColor& ink);
void paperCutSheep(QPainter& p, QPointF center, qreal size, const QColor& color, bool facingLeft);
void fretPattern(QPainter& p, const QRectF& strip, qreal unit, const QColor& color);  // 回纹 strip
void latticePattern(QPainter& p, const QRectF& area, qreal cell, const QColor& color);

// Frames and ornaments.
QLinearGradient goldGradient(qreal top, qreal bottom);
void ornamentFrame(QPainter& p, const QRectF& outer, const QColor& color, qreal cornerSize, bool fret);
void flourishCorner(QPainter& p, QPointF corner, qreal size, int quadrant, const QColor& color);
void damask(QPainter& p, const QRectF& area, qreal cell, const QColor& color);

// Nature and celebration.
void leaf(QPainter& p, QPointF center, qreal size, qreal angleDegrees, const QColor& color, bool maple);
void petal(QPainter& p, QPointF center, qreal size, qreal angleDegrees, const QColor& color);
void heart(QPainter& p, QPointF center, qreal size, const QColor& color);
void softCloud(QPainter& p, Rng& rng, QPointF center, qreal width, const QColor& color);
void hills(QPainter& p, qreal baseline, qreal amplitude, qreal phase, const QColor& top, const QColor& bottom);
void champagneGlass(QPainter& p, QPointF base, qreal height, qreal tiltDegrees, Rng& rng);
void stringLights(QPainter& p, Rng& rng, QPointF from, QPointF to, qreal sag, const QList<QColor>& colors);
void bunting(QPainter& p, QPointF from, QPointF to, qreal sag, const QList<QColor>& colors);

// Lettering: a path filled with a gradient, outlined, with a soft shadow and an optional glow.
struct Lettering {
    QString family;
    qreal pixelSize = 120;
    int weight = QFont::Normal;
    bool italic = false;
    qreal letterSpacing = 0;  // percent of the font's advance, 100 = unchanged
    QBrush fill;
    QColor outline = Qt::transparent;
    qreal outlineWidth = 0;
    QColor shadow = QColor(0, 0, 0, 110);
    QPointF shadowOffset{4, 6};
    QColor glowColor = Qt::transparent;
};
QPainterPath textPath(const Lettering& style, const QString& text);
// Draws text centred on the given point (horizontal text) and returns its bounding box.
QRectF letter(QPainter& p, const Lettering& style, const QString& text, QPointF center);
// Draws text top to bottom, one character per line, centred on the given column.
void letterVertical(QPainter& p, const Lettering& style, const QString& text, QPointF center, qreal step);

// Softens an image (three box passes, close to a Gaussian), done at reduced size for speed.
QImage blurred(const QImage& image, qreal radius);
// Paints a layer onto the canvas after blurring it.
void paintBlurredLayer(QPainter& p, const QImage& layer, qreal radius, QPainter::CompositionMode mode);
QImage transparentLayer();

// Ordered dither of a little noise: hides the steps of slow gradients on big screens.
void dither(QImage& image, Rng& rng, int amplitude);

}  // namespace assets
