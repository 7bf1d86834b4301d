#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace screen {

// What the audience sees is designed for a 1920 x 1080 screen. Sizes given in pixels or points there
// grow and shrink with the screen's height, so a projector and a television show the same picture.
inline constexpr int kDesignHeight = 1080;

qreal stageScale(const QSize& screen);
int stagePixels(qreal designPixels, const QSize& screen);
// A font of the design screen as shown on this one; sizes in points or pixels are both scaled.
QFont stageFont(const QFont& design, const QSize& screen);
// The bold CJK face of the cards, plates and banners, never smaller than `smallest` pixels.
QFont boldStageFont(int pixelSize, int smallest = 8);

// Where the text draw's lines go: a band in the middle of the picture, below the main title and above the
// art along the bottom, narrow enough to lie inside a 16:9 picture shown on a 4:3 screen. The generated
// backgrounds keep their art out of it (design rect 360, 150, 1200 x 730 of 1920 x 1080).
QRect textBand(const QSize& screen);

// A place saved on one screen ("1920x1080") moved to the same spot of another in proportion.
QString screenText(const QSize& screen);
QSize screenFromText(const QString& text);
QPoint placeOnScreen(const QPoint& saved, const QSize& savedOn, const QSize& screen);

}  // namespace screen
