#include "screen/stage_picture.h"

#include <QHash>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace screen {

namespace {
const QColor kNoPicture(70, 8, 12);  // a deep festive red until a background is loaded
}

StagePicture::StagePicture(const QString& name, Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the screen behind (its menu)
    // The background covers the screen area completely, so nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, covers());
}

void StagePicture::setPicture(const QImage& image) {
    const QRect before = paintedRect(image_);
    image_ = image;
    stretched_ = QPixmap();
    if (covers()) {
        update();
    } else {
        update(before.united(paintedRect(image_)));
    }
}

void StagePicture::setFit(Fit fit) {
    if (fit_ != fit) {
        fit_ = fit;
        stretched_ = QPixmap();
        update();
    }
}

void StagePicture::setFrameWidth(int width) {
    frame_ = std::max(0, width);
    update();
}

QSize StagePicture::photoArea() const {
    return rect().adjusted(frame_, frame_, -frame_, -frame_).size().expandedTo(QSize(1, 1));
}

// Where the photo goes, on whole device pixels: a photo made for the tile's device pixels is shown pixel for
// pixel, so it stays sharp on a 4K or HiDPI screen.
QRectF StagePicture::shownRectF(const QImage& image, qreal ratio) const {
    const QRect area = rect().adjusted(frame_, frame_, -frame_, -frame_);
    if (image.isNull() || fit_ != Fit::Proportional) {
        return area;
    }
    const QRect device(qRound(area.x() * ratio), qRound(area.y() * ratio), qRound(area.width() * ratio),
                       qRound(area.height() * ratio));
    QSize size = image.size().scaled(device.size(), Qt::KeepAspectRatio);
    if (std::abs(size.width() - image.width()) <= 1 && std::abs(size.height() - image.height()) <= 1) {
        size = image.size();  // already made for this tile: shown pixel for pixel
    }
    const QPointF topLeft(device.x() + (device.width() - size.width()) / 2,
                          device.y() + (device.height() - size.height()) / 2);
    return {topLeft / ratio, QSizeF(size) / ratio};
}

QRect StagePicture::shownRect(const QImage& image) const {
    return shownRectF(image, devicePixelRatioF()).toAlignedRect();
}

QRect StagePicture::paintedRect(const QImage& image) const {
    if (image.isNull()) {
        return {};
    }
    return shownRect(image).adjusted(-frame_, -frame_, frame_ + 3, frame_ + 3);  // frame and shadow
}

void StagePicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    stretched_ = QPixmap();
}

void StagePicture::setBackdrop(StagePicture* backdrop) {
    backdrop_ = backdrop;
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop != nullptr || fit_ == Fit::Stretch);
}

bool StagePicture::covers() const {
    return fit_ == Fit::Stretch || fit_ == Fit::Cover;
}

const QPixmap& StagePicture::stretchedPixmap() const {
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * ratio).toSize();
    if (image_.isNull() || device.isEmpty() ||
        (stretched_.size() == device && stretched_.devicePixelRatio() == ratio)) {
        return stretched_;
    }
    QImage scaled;
    if (fit_ == Fit::Cover) {
        // Proportions kept, centred, the overflow cut: a 16:9 picture on a 4:3 projector loses its sides
        // instead of turning circles into ovals.
        const QSize cover = image_.size().scaled(device, Qt::KeepAspectRatioByExpanding);
        const QRect crop(QPoint((cover.width() - device.width()) / 2, (cover.height() - device.height()) / 2), device);
        const QRectF source(QPointF(crop.x() * qreal(image_.width()) / cover.width(),
                                    crop.y() * qreal(image_.height()) / cover.height()),
                            QSizeF(device.width() * qreal(image_.width()) / cover.width(),
                                   device.height() * qreal(image_.height()) / cover.height()));
        scaled = image_.copy(source.toAlignedRect()).scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        scaled = image_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (floorShade_) {
        // From clear at 70 % of the height to dark where the lettering starts.
        QPainter painter(&scaled);
        const int h = scaled.height();
        const QRect floor(0, h * 7 / 10, scaled.width(), h - h * 7 / 10);
        QLinearGradient shade(floor.topLeft(), QPointF(floor.left(), h * 0.83));
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(24, 0, 0, 205));
        painter.fillRect(floor, shade);
    }
    stretched_ = QPixmap::fromImage(scaled);
    stretched_.setDevicePixelRatio(ratio);
    return stretched_;
}

