/*
 * Helpers shared by the background designs: splitting an area around the reserved text band,
 * scattering sparkles there, a gold brush lettering style and the red base. aroundBand does the
 * splitting and hands each piece to a callback; sparklesAroundBand supplies a callback that draws
 * sparkles with the Scene's painter and generator.
 */
#include "assets/background_scene.h"

#include <algorithm>
#include <cmath>

namespace assets::backgrounds {

void aroundBand(const QRectF& area, int count, const std::function<void(const QRectF&, int)>& scatter) {
    // The strips above and below kTextBand span the full width; the side strips take only the
    // band's height.
    const QList<QRectF> parts{
        QRectF(0, 0, kWidth, kTextBand.top()).intersected(area),
        QRectF(0, kTextBand.bottom(), kWidth, kHeight - kTextBand.bottom()).intersected(area),
        QRectF(0, kTextBand.top(), kTextBand.left(), kTextBand.height()).intersected(area),
        QRectF(kTextBand.right(), kTextBand.top(), kWidth - kTextBand.right(), kTextBand.height()).intersected(area)};
    qreal total = 0;
    for (const QRectF& part : parts) {
        total += part.width() * part.height();
    }
    int left = count;
    // If area lies wholly inside the band, total is 0 and scatter is never called.
    for (qsizetype i = 0; i < parts.size() && total > 0; ++i) {
        const qreal share = parts.at(i).width() * parts.at(i).height() / total;
        // Each part gets its share of count, capped by what is left, and the last part takes the
        // rest. With shares 0.75, 0.25, 0, 0 and count 10: 8, then min(2, 3) = 2, then 0 and 0.
        const int n = i + 1 == parts.size() ? left : std::min(left, static_cast<int>(std::lround(count * share)));
        if (n > 0 && !parts.at(i).isEmpty()) {
            scatter(parts.at(i), n);
        }
        left -= n;
    }
}

void sparklesAroundBand(Scene& s, const QRectF& area, int count, const QColor& color, qreal minSize, qreal maxSize) {
    aroundBand(area, count, [&](const QRectF& part, int n) { sparkles(s.p, s.rng, n, part, color, minSize, maxSize); });
}

Lettering goldBrushText(qreal size) {
    Lettering s;
    s.family = kBrushFont;
    s.pixelSize = size;
    s.fill = goldGradient(0, 1);
    s.outline = QColor(110, 30, 0, 200);
    s.outlineWidth = size * 0.018;
    s.shadow = QColor(50, 0, 0, 150);
    // Outline and shadow grow with the size: at 128 pixels the outline is about 2.3 wide and the
    // shadow offset (3.84, 6.4).
    s.shadowOffset = QPointF(size * 0.03, size * 0.05);
    s.glowColor = QColor(255, 190, 80, 70);
    return s;
}

void redBase(Scene& s, QPointF light) {
    radialFill(s.p, kAll, light, 1300,
               {{0.0, QColor(222, 36, 36)}, {0.45, QColor(172, 12, 20)}, {1.0, QColor(72, 0, 8)}});
}

}  // namespace assets::backgrounds
