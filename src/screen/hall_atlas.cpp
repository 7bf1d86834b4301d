/*
 * Paints every card once into the front band, a grid whose column count is the ceiling of the
 * square root of the card count. Each deeper band is then made by scaling the whole front image to
 * that band's cell size and darkening it. A card's cell follows from its index and the shared
 * column count, so the same index finds it in every band. setFace and setName repaint one front
 * cell, and syncBands copies that cell down into the other bands. build must run first, because
 * cell, card and the band getters read the lists it fills.
 */
#include "screen/hall_atlas.h"

#include "screen/stage_scale.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace screen {

namespace {

const QColor kCardEdge(236, 200, 120);
const QColor kPlate(96, 10, 16);
const QColor kNameColour(255, 240, 210);
const QColor kTextPlateTop(128, 18, 24);
const QColor kTextPlateBottom(62, 4, 10);
const QColor kTextColour(255, 220, 130);

// The front of the sphere is shown as is; the rim dims into the background.
qreal bandBrightness(int band) {
    // Brightness rises linearly with the band: band 0 gets 0.52 and band 4 gets 1.0. Darkening
    // fills with black at alpha 255 × (1 − brightness), which is 122 for band 0.
    return 0.40 + 0.60 * (band + 1) / HallAtlas::kBands;
}

QFont cardFont(qreal pixels) {
    // The fractional pixel size is truncated to an int.
    return boldStageFont(static_cast<int>(pixels), 4);
}

// The face's share of a photo card: 3:4 over a plate with the name.
QRect faceRect(const QSize& cell) {
    // Cells at least 24 pixels wide get a 2-pixel edge, smaller ones a 1-pixel edge. Face height
    // is 4/3 of the inner width but never more than the inner height, so a 30×50 cell gives a
    // 26×34 face.
    const int edge = cell.width() >= 24 ? 2 : 1;
    const int width = cell.width() - 2 * edge;
    return {edge, edge, width, std::min(cell.height() - 2 * edge, width * 4 / 3)};
}

}  // namespace

int HallAtlas::bandAt(qreal z) {
    // Depths split into five equal slices. z = 1 would give 5 and is clamped to 4, and negative
    // depths go to band 0.
    return std::clamp(static_cast<int>(z * kBands), 0, kBands - 1);
}

qreal HallAtlas::bandScale(int band) {
    // The sphere's perspective at the band's middle depth, against the front's.
    constexpr qreal eye = 3.5;
    // Band 4 sits at z 0.9 and gets scale 2.5/2.6 ≈ 0.96; band 0 sits at z 0.1 and gets 2.5/3.4 ≈
    // 0.74.
    const qreal z = (band + 0.5) / kBands;
    return (eye - 1) / (eye - z);
}

void HallAtlas::clear() {
    // clear leaves columns_ and photos_ unchanged; build sets both again.
    count_ = 0;
    bands_.clear();
    cellSizes_.clear();
}

QRect HallAtlas::cell(int band, int card) const {
    const QSize size = cellSizes_.at(band);
    // Cells are laid out row by row: with 3 columns, card 7 is column 1 of row 2.
    return {(card % columns_) * size.width(), (card / columns_) * size.height(), size.width(), size.height()};
}

QImage HallAtlas::card(int card) const {
    // copy returns a separate image, so the result is unchanged when setFace or setName later
    // repaint the atlas.
    return bands_.last().copy(cell(kBands - 1, card));
}

void HallAtlas::build(const QStringList& names, const QSize& cardSize, bool photos) {
    clear();
    count_ = static_cast<int>(names.size());
    photos_ = photos;
    // With no names the band and size lists stay empty, so cell, card and band must not be called.
    if (count_ == 0) {
        return;
    }
    // Ten names give 4 columns and 3 rows, which leaves the last two cells black.
    columns_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(count_ * 1.0))));
    const int rows = (count_ + columns_ - 1) / columns_;
    for (int b = 0; b < kBands; ++b) {
        const qreal scale = bandScale(b);
        // Each band's cell is cardSize times that band's scale, rounded and at least 2×2.
        cellSizes_.append(QSize(std::max(2, static_cast<int>(std::lround(cardSize.width() * scale))),
                                std::max(2, static_cast<int>(std::lround(cardSize.height() * scale)))));
    }
    const QSize front = cellSizes_.last();
    QImage top(front.width() * columns_, front.height() * rows, QImage::Format_RGB32);
    // The black fill means unused cells hold defined pixels in an opaque format.
    top.fill(Qt::black);
    // resize adds null images for the deeper bands, which the loop below replaces.
    bands_.resize(kBands);
    bands_.last() = top;
    for (int i = 0; i < count_; ++i) {
        paintCard(i, names.at(i));
    }
    // The deeper bands are the front one made smaller and darker at once: one pass each, not one per card.
    for (int b = 0; b < kBands - 1; ++b) {
        const QSize size = cellSizes_.at(b);
        QImage band =
            bands_.last()
                .scaled(size.width() * columns_, size.height() * rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        QPainter painter(&band);
        painter.fillRect(band.rect(), QColor(0, 0, 0, static_cast<int>(255 * (1 - bandBrightness(b)))));
        painter.end();
        bands_[b] = band;
    }
}

