#include "screen/hall_wall.h"

#include <algorithm>
#include <cmath>

namespace screen {

namespace {

constexpr qreal kGap = 1.12;  // a cell is the card and an eighth more

}  // namespace

bool HallWall::prefersWall(int cards, const QSizeF& stage) {
    return cards <= kFewCards || stage.width() > 2 * stage.height();
}

HallWall HallWall::fit(int cards, const QRectF& area, qreal cardRatio, qreal largest) {
    HallWall wall;
    wall.area = area;
    const int n = std::max(1, cards);
    const qreal ratio = std::max<qreal>(0.05, cardRatio);
    // The largest card for which every card fits the area, trying every number of columns.
    qreal best = 0;
    for (int columns = 1; columns <= n; ++columns) {
        const int rows = (n + columns - 1) / columns;
        const qreal width = std::min(area.width() / (columns * kGap), area.height() / (rows * kGap * ratio));
        if (width > best) {
            best = width;
            wall.columns = columns;
            wall.rows = rows;
        }
    }
    if (best * ratio >= largest / 3 || n <= kFewCards) {
        const qreal width = std::min(best, largest / ratio);
        wall.card = QSizeF(width, width * ratio);
        wall.cell = wall.card * kGap;
        return wall;
    }
    // Too many for cards that read: rows of cards a third of the largest high, running past the area.
    wall.rows = std::max(1, static_cast<int>(area.height() / (largest / 3 * kGap)));
    wall.columns = (n + wall.rows - 1) / wall.rows;
    const qreal height = area.height() / (wall.rows * kGap);
    wall.card = QSizeF(height / ratio, height);
    wall.cell = wall.card * kGap;
    wall.scrolls = wall.loop() > area.width() + wall.cell.width();
    return wall;
}

QPointF HallWall::centre(int index, int count, qreal offset) const {
    if (!scrolls) {
        // Rows filled left to right, the last one centred; the block centred in the area.
        const int row = index / columns;
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const qreal rowLeft = area.center().x() - inRow * cell.width() / 2;
        const qreal top = area.center().y() - rows * cell.height() / 2;
        return {rowLeft + (index % columns + 0.5) * cell.width(), top + (row + 0.5) * cell.height()};
    }
    // Column by column, so that the loop has no half-empty column in its middle.
    const int column = index / rows;
    const qreal top = area.center().y() - rows * cell.height() / 2;
    const qreal x = std::fmod(column * cell.width() - offset, loop());
    const qreal wrapped = x < -cell.width() ? x + loop() : x;
    return {area.left() + wrapped + cell.width() / 2, top + (index % rows + 0.5) * cell.height()};
}

}  // namespace screen
