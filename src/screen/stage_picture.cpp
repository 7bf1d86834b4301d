#include "screen/stage_picture.h"

#include <QPaintEvent>
#include <QPainter>

namespace screen {

namespace {
const QColor kNoPicture(70, 8, 12);  // a deep festive red until a background is loaded
}

StagePicture::StagePicture(const QString& name, Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the screen behind (its menu)
    // The background covers the screen area completely, so nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, fit == Fit::Stretch);
}

void StagePicture::setPicture(const QImage& image) {
    const QRect before = paintedRect(image_);
    image_ = image;
    stretched_ = QPixmap();
    if (fit_ == Fit::Stretch) {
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

QRect StagePicture::shownRect(const QImage& image) const {
    const QRect area = rect().adjusted(frame_, frame_, -frame_, -frame_);
    if (image.isNull() || fit_ != Fit::Proportional) {
        return area;
    }
    QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    if (std::abs(size.width() - image.width()) <= 1 && std::abs(size.height() - image.height()) <= 1) {
        size = image.size();  // already made for this tile: shown pixel for pixel
    }
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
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

const QPixmap& StagePicture::stretchedPixmap() const {
    if (!image_.isNull() && stretched_.size() != size()) {
        stretched_ = QPixmap::fromImage(image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return stretched_;
}

namespace {

// Paints the background picture (or its plain colour) into the given rects of a widget at offset.
void paintBackground(QPainter& painter, const QPixmap& pixmap, const QRegion& region, const QPoint& offset) {
    for (const QRect& dirty : region) {
        if (pixmap.isNull()) {
            painter.fillRect(dirty, kNoPicture);
        } else {
            painter.drawPixmap(dirty, pixmap, dirty.translated(offset));
        }
    }
}

}  // namespace

void StagePicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (fit_ == Fit::Stretch) {
        // Painted only where something changed: a roll step repaints six photo-sized holes at most.
        paintBackground(painter, stretchedPixmap(), event->region(), QPoint());
        return;
    }
    const QRect shown = image_.isNull() ? QRect() : shownRect(image_);
    if (backdrop_) {
        paintBackground(painter, backdrop_->stretchedPixmap(), event->region() - shown, pos() - backdrop_->pos());
    }
    if (image_.isNull()) {
        return;
    }
    if (frame_ > 0) {
        // A light frame and a soft shadow along its right and bottom edges lift the photo off the
        // background; only the shadow's own strips are blended, never the area under the photo.
        const QRect framed = shown.adjusted(-frame_, -frame_, frame_, frame_);
        for (const auto& [offset, alpha] : {std::pair{3, 70}, std::pair{1, 60}}) {
            const QColor shade(0, 0, 0, alpha);
            painter.fillRect(QRect(framed.right() + 1, framed.top() + offset, offset, framed.height()), shade);
            painter.fillRect(QRect(framed.left() + offset, framed.bottom() + 1, framed.width() - offset, offset),
                             shade);
        }
        // The frame's four strips only: the photo covers the rest.
        const QColor cream(255, 248, 225);
        painter.fillRect(QRect(framed.left(), framed.top(), framed.width(), frame_), cream);
        painter.fillRect(QRect(framed.left(), shown.bottom() + 1, framed.width(), frame_), cream);
        painter.fillRect(QRect(framed.left(), shown.top(), frame_, shown.height()), cream);
        painter.fillRect(QRect(shown.right() + 1, shown.top(), frame_, shown.height()), cream);
    }
    if (image_.size() == shown.size()) {
        painter.drawImage(shown.topLeft(), image_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shown, image_);
    }
}

}  // namespace screen
