/*
 * Shows one picture in a sunken frame. The file is decoded once, to at most 1600 pixels a side and
 * never enlarged. Each paint fits the picture to the frame's inset area, scaled for the screen's
 * pixel ratio and centred. The scaled pixmap is cached in scaled_ and rebuilt only after a new
 * file, a clear or a resize empties it.
 */
#include "options/photo_preview.h"

#include <QPainter>

#include "imaging/image_decoder.h"

namespace options {

namespace {
// Decoded no larger than this: enough for the preview on any screen, and quick for a camera original.
constexpr int kDecodedSide = 1600;
}  // namespace

PhotoPreview::PhotoPreview(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(40, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PhotoPreview::showFile(const QString& path) {
    imaging::DecodeRequest request;
    request.box = QSize(kDecodedSide, kDecodedSide);
    request.enlarge = false;
    imaging::DecodedImage decoded = imaging::decodeImage(path, request);
    fileName_ = path;
    // A failed decode leaves a null picture while fileName_ still holds the path, so the frame
    // paints blank and showFile returns false.
    picture_ = decoded.ok() ? std::move(decoded.image) : QImage();
    scaled_ = QPixmap();
    update();
    return !picture_.isNull();
}

void PhotoPreview::clear() {
    fileName_.clear();
    picture_ = QImage();
    scaled_ = QPixmap();
    update();
}

QRect PhotoPreview::pictureArea() const {
    return contentsRect().adjusted(2, 2, -2, -2);
}

QSize PhotoPreview::shownSize() const {
    if (picture_.isNull()) {
        return {};
    }
    const QSize room = pictureArea().size();
    return imaging::fittedSize(picture_.size(), room, false, false);
}

void PhotoPreview::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Emptying the cache makes the next paint rebuild the pixmap at the new size.
    scaled_ = QPixmap();
}

void PhotoPreview::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) {
        return;
    }
    const QRect area = pictureArea();
    const QSize shown = shownSize();
    const qreal ratio = devicePixelRatioF();
    // For example, a shown size of 400×300 at ratio 1.5 needs 600×450 device pixels. The size is
    // bounded by the decoded picture, so it is never scaled up past it.
    const QSize pixels = (QSizeF(shown) * ratio).toSize().boundedTo(picture_.size());
    if (scaled_.isNull() || scaled_.size() != pixels) {
        scaled_ = QPixmap::fromImage(pixels == picture_.size()
                                         ? picture_
                                         : picture_.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is centred in the area; a 500-wide area with a 400-wide picture starts 50 pixels
    // in.
    const QRect target(area.x() + (area.width() - shown.width()) / 2, area.y() + (area.height() - shown.height()) / 2,
                       shown.width(), shown.height());
    painter.drawPixmap(target, scaled_);
}

}  // namespace options
