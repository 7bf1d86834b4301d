#include "screen/card_layout.h"

#include <algorithm>
#include <cmath>

#include "draw/draw_request.h"

namespace screen {

namespace {

int percentOf(int length, double percent) {
    return static_cast<int>(std::lround(length * percent / 100.0));
}

}  // namespace

StageBands stageBands(const QSize& stage) {
    const int w = stage.width();
    const int h = stage.height();
    const int topEnd = percentOf(h, 15);
    const int bottomStart = percentOf(h, 86);
    const int side = percentOf(w, 4);
    return {QRect(0, 0, w, topEnd),
            QRect(side, topEnd + percentOf(h, 1), w - 2 * side, bottomStart - topEnd - percentOf(h, 2)),
            QRect(0, bottomStart, w, h - bottomStart)};
}

int namePixelSize(const QSize& stage) {
    return std::max(12, static_cast<int>(std::ceil(stage.height() * 0.052)));
}

int bannerPixelSize(const QSize& stage) {
    return std::max(11, static_cast<int>(std::ceil(stage.height() * 0.042)));
}

QList<CardRect> balancedCards(int count, const QSize& stage) {
    const int n = std::clamp(count, 1, draw::kMostPhotos);
    static const QList<QList<int>> rowsFor{{1}, {2}, {3}, {2, 2}, {3, 2}, {3, 3}};
    const QList<int>& rows = rowsFor.at(n - 1);
    const int columns = *std::max_element(rows.begin(), rows.end());
    const QRect safe = stageBands(stage).safe;
    const int gutter = std::max(8, percentOf(stage.width(), 2.5));
    const int plate = namePixelSize(stage) * 3 / 2;
    const int plateGap = std::max(4, percentOf(stage.height(), 0.8));
    const int rowCount = static_cast<int>(rows.size());

    // Portrait boxes (3:4) as large as the rows and the widest row allow.
    const int rowHeight = (safe.height() - (rowCount - 1) * gutter) / rowCount;
    int photoHeight = rowHeight - plate - plateGap;
    int photoWidth = photoHeight * 3 / 4;
    const int widest = (safe.width() - (columns - 1) * gutter) / columns;
    if (photoWidth > widest) {
        photoWidth = widest;
        photoHeight = photoWidth * 4 / 3;
    }
    // Each card stands in a cell wider than its photo where the row has room, so a name of several
    // characters fits its plate at full size.
    const int cellWidth = std::min(widest, std::max(photoWidth + 2 * (gutter / 3), photoWidth * 3 / 2));
    const int cardHeight = photoHeight + plateGap + plate;
    const int blockHeight = rowCount * cardHeight + (rowCount - 1) * gutter;
    int top = safe.top() + (safe.height() - blockHeight) / 2;

    QList<CardRect> cards;
    for (int inRow : rows) {
        const int rowWidth = inRow * cellWidth + (inRow - 1) * gutter;
        int left = safe.left() + (safe.width() - rowWidth) / 2;
        for (int i = 0; i < inRow; ++i) {
            const QRect photo(left + (cellWidth - photoWidth) / 2, top, photoWidth, photoHeight);
            cards.append({photo, QRect(left, photo.bottom() + 1 + plateGap, cellWidth, plate)});
            left += cellWidth + gutter;
        }
        top += cardHeight + gutter;
    }
    return cards;
}

}  // namespace screen
