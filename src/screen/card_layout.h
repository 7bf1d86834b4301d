#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace screen {

// The modern stage's bands on a stage of this size: the top band (titles, and the congratulation line at
// the stop), the safe area for the photos or the text lines, and the bottom band for the level banner.
struct StageBands {
    QRect top;
    QRect safe;
    QRect bottom;
};
StageBands stageBands(const QSize& stage);

// Cards are portraits of this shape (width : height); every photo is cropped to it around the face.
inline constexpr double kCardAspect = 3.0 / 4.0;
// How much a winner's photo grows in the reveal. It grows from the middle of its bottom edge, so it rises away
// from its own name plate; the layout keeps room for it above and beside every card.
inline constexpr double kRevealZoom = 1.06;

// One photo card: the photo box and the name plate under it.
struct CardRect {
    QRect photo;
    QRect name;
    QRect whole() const { return photo.united(name); }
};

// Balanced cards for 1 to 6 photos inside the safe area: 1 centred, 2 side by side, 3 in a row, 4 as 2 x 2,
// 5 as 3 + 2 centred, 6 as 3 x 2 — or 4 to 6 in one row when that makes the faces larger (a wide screen).
// Uniform 3:4 boxes, even gutters, the block centred; the zoomed reveal (zoomedFrame) of any card stays inside
// the safe area and clear of every plate and every other card. A grand single card takes the whole height;
// any other single card a little less, so the grand prize stands out.
QList<CardRect> balancedCards(int count, const QSize& stage, bool grand = false);
// The cards per row, top to bottom, that balancedCards uses.
QList<int> cardRows(int count, const QSize& stage);

// The frame's width around a photo on a stage of this size.
int cardFrame(const QSize& stage);
// The outer edge of a card's frame at the full zoom of the reveal (zoom 1: at rest).
QRectF zoomedFrame(const QRect& photo, int frame, double zoom = kRevealZoom);

// The height of a name plate's text: at least 5 % of the stage, so a name reads from the back of the hall.
int namePixelSize(const QSize& stage);
// The banner's text height: at least 4 % of the stage.
int bannerPixelSize(const QSize& stage);
// A department's text height under a name: smaller than the name, still read from the middle of a hall.
int departmentPixelSize(const QSize& stage);

// A name plate holding a department: the name above at its full size, the department in a smaller line under
// it, both inside the plate (which keeps its place, so a department never moves a card or its face).
struct PlateLines {
    QRect name;
    QRect department;
};
PlateLines plateLines(const QRect& plate, const QSize& stage);

}  // namespace screen
