#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace imaging {

// The largest face in an upright picture, in fractions of its width and height; an empty rectangle when none
// is found (or the detector's data is not installed). OpenCV's frontal face cascade. Thread-safe.
QRectF findFace(const QImage& picture);

// Whether a found face (in fractions of its picture) lies where a portrait's face can be: its centre in the
// upper 60 % of the picture. Lower down the cascades take a shirt's collar for a face, and a card cut around
// it would show the audience a torso.
bool isPortraitFace(const QRectF& face);

// The part of a picture of this size that a card of this shape (width : height) shows, in the picture's
// pixels and never outside it: the face centred across and a little above the middle, large enough to be
// seen from the back of a hall; without a face (face empty), the upper centre, where portraits keep theirs.
QRectF cardCrop(const QSize& picture, const QRectF& face, double aspect);

// The picture cut to a card of this size around the face (as cardCrop) and scaled to it.
QImage cardImage(const QImage& picture, const QRectF& face, const QSize& card);

}  // namespace imaging
