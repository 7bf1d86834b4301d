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

// One photo card: the photo box and the name plate under it.
struct CardRect {
    QRect photo;
    QRect name;
    QRect whole() const { return photo.united(name); }
};

// Balanced cards for 1 to 6 photos inside the safe area: 1 centred, 2 side by side, 3 in a row, 4 as 2 x 2,
// 5 as 3 + 2 centred, 6 as 3 x 2; portrait boxes, even gutters, the block centred.
QList<CardRect> balancedCards(int count, const QSize& stage);

// The height of a name plate's text: at least 5 % of the stage, so a name reads from the back of the hall.
int namePixelSize(const QSize& stage);
// The banner's text height: at least 4 % of the stage.
int bannerPixelSize(const QSize& stage);

}  // namespace screen
