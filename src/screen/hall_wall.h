#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace screen {

// The hall's second arrangement: the cards as a flat wall instead of a sphere. A small pool looks sparse on a
// sphere and a very wide screen (an LED wall, two projectors side by side) leaves most of its width empty
// around one, so these get the wall; see prefersWall.
struct HallWall {
    QRectF area;      // where the wall stands
    QSizeF card;      // one card, without its gap
    QSizeF cell;      // one card with its gap
    int columns = 1;  // columns of the whole wall (more than the area shows when it scrolls)
    int rows = 1;
    bool scrolls = false;  // a wall wider than the area runs past it as a loop; a fitting one stands still

    // The wall for this many cards of this shape (height : width) in the area, with cards at most largest high.
    static HallWall fit(int cards, const QRectF& area, qreal cardRatio, qreal largest);
    // Cards up to this many always make a wall: on a sphere they would stand apart like dots.
    static constexpr int kFewCards = 60;
    // The wall rather than the sphere: few cards, or a screen more than twice as wide as it is high.
    static bool prefersWall(int cards, const QSizeF& stage);

    // Where card i's centre stands with the wall run offset pixels to the left (a scrolling wall wraps round).
    QPointF centre(int index, int count, qreal offset) const;
    // The length of one round of a scrolling wall.
    qreal loop() const { return columns * cell.width(); }
};

}  // namespace screen
