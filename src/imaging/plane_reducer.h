#pragma once

#include <QByteArray>
#include <QSize>

namespace imaging {

// A reduced JPEG made without leaving YCbCr: the scaled DCT decode writes its planes, each plane is
// area-averaged and turned upright on its own, and the encoder takes the planes as they are (4:2:0, or grey
// for a grey photo). It skips the colour conversions and chroma resampling of a round trip through RGB, and
// the luma plane carries all the detail the eye sees. Fitted to `box`, never enlarged.
// An empty result means "take the RGB way": CMYK, a picture that would grow, anything the decoder refuses
// or warns about. `size` receives the copy's pixels. Thread-safe; never throws.
QByteArray reduceJpegPlanes(const QByteArray& jpeg, const QSize& box, int quality, QSize* size = nullptr);

}  // namespace imaging