// paintCard repaints the card's front cell completely. After the translate, all coordinates are
// relative to the cell.
void HallAtlas::paintCard(int card, const QString& name) {
    QImage& top = bands_.last();
    const QRect at = cell(kBands - 1, card);
    QPainter painter(&top);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(at.topLeft());
    const QSize size = at.size();
    if (photos_) {
        // The whole cell is filled with the edge colour first, so the 1–2 pixel border around the
        // face shows it.
        painter.fillRect(QRect(QPoint(0, 0), size), kCardEdge);
        const QRect face = faceRect(size);
        QLinearGradient shade(0, face.top(), 0, face.bottom());
        shade.setColorAt(0, QColor(118, 26, 30));
        shade.setColorAt(1, QColor(60, 8, 12));
        painter.fillRect(face, shade);
        // A soft silhouette until the face arrives.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 214, 140, 70));
        const qreal w = face.width();
        painter.drawEllipse(QPointF(face.center().x() + 0.5, face.top() + face.height() * 0.36), w * 0.2, w * 0.2);
        painter.drawRoundedRect(
            QRectF(face.left() + w * 0.2, face.top() + face.height() * 0.62, w * 0.6, face.height() * 0.38), w * 0.2,
            w * 0.2);
        // The name plate fills the space from below the face to one pixel above the cell bottom.
        // In a 30×50 cell the face bottom is at y 35, so the plate starts at y 36 and is 13 pixels
        // tall.
        const QRect plate(face.left(), face.bottom() + 1, face.width(), size.height() - face.bottom() - 2);
        painter.fillRect(plate, kPlate);
        // A plate under 5 pixels tall gets no name.
        if (plate.height() >= 5) {
            QFont font = cardFont(plate.height() * 0.78);
            const qreal natural = QFontMetricsF(font).horizontalAdvance(name);
            if (natural > plate.width() * 0.94) {
                // A name wider than 94% of the plate shrinks in proportion, to no less than 4
                // pixels. A 100-pixel advance on a 50-pixel plate scales by 0.47.
                font.setPixelSize(std::max(4, static_cast<int>(font.pixelSize() * plate.width() * 0.94 / natural)));
            }
            painter.setFont(font);
            painter.setPen(kNameColour);
            painter.drawText(plate, Qt::AlignCenter, name);
        }
        return;
    }
    QLinearGradient plate(0, 0, 0, size.height());
    plate.setColorAt(0, kTextPlateTop);
    plate.setColorAt(1, kTextPlateBottom);
    painter.fillRect(QRect(QPoint(0, 0), size), plate);
    // The border width is a fourteenth of the cell height, at least 1 pixel.
    painter.setPen(QPen(kCardEdge, std::max(1, size.height() / 14)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(0.5, 0.5), QSizeF(size) - QSizeF(1, 1)));
    QFont font = cardFont(size.height() * 0.5);
    const qreal room = size.width() * 0.9;
    const qreal natural = QFontMetricsF(font).horizontalAdvance(name);
    if (natural > room) {
        // Text cards use the same shrink rule, with 90% of the width as room.
        font.setPixelSize(std::max(4, static_cast<int>(font.pixelSize() * room / natural)));
    }
    painter.setFont(font);
    painter.setPen(kTextColour);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, name);
}

void HallAtlas::syncBands(int card) {
    // The front cell is drawn scaled into each deeper band's cell and darkened with the same alpha
    // build uses, so a repainted card matches cards made in build.
    const QRect source = cell(kBands - 1, card);
    for (int b = 0; b < kBands - 1; ++b) {
        QPainter painter(&bands_[b]);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect target = cell(b, card);
        painter.drawImage(target, bands_.last(), source);
        painter.fillRect(target, QColor(0, 0, 0, static_cast<int>(255 * (1 - bandBrightness(b)))));
    }
}

void HallAtlas::setFace(int card, const QImage& thumbnail) {
    // Out-of-range cards, name-card atlases and null thumbnails are ignored.
    if (card < 0 || card >= count_ || !photos_ || thumbnail.isNull()) {
        return;
    }
    const QRect at = cell(kBands - 1, card);
    QPainter painter(&bands_.last());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The thumbnail is stretched into the face rectangle without keeping its aspect ratio.
    painter.drawImage(faceRect(at.size()).translated(at.topLeft()), thumbnail);
    // The painter is ended before syncBands reads the front band.
    painter.end();
    syncBands(card);
}

void HallAtlas::setName(int card, const QString& name) {
    if (card < 0 || card >= count_) {
        return;
    }
    // The whole card is repainted, so a photo card shows the silhouette again until setFace is
    // called for it.
    paintCard(card, name);
    syncBands(card);
}

}  // namespace screen
