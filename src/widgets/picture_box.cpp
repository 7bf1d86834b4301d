/*
 * Shows one decoded photo scaled to fit its frame and keeps a cached pixmap at the current size.
 * loadFile decodes and stores the image and clears the cache, and resizeEvent clears it too.
 * paintEvent rebuilds the cache only when it is missing or of the wrong size, then draws it
 * centred.
 */
#include "widgets/picture_box.h"

#include <QImageReader>
#include <QPainter>

namespace widgets {

namespace {
// Photos are decoded no larger than this; a winner's picture never needs more on any screen.
constexpr int kMaxDecodedSide = 2048;
}  // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(40, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool PictureBox::loadFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Large photos are scaled down while decoding, keeping their aspect: a 6000×4000 file comes in
    // as 2048×1365.
    if (size.isValid() && std::max(size.width(), size.height()) > kMaxDecodedSide) {
        reader.setScaledSize(size.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    picture_ = std::move(image);
    fileName_ = path;
    scaled_ = QPixmap();
    update();
    return true;
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    scaled_ = QPixmap();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) {
        return;
    }
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    const qreal ratio = devicePixelRatioF();
    // The target is in device pixels, so on a ratio-2 screen a 300×200 area becomes 600×400 and
    // the picture stays sharp.
    const QSize target = (QSizeF(area.size()) * ratio).toSize();
    if (scaled_.isNull() || (scaled_.size() != picture_.size().scaled(target, Qt::KeepAspectRatio))) {
        scaled_ = QPixmap::fromImage(picture_.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    const QSizeF shown = QSizeF(scaled_.size()) / ratio;
    QPainter painter(this);
    painter.drawPixmap(
        QPointF(area.x() + (area.width() - shown.width()) / 2, area.y() + (area.height() - shown.height()) / 2),
        scaled_);
}

}  // namespace widgets
