/*
 * Resizes RGB32 or premultiplied ARGB32 pictures: shrinking goes through an area average in fixed
 * point, and any growth goes through QPainter's smooth transform. areaTaps precomputes, for each
 * target row or column, the run of source pixels it covers and their weights. areaAverage sums the
 * row taps into 16-bit column values for one target row, then applies the column taps across.
 */
#include "imaging/resample.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace imaging {

namespace {

constexpr int kWeightBits = 14;
// 14 fraction bits, so a weight of one is 16384.
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;

// For each target index, the source indices it covers and their weights (fixed point, summing to one).
struct Taps {
    std::vector<int> first;
    std::vector<int> offset;  // into weights; one more entry than targets
    std::vector<std::uint32_t> weights;
};

Taps areaTaps(int source, int target) {
    Taps taps;
    taps.first.reserve(static_cast<size_t>(target));
    taps.offset.reserve(static_cast<size_t>(target) + 1);
    // Target index i covers source span [i·scale, (i+1)·scale). For example, 5 to 2 gives scale
    // 2.5; target 0 takes pixels 0, 1 and 2 at weights 0.4, 0.4 and 0.2.
    const double scale = static_cast<double>(source) / target;
    for (int i = 0; i < target; ++i) {
        const double begin = i * scale;
        const double end = std::min<double>(source, (i + 1) * scale);
        const int first = static_cast<int>(begin);
        // Capped at source−1, so floating error at the far end cannot reach past the last pixel.
        const int last = std::min(source - 1, static_cast<int>(std::ceil(end)) - 1);
        taps.first.push_back(first);
        taps.offset.push_back(static_cast<int>(taps.weights.size()));
        std::uint32_t sum = 0;
        size_t heaviest = taps.weights.size();
        for (int j = first; j <= last; ++j) {
            const double covered = std::min<double>(end, j + 1) - std::max<double>(begin, j);
            const auto weight = static_cast<std::uint32_t>(std::lround(covered / scale * kWeightOne));
            if (heaviest == taps.weights.size() || weight > taps.weights[heaviest]) {
                heaviest = taps.weights.size();
            }
            taps.weights.push_back(weight);
            sum += weight;
        }
        // The rounding remainder goes to the heaviest tap, so each target's weights sum to exactly
        // kWeightOne and a flat area keeps its value.
        taps.weights[heaviest] += kWeightOne - sum;  // rounding must not shift the brightness
    }
    taps.offset.push_back(static_cast<int>(taps.weights.size()));
    return taps;
}

// Columns first, into 16-bit sums of whole source rows (8 bits of headroom against double rounding): that
// pass runs over contiguous bytes and vectorises, and it leaves the per-pixel taps of the rows pass only
// the target's rows to work on.
QImage areaAverage(const QImage& image, const QSize& size) {
    const int targetWidth = size.width();
    const int targetHeight = size.height();
    // Four bytes per pixel, averaged one by one; with premultiplied alpha, this is also right for
    // transparent pixels.
    const auto sourceValues = static_cast<size_t>(image.width()) * 4;
    const Taps across = areaTaps(image.width(), targetWidth);
    const Taps down = areaTaps(image.height(), targetHeight);
    QImage result(size, image.format());
    if (result.isNull()) {
        return {};
    }
    std::vector<std::uint32_t> sums(sourceValues);
    std::vector<std::uint16_t> column(sourceValues);
    for (int y = 0; y < targetHeight; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        int row = down.first[static_cast<size_t>(y)];
        for (int t = down.offset[static_cast<size_t>(y)]; t < down.offset[static_cast<size_t>(y) + 1]; ++t, ++row) {
            const std::uint32_t weight = down.weights[static_cast<size_t>(t)];
            const uchar* in = image.constScanLine(row);
            for (size_t i = 0; i < sourceValues; ++i) {
                sums[i] += weight * in[i];
            }
        }
        for (size_t i = 0; i < sourceValues; ++i) {
            // Shifting by 6 keeps 8 fraction bits, with 32 added to round. A column of 255s gives
            // 255×16384 >> 6 = 65280, which fits 16 bits.
            column[i] = static_cast<std::uint16_t>((sums[i] + (1u << 5)) >> (kWeightBits - 8));
        }
        uchar* out = result.scanLine(y);
        for (int x = 0; x < targetWidth; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            const std::uint16_t* pixel = column.data() + static_cast<size_t>(across.first[static_cast<size_t>(x)]) * 4;
            for (int t = across.offset[static_cast<size_t>(x)]; t < across.offset[static_cast<size_t>(x) + 1];
                 ++t, pixel += 4) {
                const std::uint32_t weight = across.weights[static_cast<size_t>(t)];
                for (int c = 0; c < 4; ++c) {
                    sum[c] += weight * pixel[c];
                }
            }
            for (int c = 0; c < 4; ++c) {
                // The column weights add 14 more bits, so 22 are shifted off after adding half of
                // 2^22; 65280×16384 gives back 255.
                out[x * 4 + c] = static_cast<uchar>((sum[c] + (1u << (kWeightBits + 7))) >> (kWeightBits + 8));
            }
        }
    }
    return result;
}

QImage bilinear(const QImage& image, const QSize& size) {
    QImage result(size, image.format());
    if (result.isNull()) {
        return {};
    }
    // With CompositionMode_Source, the scaled pixels replace the cleared ones rather than being
    // blended over them.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(result.rect(), image);
    painter.end();
    return result;
}

}  // namespace

QImage resampled(const QImage& image, const QSize& size) {
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = image.format() == format ? image : image.convertToFormat(format);
    if (source.size() == size) {
        return source;
    }
    // Area averaging only reduces; a size that grows on either side, even while the other shrinks,
    // goes to bilinear.
    if (size.width() <= source.width() && size.height() <= source.height()) {
        return areaAverage(source, size);
    }
    return bilinear(source, size);
}

}  // namespace imaging
