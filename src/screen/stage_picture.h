#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace screen {

// A picture box: the background (covering the whole box) or a photo tile (proportional or filling, with a
// thin frame around the photo). An empty box paints nothing, so what lies behind shows through. Photos are
// made for the box's device pixels (its size times the device pixel ratio) and shown pixel for pixel.
class StagePicture : public QWidget {
    Q_OBJECT

public:
    // Cover: scaled to cover the box with its proportions kept, centred, the overflow cut off.
    enum class Fit { Stretch, Cover, Proportional, Fill };

    StagePicture(const QString& name, Fit fit, QWidget* parent);

    void setPicture(const QImage& image);
    void clear() { setPicture(QImage()); }
    bool hasPicture() const { return !image_.isNull(); }
    const QImage& picture() const { return image_; }

    void setFit(Fit fit);
    Fit fit() const { return fit_; }

    // A tile in front of the background paints the background itself where its photo does not cover it,
    // so that a changing photo never repaints the background picture behind it.
    void setBackdrop(StagePicture* backdrop);
    // The picture as painted over the whole box (the background), at the box's device pixels.
    const QPixmap& stretchedPixmap() const;
    // Darkens the picture's lowest part, where backgrounds carry their lettering, so that what a draw puts
    // there (a banner, name plates) does not stand on it.
    void setFloorShade(bool shade);
    bool floorShade() const { return floorShade_; }

    // The frame of a photo tile; the photo is made to fit inside it.
    void setFrameWidth(int width);
    int frameWidth() const { return frame_; }
    QSize photoArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool covers() const;
    QRectF shownRectF(const QImage& image, qreal ratio) const;
    QRect shownRect(const QImage& image) const;
    QRect paintedRect(const QImage& image) const;

    QImage image_;
    mutable QPixmap stretched_;  // the background scaled to the box once, not at every repaint
    StagePicture* backdrop_ = nullptr;
    Fit fit_;
    int frame_ = 0;
    bool floorShade_ = false;
};

}  // namespace screen
