/*
 * Paints a 3:4 portrait placeholder, as large as fits in area: a dark red gradient, a translucent
 * head and shoulders, and the name in gold with a drop shadow in the lower band.
 */
#include "screen/placeholder_portrait.h"

#include "screen/stage_scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace screen {

QImage placeholderPortrait(const QString& name, const QSize& area) {
    // area is first raised to at least 3×4, so the image is never empty; a 300×300 area gives
    // 225×300.
    const QSize size = QSize(3, 4).scaled(area.expandedTo(QSize(3, 4)), Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_RGB32);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient plate(0, 0, 0, h);
    plate.setColorAt(0, QColor(120, 18, 24));
    plate.setColorAt(1, QColor(52, 4, 10));
    p.fillRect(image.rect(), plate);

    // A soft silhouette in the upper part says "a person" without pretending to be a photo.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 140, 60));
    p.drawEllipse(QPointF(w / 2, h * 0.30), w * 0.17, w * 0.17);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(w * 0.22, h * 0.45, w * 0.56, h * 0.22), w * 0.2, w * 0.2);
    p.drawPath(shoulders);

    // The name as large as the width allows, in the lower third.
    QFont font = boldStageFont(static_cast<int>(h * 0.14));
    const qreal room = w * 0.86;
    const qreal width = QFontMetricsF(font).horizontalAdvance(name);
    // A name wider than 86% of the width shrinks in proportion, down to 8 pixels: a 42-pixel font
    // whose text is 300 wide in 200 of room drops to 28.
    if (width > room) {
        font.setPixelSize(std::max(8, static_cast<int>(font.pixelSize() * room / width)));
    }
    p.setFont(font);
    const QRectF band(0, h * 0.70, w, h * 0.24);
    p.setPen(QColor(0, 0, 0, 140));
    // The dark copy, offset by 2, is drawn first so the gold name lands over it as its shadow.
    p.drawText(band.translated(2, 2), Qt::AlignCenter, name);
    p.setPen(QColor(255, 222, 130));
    p.drawText(band, Qt::AlignCenter, name);
    return image;
}

}  // namespace screen
