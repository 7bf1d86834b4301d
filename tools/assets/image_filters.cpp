/*
 * Blurs images by shrinking them, running three separable box-blur passes and scaling back up. It
 * also paints a blurred layer through a chosen composition mode, and adds small random noise to
 * every pixel. blurred converts to premultiplied ARGB32, so each pixel is four bytes that
 * boxBlurPass can average channel by channel. The passes alternate between the working image and a
 * temporary image of the same size. dither draws from the caller's Rng, so the same seed gives the
 * same noise.
 */
#include "assets/paint_kit.h"

#include <algorithm>

namespace assets {

// ---------------------------------------------------------------------------------------------------------
// Images

namespace {

// Sliding-window mean along each row (horizontal) or each column of 4-byte pixels. It reads only
// source and writes only target, which must be the same size. Indices past either end are clamped,
// so edge pixels are repeated.
void boxBlurPass(const QImage& source, QImage& target, int radius, bool horizontal) {
    const int w = source.width();
    const int h = source.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        int sum[4] = {0, 0, 0, 0};
        auto at = [&](const QImage& img, int i) -> const uchar* {
            i = std::clamp(i, 0, length - 1);
            return horizontal ? img.constScanLine(line) + 4 * i : img.constScanLine(i) + 4 * line;
        };
        // Seeds the window centred on index 0. With radius 2, indices -2..2 clamp to pixels
        // 0,0,0,1,2.
        for (int i = -radius; i <= radius; ++i) {
            const uchar* px = at(source, i);
            for (int c = 0; c < 4; ++c) {
                sum[c] += px[c];
            }
        }
        for (int i = 0; i < length; ++i) {
            uchar* out = horizontal ? target.scanLine(line) + 4 * i : target.scanLine(i) + 4 * line;
            for (int c = 0; c < 4; ++c) {
                out[c] = static_cast<uchar>(sum[c] / window);
            }
            // After writing pixel i, the window slides one step: pixel i+radius+1 enters and pixel
            // i-radius leaves. Both are clamped at the edges.
            const uchar* add = at(source, i + radius + 1);
            const uchar* sub = at(source, i - radius);
            for (int c = 0; c < 4; ++c) {
                sum[c] += add[c] - sub[c];
            }
        }
    }
}

}  // namespace

QImage blurred(const QImage& image, qreal radius) {
    // Work at a quarter of the size: a wide blur hides the lost detail, and it is 16 times faster.
    const int factor = radius >= 16 ? 4 : (radius >= 6 ? 2 : 1);
    QImage small = factor == 1 ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                               : image
                                     .scaled(image.width() / factor, image.height() / factor, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes approximate a Gaussian, so the radius is cut by the scale factor and by
    // 1.7. For radius 20 and factor 4: 20/4/1.7 = 2.94, truncated to 2. The floor is 1.
    const int r = std::max(1, static_cast<int>(radius / factor / 1.7));
    QImage temp(small.size(), small.format());
    // Each pass blurs rows into temp, then columns back into small, so the result always ends up
    // in small.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(small, temp, r, true);
        boxBlurPass(temp, small, r, false);
    }
    if (factor == 1) {
        return small;
    }
    // image.width()/factor truncates, so scaling to image.size() restores the exact original
    // dimensions.
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// save/restore keeps the caller's composition mode after the draw.
void paintBlurredLayer(QPainter& p, const QImage& layer, qreal radius, QPainter::CompositionMode mode) {
    p.save();
    p.setCompositionMode(mode);
    p.drawImage(0, 0, blurred(layer, radius));
    p.restore();
}

void dither(QImage& image, Rng& rng, int amplitude) {
    // Any other format is converted to RGB32 so each scanline can be read as QRgb words.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // n is uniform in [-amplitude, amplitude]. For amplitude 2 the modulus is 5, giving
            // 0..4 minus 2. The same n is added to all three channels, and alpha is left alone.
            const int n = static_cast<int>(rng.next() % static_cast<std::uint64_t>(2 * amplitude + 1)) - amplitude;
            const QRgb px = line[x];
            line[x] = qRgba(std::clamp(qRed(px) + n, 0, 255), std::clamp(qGreen(px) + n, 0, 255),
                            std::clamp(qBlue(px) + n, 0, 255), qAlpha(px));
        }
    }
}

}  // namespace assets
