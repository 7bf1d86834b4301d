#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace screen {

// Places and sizes of tiles 1..n (n from 1 to 6) on a screen of the given size: one or two photos at
// full height, three or four in a 2x2 grid, five or six in a 3x2 grid.
QList<QRect> photoTileRects(int count, const QSize& screen);

}  // namespace screen
