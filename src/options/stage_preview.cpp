/*
 * Paints a small stage sketch for the layout number last given to showLayout(): a red gradient
 * backdrop with a gold title bar, then one of three arrangements of portrait cards. showLayout()
 * only stores the number and schedules a repaint; any number other than 1 or 2 is drawn as the
 * classic arrangement. Every shape is sized as a fraction of the widget's rectangle, so the
 * drawing scales with the widget, which a fixed size policy holds at its size hint inside a
 * layout.
 */
#include "options/stage_preview.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace options {

namespace {

// Shared colours: gold for the title bar and card frames, kCard for card faces and the classic
// cards' frames, kFace for the portraits.
const QColor kGold(0xf5, 0xc8, 0x4c);
const QColor kCard(0xff, 0xf3, 0xdc);
const QColor kFace(0xd9, 0xa0, 0x7a);

// A portrait card: a light frame with a face and a name bar under it.
void paintCard(QPainter& painter, const QRectF& card, const QColor& frame) {
    painter.setPen(QPen(frame, 1.2));
    painter.setBrush(kCard);
    painter.drawRoundedRect(card, 2, 2);
    // The face's diameter is half the card width, centred 38% down; the name bar is 60% wide and
    // 8% high, starting 18% above the bottom. Example: a 30×40 card gets a face of radius 7.5
    // centred 15.2 below its top and an 18×3.2 bar.
    const qreal face = card.width() * 0.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFace);
    painter.drawEllipse(QPointF(card.center().x(), card.top() + card.height() * 0.38), face / 2, face / 2);
    painter.setBrush(QColor(0x80, 0x30, 0x20));
    painter.drawRect(QRectF(card.left() + card.width() * 0.2, card.bottom() - card.height() * 0.18, card.width() * 0.6,
                            card.height() * 0.08));
}

}  // namespace

StagePreview::StagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stagePreview"));
    // The minimum 144×81 and the size hint 176×99 both keep a 16:9 shape.
    setMinimumSize(144, 81);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StagePreview::showLayout(int layout) {
    layout_ = layout;
    update();
}

void StagePreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the one-pixel outline is not clipped at the widget's edge.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient festive(area.topLeft(), area.bottomLeft());
    festive.setColorAt(0, QColor(0xb3, 0x12, 0x1c));
    festive.setColorAt(1, QColor(0x6e, 0x08, 0x10));
    painter.setPen(QPen(QColor(0x5a, 0x2a, 0x10), 1));
    painter.setBrush(festive);
    painter.drawRoundedRect(area, 4, 4);
    // The main title: a gold bar across the top.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    // The title bar is half the width, centred, 7% down and 9% high.
    painter.drawRoundedRect(QRectF(area.center().x() - area.width() * 0.25, area.top() + area.height() * 0.07,
                                   area.width() * 0.5, area.height() * 0.09),
                            2, 2);
    // Any value other than 1 or 2, including negatives, falls to the classic sketch.
    switch (layout_) {
        case 1:
            paintModern(painter, area);
            break;
        case 2:
            paintHall(painter, area);
            break;
        default:
            paintClassic(painter, area);
            break;
    }
}

// Tiles filling the middle, the congratulation written over them.
void StagePreview::paintClassic(QPainter& painter, const QRectF& area) const {
    // The tile block is 70% of the width and 62% of the height, starting 24% down; each of the
    // three tiles loses one pixel on either side to leave a gap.
    const QRectF tiles(area.left() + area.width() * 0.15, area.top() + area.height() * 0.24, area.width() * 0.7,
                       area.height() * 0.62);
    for (int i = 0; i < 3; ++i) {
        const qreal w = tiles.width() / 3;
        // Framed with the card colour itself, so the tiles show no outline.
        paintCard(painter, QRectF(tiles.left() + i * w + 1, tiles.top(), w - 2, tiles.height()), kCard);
    }
    // A thick yellow stroke through the tiles' middle, reaching 4 pixels past them on each side.
    painter.setPen(QPen(QColor(255, 240, 60), 2.5));
    painter.drawLine(QPointF(tiles.left() - 4, tiles.center().y()), QPointF(tiles.right() + 4, tiles.center().y()));
}

// Balanced cards with names below, and the level's banner in a dark band at the bottom.
void StagePreview::paintModern(QPainter& painter, const QRectF& area) const {
    // Cards are sized from the height with a 3:4 shape and a gap of a quarter card width, and the
    // row of three is centred. Example: area height 97 gives cards 46.56 high and 34.92 wide, gaps
    // of 8.73, and a row 122.22 wide.
    const qreal cardH = area.height() * 0.48;
    const qreal cardW = cardH * 0.75;
    const qreal gap = cardW * 0.25;
    const qreal left = area.center().x() - (3 * cardW + 2 * gap) / 2;
    for (int i = 0; i < 3; ++i) {
        paintCard(painter, QRectF(left + i * (cardW + gap), area.top() + area.height() * 0.24, cardW, cardH), kGold);
    }
    // The band is 76% wide and 13% high, ending 7% above the bottom; the gold bar inside is inset
    // 30% of the band's width and 35% of its height on each side, leaving 40% by 30%.
    const QRectF band(area.left() + area.width() * 0.12, area.bottom() - area.height() * 0.2, area.width() * 0.76,
                      area.height() * 0.13);
    painter.setPen(QPen(kGold, 1));
    painter.setBrush(QColor(20, 8, 10, 220));
    painter.drawRoundedRect(band, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    painter.drawRect(
        band.adjusted(band.width() * 0.3, band.height() * 0.35, -band.width() * 0.3, -band.height() * 0.35));
}

// Everyone still in the draw as small cards on a turning sphere.
void StagePreview::paintHall(QPainter& painter, const QRectF& area) const {
    // The sphere is centred 58% down with a radius of 34% of the height, stretched 1.5 times
    // horizontally into an ellipse.
    const QPointF centre(area.center().x(), area.top() + area.height() * 0.58);
    const qreal radius = area.height() * 0.34;
    // Five rings at latitudes -1.1 to 1.1 radians carry 5, 7, 9, 7 and 5 cards, 33 in all.
    for (int ring = -2; ring <= 2; ++ring) {
        const qreal lat = ring * 0.55;
        const int count = 9 - std::abs(ring) * 2;
        for (int i = 0; i < count; ++i) {
            // Longitudes spread evenly over the front half, -π/2 to π/2, offset by half a step so
            // no card sits exactly on the rim. Example: with 9 cards the first is at 0.5/9·π − π/2
            // ≈ −1.40.
            const qreal lon = (i + 0.5) / count * std::numbers::pi - std::numbers::pi / 2;
            const qreal x = centre.x() + radius * 1.5 * std::cos(lat) * std::sin(lon);
            const qreal y = centre.y() + radius * std::sin(lat);
            // depth is 1 at the front centre and falls towards the rim, so cards there are taller
            // (up to 13% of the height, against 7% at the rim) and more opaque (1.0 against 0.45).
            const qreal depth = std::cos(lon) * std::cos(lat);
            const qreal h = area.height() * (0.07 + 0.06 * depth);
            painter.setOpacity(0.45 + 0.55 * depth);
            paintCard(painter, QRectF(x - h * 0.375, y - h / 2, h * 0.75, h), kGold);
        }
    }
    // Opacity is restored so anything painted afterwards with this painter is fully opaque.
    painter.setOpacity(1.0);
}

}  // namespace options
