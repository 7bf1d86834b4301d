#pragma once

#include <array>

#include "draw/draw_request.h"
#include "screen/stage_layout.h"

namespace screen {

class StagePicture;

// The classic stage: up to six framed photo tiles over the screen (tile_layout), each painting its own piece of
// the background around its photo; the text lines and the congratulation take the screen above the bar.
class ClassicLayout : public StageLayout {
public:
    // The tiles ("tile1" … "tile6") are made on the stage in front of the background they paint.
    ClassicLayout(QWidget* stage, StagePicture* backdrop);
    ~ClassicLayout() override;
    ClassicLayout(const ClassicLayout&) = delete;
    ClassicLayout& operator=(const ClassicLayout&) = delete;

    // Where the text lines and the congratulation go on a screen of this size.
    static QRect linesRect(const QSize& screen);

    StageKind kind() const override { return StageKind::Classic; }
    QList<QWidget*> widgets() const override;
    void arrange(int count, const QSize& screen) override;
    void fitStage(const QRect&) override {}
    int places() const override { return count_; }
    void showPhoto(int place, const QString& name, const QImage& photo) override;
    void clearPlace(int place) override;
    void clear() override;
    QImage photo(int place) const override;
    QSize photoSize(int place) const override;
    bool photosFill() const override;
    void setPhotosFill(bool fill) override;
    QRect linesArea(const QSize& screen) const override { return linesRect(screen); }

private:
    std::array<StagePicture*, draw::kMostPhotos> tiles_{};
    int count_ = 1;
};

}  // namespace screen
