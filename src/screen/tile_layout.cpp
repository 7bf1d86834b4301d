/*
 * Splits the screen into equal photo tiles for a count clamped to 1..draw::kMostPhotos. Each case
 * builds the full grid for its group (one, two side by side, 2x2 or 3x2) and the first n cells are
 * returned, so three photos leave the lower-right cell empty.
 */
#include "screen/tile_layout.h"

#include <algorithm>

#include "draw/draw_request.h"

namespace screen {

QList<QRect> photoTileRects(int count, const QSize& screen) {
    const int n = std::clamp(count, 1, draw::kMostPhotos);
    const int w = screen.width();
    const int h = screen.height();
    const int w2 = w / 2;
    const int h2 = h / 2;
    // These are integer divisions. On a 1366-wide screen w3 is 455, so the three columns cover
    // 1365 pixels and the last column of pixels stays uncovered.
    const int w3 = w / 3;
    QList<QRect> rects;
    switch (n) {
        case 1:
            rects = {QRect(0, 0, w, h)};
            break;
        case 2:
            rects = {QRect(0, 0, w2, h), QRect(w2, 0, w2, h)};
            break;
        case 3:
        case 4:
            rects = {QRect(0, 0, w2, h2), QRect(w2, 0, w2, h2), QRect(0, h2, w2, h2), QRect(w2, h2, w2, h2)};
            break;
        default:
            rects = {QRect(0, 0, w3, h2),  QRect(w3, 0, w3, h2),  QRect(2 * w3, 0, w3, h2),
                     QRect(0, h2, w3, h2), QRect(w3, h2, w3, h2), QRect(2 * w3, h2, w3, h2)};
            break;
    }
    // mid(0, n) keeps cells in row order. Five photos drop the lower-right cell, and any count
    // above six still yields at most the six cells built.
    return rects.mid(0, n);
}

}  // namespace screen
