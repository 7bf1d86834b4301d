#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace screen {

// The hall's cards as small pictures, one cell per card, kept in a few depth bands: a card nearer the front of
// the sphere is larger and brighter. Every band is a grid image of opaque cells, so a frame copies each card
// it shows as rows of pixels, with no scaling and no blending. A photo card is the face (3:4) over a plate
// with the name; a name card in text mode is a plate with the text.
class HallAtlas {
public:
    static constexpr int kBands = 5;

    // Cards of cardSize (device pixels, in the front band) for these names; faces are filled in later.
    void build(const QStringList& names, const QSize& cardSize, bool photos);
    void clear();
    bool isEmpty() const { return count_ == 0; }
    int count() const { return count_; }
    bool photos() const { return photos_; }

    // The card's face from its thumbnail (any size, cropped 3:4 already), in every band.
    void setFace(int card, const QImage& thumbnail);
    // Another candidate in this cell (a pool larger than the hall shows): a placeholder face with the name.
    void setName(int card, const QString& name);

    // The band a card at depth z (0 at the rim, 1 at the front) is drawn from.
    static int bandAt(qreal z);
    // The scale of a band's cards against the front band's (perspective), and how bright they are.
    static qreal bandScale(int band);
    QSize cellSize(int band) const { return cellSizes_.at(band); }
    const QImage& band(int band) const { return bands_.at(band); }
    QRect cell(int band, int card) const;
    // The front band's cell image of a card (for the lit cards and the flight).
    QImage card(int card) const;

private:
    void paintCard(int card, const QString& name);
    void syncBands(int card);

    int count_ = 0;
    int columns_ = 1;
    bool photos_ = true;
    QList<QSize> cellSizes_;
    QList<QImage> bands_;  // band kBands - 1 is the front
};

}  // namespace screen
