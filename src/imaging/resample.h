#pragma once

#include <QImage>
#include <QSize>

namespace imaging {

// The picture at another size: every target pixel the exact area average of the source pixels it covers
// when no side grows, bilinear when one does. Works on the calling thread alone (QImage's smooth scaling
// fans out over the global thread pool, which would oversubscribe a pool of decoding workers and make a
// one-thread setting meaningless). The result is RGB32, or premultiplied ARGB32 for a picture with alpha.
QImage resampled(const QImage& image, const QSize& size);

}  // namespace imaging
