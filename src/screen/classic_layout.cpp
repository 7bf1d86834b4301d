#include "screen/classic_layout.h"

#include <algorithm>

#include "screen/control_bar.h"
#include "screen/stage_picture.h"
#include "screen/stage_scale.h"
#include "screen/tile_layout.h"

namespace screen {

namespace {
constexpr int kTileFrame = 4;
}

ClassicLayout::ClassicLayout(QWidget* stage, StagePicture* backdrop) {
    for (size_t i = 0; i < tiles_.size(); ++i) {
        auto* tile = new StagePicture(QStringLiteral("tile%1").arg(i + 1), StagePicture::Fit::Proportional, stage);
        tile->setFrameWidth(kTileFrame);
        tile->setBackdrop(backdrop);
        tile->hide();
        tiles_.at(i) = tile;
    }
}

ClassicLayout::~ClassicLayout() {
    for (StagePicture* tile : tiles_) {
        delete tile;
    }
}

QRect ClassicLayout::linesRect(const QSize& screen) {
    // The whole screen above three bar heights of the 1920 x 1080 design, in proportion on every screen: the
    // text lines and the congratulation stand at the same place of the picture on a projector and on a 4K
    // television, whatever size the operator's bar has there.
    return {0, 0, screen.width(), screen.height() - stagePixels(3 * ControlBar::kHeight, screen)};
}

QList<QWidget*> ClassicLayout::widgets() const {
    return {tiles_.begin(), tiles_.end()};
}

void ClassicLayout::arrange(int count, const QSize& screen) {
    count_ = std::clamp(count, 1, draw::kMostPhotos);
    const QList<QRect> rects = photoTileRects(count, screen);
    for (qsizetype i = 0; i < qsizetype(tiles_.size()); ++i) {
        StagePicture* tile = tiles_.at(static_cast<size_t>(i));
        if (i < rects.size()) {
            tile->setGeometry(rects.at(i));
            tile->show();
        } else {
            tile->hide();
        }
    }
}

void ClassicLayout::showPhoto(int place, const QString&, const QImage& photo) {
    tiles_.at(static_cast<size_t>(place))->setPicture(photo);
}

void ClassicLayout::clearPlace(int place) {
    tiles_.at(static_cast<size_t>(place))->clear();
}

void ClassicLayout::clear() {
    for (StagePicture* tile : tiles_) {
        tile->clear();
    }
}

QImage ClassicLayout::photo(int place) const {
    return tiles_.at(static_cast<size_t>(place))->picture();
}

QSize ClassicLayout::photoSize(int place) const {
    return tiles_.at(static_cast<size_t>(place))->photoArea();
}

bool ClassicLayout::photosFill() const {
    return tiles_.front()->fit() == StagePicture::Fit::Fill;
}

void ClassicLayout::setPhotosFill(bool fill) {
    for (StagePicture* tile : tiles_) {
        tile->setFit(fill ? StagePicture::Fit::Fill : StagePicture::Fit::Proportional);
    }
}

}  // namespace screen
