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

int departmentPixelSize(const QSize& stage) {
    return std::max(9, static_cast<int>(std::ceil(stage.height() * 0.021)));
}

PlateLines plateLines(const QRect& plate, const QSize& stage) {
    const int inset = std::max(2, plate.height() / 16);
    const int line = std::min(departmentPixelSize(stage) * 9 / 8, plate.height() / 3);
    const QRect department(plate.left(), plate.bottom() - inset - line + 1, plate.width(), line);
    return {QRect(plate.left(), plate.top(), plate.width(), department.top() - plate.top()), department};
}

int cardFrame(const QSize& stage) {
    return std::max(4, stage.height() / 170);
}

QRectF zoomedFrame(const QRect& photo, int frame, double zoom) {
    const QRectF box(photo);
    const QSizeF grown = box.size() * zoom;
    const QRectF zoomed(box.center().x() - grown.width() / 2, box.bottom() - grown.height(), grown.width(),
                        grown.height());
    return zoomed.adjusted(-frame, -frame, frame, frame);
}

namespace {

struct CardMetrics {
    QRect safe;
    int gutter;
    int plate;
    int plateGap;
    int frame;
};

CardMetrics metricsFor(const QSize& stage) {
    return {stageBands(stage).safe, std::max(8, percentOf(stage.width(), 2.5)), namePixelSize(stage) * 3 / 2,
            std::max(4, percentOf(stage.height(), 0.8)), cardFrame(stage)};
}

// The widest a row's cell may be: the safe width shared by the row's cards and gutters.
int widestCell(int columns, const CardMetrics& m) {
    return (m.safe.width() - (columns - 1) * m.gutter) / columns;
}

// The tallest photo these rows allow: each row holds the zoom's room above the photo, the photo, its frame,
// the gap and the plate; each cell the zoomed photo with its frame.
double photoHeightFor(const QList<int>& rows, const CardMetrics& m) {
    const int rowCount = static_cast<int>(rows.size());
    const int columns = *std::max_element(rows.begin(), rows.end());
    const double byHeight =
        (m.safe.height() - (rowCount - 1) * m.gutter - rowCount * (2 * m.frame + m.plateGap + m.plate)) /
        (rowCount * kRevealZoom);
    const double byWidth = (widestCell(columns, m) - 2 * m.frame) / kRevealZoom / kCardAspect;
    return std::max(1.0, std::min(byHeight, byWidth));
}

QList<int> rowsFor(int count, const CardMetrics& m) {
    static const QList<QList<int>> balanced{{1}, {2}, {3}, {2, 2}, {3, 2}, {3, 3}};
    const QList<int>& rows = balanced.at(count - 1);
    if (count >= 4 && photoHeightFor({count}, m) > photoHeightFor(rows, m)) {
        return {count};  // a wide screen: one row shows larger faces than two
    }
    return rows;
}

}  // namespace

QList<int> cardRows(int count, const QSize& stage) {
    return rowsFor(std::clamp(count, 1, draw::kMostPhotos), metricsFor(stage));
}

QList<CardRect> balancedCards(int count, const QSize& stage, bool grand) {
    const int n = std::clamp(count, 1, draw::kMostPhotos);
    const CardMetrics m = metricsFor(stage);
    const QList<int> rows = rowsFor(n, m);
    const int columns = *std::max_element(rows.begin(), rows.end());
    const int rowCount = static_cast<int>(rows.size());
    double tallest = photoHeightFor(rows, m);
    if (n == 1 && !grand) {
        tallest *= 0.82;  // the grand prize's single card is the largest one
    }
    // Exactly 3:4: the width a multiple of three, the height four thirds of it.
    const int photoWidth = std::max(3, static_cast<int>(tallest * kCardAspect) / 3 * 3);
    const int photoHeight = photoWidth / 3 * 4;
    const int headroom = static_cast<int>(std::ceil((kRevealZoom - 1) * photoHeight)) + m.frame;
    const int zoomedWidth = static_cast<int>(std::ceil(photoWidth * kRevealZoom)) + 2 * m.frame;
    // Each card stands in a cell wider than its photo where the row has room, so a name of several
    // characters fits its plate at full size.
    const int cellWidth =
        std::min(widestCell(columns, m), std::max({zoomedWidth + 2 * (m.gutter / 3), photoWidth * 3 / 2, zoomedWidth}));
    const int cardHeight = headroom + photoHeight + m.frame + m.plateGap + m.plate;
    const int blockHeight = rowCount * cardHeight + (rowCount - 1) * m.gutter;
    int top = m.safe.top() + (m.safe.height() - blockHeight) / 2;

    QList<CardRect> cards;
    for (int inRow : rows) {
        const int rowWidth = inRow * cellWidth + (inRow - 1) * m.gutter;
        int left = m.safe.left() + (m.safe.width() - rowWidth) / 2;
        for (int i = 0; i < inRow; ++i) {
            const QRect photo(left + (cellWidth - photoWidth) / 2, top + headroom, photoWidth, photoHeight);
            cards.append({photo, QRect(left, photo.bottom() + 1 + m.frame + m.plateGap, cellWidth, m.plate)});
            left += cellWidth + m.gutter;
        }
        top += cardHeight + m.gutter;
    }
    return cards;
}

}  // namespace screen
