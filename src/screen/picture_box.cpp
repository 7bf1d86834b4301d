/*
 * Paints one image in a widget, either stretched over the whole widget or scaled in proportion and
 * centred inside an optional light frame with a shadow. shownRect decides where the image goes,
 * and paintedRect adds the frame and the shadow, so setPicture repaints only the union of the old
 * and the new area. The stretched pixmap is a cache, dropped whenever the image, the fit or the
 * size changes and rebuilt lazily in paintEvent.
 */
#include "screen/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

namespace screen {

PictureBox::PictureBox(const QString& name, Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the screen behind (its menu)
}

void PictureBox::setPicture(const QImage& image) {
    const QRect before = paintedRect(image_);
    image_ = image;
    stretched_ = QPixmap();
    update(before.united(paintedRect(image_)));
}

void PictureBox::setFit(Fit fit) {
    if (fit_ != fit) {
        fit_ = fit;
        stretched_ = QPixmap();
        update();
    }
}

void PictureBox::setFrameWidth(int width) {
    frame_ = std::max(0, width);
    update();
}

QSize PictureBox::photoArea() const {
    // The inner area left after the frame on every side, never smaller than 1×1, so a caller
    // scaling to it always gets a valid size.
    return rect().adjusted(frame_, frame_, -frame_, -frame_).size().expandedTo(QSize(1, 1));
}

QRect PictureBox::shownRect(const QImage& image) const {
    const QRect area = rect().adjusted(frame_, frame_, -frame_, -frame_);
    // A stretched or a null image takes the whole inner area.
    if (image.isNull() || fit_ != Fit::Proportional) {
        return area;
    }
    QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    // Within one pixel of the image's own size counts as already scaled: a 300×401 image in a
    // 300×400 area scales to 299×400 and is then drawn at 300×401, unresampled.
    if (std::abs(size.width() - image.width()) <= 1 && std::abs(size.height() - image.height()) <= 1) {
        size = image.size();  // already made for this tile: shown pixel for pixel
    }
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

QRect PictureBox::paintedRect(const QImage& image) const {
    if (image.isNull()) {
        return {};
    }
    // The extra 3 on the right and bottom covers the shadow that paintEvent draws offset by 3.
    return shownRect(image).adjusted(-frame_, -frame_, frame_ + 3, frame_ + 3);  // frame and shadow
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size makes the cached stretched pixmap wrong, so it is rebuilt at the next paint.
    stretched_ = QPixmap();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    if (image_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (fit_ == Fit::Stretch) {
        if (stretched_.size() != size()) {
            stretched_ = QPixmap::fromImage(image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        const QRect dirty = event->rect();
        // The cached pixmap matches the widget pixel for pixel, so only the dirty part is copied,
        // from the same coordinates.
        painter.drawPixmap(dirty, stretched_, dirty);
        return;
    }
    const QRect shown = shownRect(image_);
    if (frame_ > 0) {
        // A soft shadow and a light frame lift the photo off the background.
        const QRect framed = shown.adjusted(-frame_, -frame_, frame_, frame_);
        // The far shadow, then the near one, then the light frame over both; the photo drawn next
        // covers the frame's middle.
        painter.fillRect(framed.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(framed.translated(1, 1), QColor(0, 0, 0, 60));
        painter.fillRect(framed, QColor(255, 248, 225));
    }
    // An image of exactly the shown size is drawn unscaled; any other size is scaled smoothly.
    if (image_.size() == shown.size()) {
        painter.drawImage(shown.topLeft(), image_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shown, image_);
    }
}

}  // namespace screen