void StagePicture::setFloorShade(bool shade) {
    if (floorShade_ != shade) {
        floorShade_ = shade;
        stretched_ = QPixmap();
        update();
    }
}

namespace {

// Paints the background picture (or its plain colour) into the given rects of a widget at offset. The
// pixmap holds device pixels, which its source rects count in.
void paintBackground(QPainter& painter, const QPixmap& pixmap, const QRegion& region, const QPoint& offset) {
    const qreal ratio = pixmap.devicePixelRatio();
    for (const QRect& dirty : region) {
        if (pixmap.isNull()) {
            painter.fillRect(dirty, kNoPicture);
        } else {
            const QRectF source = QRectF(dirty.translated(offset));
            painter.drawPixmap(QRectF(dirty), pixmap, QRectF(source.topLeft() * ratio, source.size() * ratio));
        }
    }
}

// Qt blends a translucent solid fill span by span, which makes a tall thin strip cost thirty times what
// blending an image of the same colour costs; the shadows come from such an image, grown as needed.
void fillTranslucent(QPainter& painter, const QRectF& rect, const QColor& colour) {
    static QHash<QRgb, QImage> plates;
    QImage& plate = plates[colour.rgba()];
    const QSize need = rect.size().toSize().expandedTo(QSize(1, 1));
    if (plate.width() < need.width() || plate.height() < need.height()) {
        plate = QImage(need.expandedTo(plate.size()), QImage::Format_ARGB32_Premultiplied);
        plate.fill(colour);
    }
    painter.drawImage(rect, plate, QRectF(QPointF(0, 0), rect.size()));
}

}  // namespace

void StagePicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (covers()) {
        // Painted only where something changed: a roll step repaints six photo-sized holes at most.
        paintBackground(painter, stretchedPixmap(), event->region(), QPoint());
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();  // the screen's, or a grab's
    const QRectF exact = image_.isNull() ? QRectF() : shownRectF(image_, ratio);
    if (backdrop_) {
        // Everywhere but the whole pixels the photo covers; an edge on a half pixel gets the backdrop first.
        const QRect covered(
            QPoint(static_cast<int>(std::ceil(exact.left())), static_cast<int>(std::ceil(exact.top()))),
            QPoint(static_cast<int>(std::floor(exact.right())) - 1, static_cast<int>(std::floor(exact.bottom())) - 1));
        paintBackground(painter, backdrop_->stretchedPixmap(), event->region() - covered, pos() - backdrop_->pos());
    }
    if (image_.isNull()) {
        return;
    }
    if (frame_ > 0) {
        // A light frame and a soft shadow along its right and bottom edges lift the photo off the
        // background; only the shadow's own strips are blended, never the area under the photo.
        const qreal f = frame_;
        const QRectF framed = exact.adjusted(-f, -f, f, f);
        for (const auto& [offset, alpha] : {std::pair{3.0, 70}, std::pair{1.0, 60}}) {
            const QColor shade(0, 0, 0, alpha);
            fillTranslucent(painter, QRectF(framed.right(), framed.top() + offset, offset, framed.height()), shade);
            fillTranslucent(painter, QRectF(framed.left() + offset, framed.bottom(), framed.width() - offset, offset),
                            shade);
        }
        // The frame's four strips only: the photo covers the rest.
        const QColor cream(255, 248, 225);
        painter.fillRect(QRectF(framed.left(), framed.top(), framed.width(), f), cream);
        painter.fillRect(QRectF(framed.left(), exact.bottom(), framed.width(), f), cream);
        painter.fillRect(QRectF(framed.left(), exact.top(), f, exact.height()), cream);
        painter.fillRect(QRectF(exact.right(), exact.top(), f, exact.height()), cream);
    }
    const QPointF deviceTopLeft = exact.topLeft() * ratio;
    if ((exact.size() * ratio).toSize() == image_.size() && painter.transform().type() <= QTransform::TxTranslate) {
        // Pixel for pixel: copied in device pixels, which Qt does line by line instead of sampling each one.
        painter.save();
        painter.scale(1 / ratio, 1 / ratio);
        painter.drawImage(deviceTopLeft.toPoint(), image_);
        painter.restore();
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(exact, image_);
    }
}

}  // namespace screen
