#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>

#include "assets/paint_kit.h"

// What the background designs share: a canvas to paint on, the band kept free for the text draw and a few
// recurring pieces.
namespace assets::backgrounds {

inline const QRectF kAll(0, 0, kWidth, kHeight);

inline QString zh(const char* text) {
    return QString::fromUtf8(text);
}

// A canvas with its painter, ready for smooth drawing.
struct Scene {
    explicit Scene(std::uint64_t seed) : image(newCanvas()), p(&image), rng(seed) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::TextAntialiasing);
    }
    QImage finish() {
        p.end();
        return image;
    }
    QImage image;
    QPainter p;
    Rng rng;
};

// Where the text draw's lines go (screen::textBand on the design screen). Busy art stays around it, so the
// lines never sit on lettering or fireworks, at 16:9 and when a 4:3 screen crops the sides.
inline const QRectF kTextBand(360, 150, 1200, 730);

// Small scattered things (sparkles, confetti) go to the parts of `area` around the band, by their size.
void aroundBand(const QRectF& area, int count, const std::function<void(const QRectF&, int)>& scatter);
void sparklesAroundBand(Scene& s, const QRectF& area, int count, const QColor& color, qreal minSize, qreal maxSize);

// Brush lettering in gold with a dark outline and a warm glow.
Lettering goldBrushText(qreal size);

inline const QList<QColor> kWarmBokeh{QColor(255, 214, 120), QColor(255, 170, 80), QColor(255, 236, 190)};

// The deep festive red, brightest where the light is.
void redBase(Scene& s, QPointF light = QPointF(960, 470));

}  // namespace assets::backgrounds
