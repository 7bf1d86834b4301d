/*
 * Reduces a JPEG without going through RGB. The header is read, and the target size is worked out
 * upright and mapped back to the stored orientation. The planes are decoded at the smallest fast
 * DCT scale that covers it. Each plane is area-averaged and turned upright, and the planes are
 * encoded again as 4:2:0 or grey. Decoder and encoder are thread_local Handles, renewed after a
 * libjpeg-turbo failure. Every refusal returns an empty array.
 */
#include "imaging/plane_reducer.h"

#include <turbojpeg.h>

#include <QImage>
#include <array>
#include <memory>
#include <new>

#include "imaging/image_decoder.h"
#include "imaging/orientation.h"
#include "imaging/resample.h"

namespace imaging {

namespace {

// One handle of each kind per thread; a handle that failed is made anew (libjpeg-turbo 2.1 keeps the state
// of a half-read header in it).
class Handle {
public:
    // get() can still be null if the library could not make a handle, which reduce checks before
    // each use.
    explicit Handle(bool compress) : compress_(compress) { make(); }
    ~Handle() { destroy(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    tjhandle get() const { return handle_; }
    // Called after a failed call, so that the next photo on this thread does not start with the
    // old handle's state.
    void renew() {
        destroy();
        make();
    }

private:
    void make() { handle_ = compress_ ? tjInitCompress() : tjInitDecompress(); }
    void destroy() {
        if (handle_) {
            tjDestroy(handle_);
            handle_ = nullptr;
        }
    }
    bool compress_;
    tjhandle handle_ = nullptr;
};

Handle& decoder() {
    thread_local Handle handle(false);
    return handle;
}

Handle& encoder() {
    thread_local Handle handle(true);
    return handle;
}

struct TurboFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The fast DCT scales (1/8, 1/4, 1/2) or none: the smallest that still covers the target.
tjscalingfactor scaleFor(const QSize& stored, const QSize& target) {
    // Trying 1/8 first makes the first factor that fits both sides the smallest. For example,
    // 4000×3000 to 640×480 fails at 1/8 (500×375) but fits at 1/4 (1000×750).
    for (int denominator : {8, 4, 2}) {
        const tjscalingfactor factor{1, denominator};
        if (TJSCALED(stored.width(), factor) >= target.width() &&
            TJSCALED(stored.height(), factor) >= target.height()) {
            return factor;
        }
    }
    return {1, 1};
}

QByteArray reduce(const QByteArray& jpeg, const QSize& box, int quality, QSize* size) {
    Handle& in = decoder();
    if (!in.get()) {
        in.renew();
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const auto length = static_cast<unsigned long>(jpeg.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(in.get(), bytes, length, &width, &height, &subsampling, &colourspace) != 0) {
        in.renew();
        return {};
    }
    const QSize stored(width, height);
    // CMYK and YCCK are refused here and left to the RGB way, as is a negative subsampling value.
    if (width <= 0 || height <= 0 || qint64(width) * height > kPixelLimit || colourspace == TJCS_CMYK ||
        colourspace == TJCS_YCCK || subsampling < 0) {
        return {};
    }
    const QImageIOHandler::Transformations turn = jpegOrientation(jpeg);
    // Fitted in the upright frame, where the box applies, and mapped back so the scale compares
    // stored sizes. For example, stored 4000×3000 with a quarter turn is upright 3000×4000; box
    // 640 gives 480×640, and the stored target is 640×480.
    const QSize upright = fittedSize(orientedSize(stored, turn), box, false, false);
    const QSize target = orientedSize(upright, turn);  // still lying as stored
    const tjscalingfactor factor = scaleFor(stored, target);
    const QSize decoded(TJSCALED(width, factor), TJSCALED(height, factor));
    const bool grey = subsampling == TJSAMP_GRAY;
    const int planes = grey ? 1 : 3;
    // Grey sources stay grey; anything else is written as 4:2:0, whatever the source's own
    // subsampling.
    const int outSampling = grey ? TJSAMP_GRAY : TJSAMP_420;

    std::array<QImage, 3> source;
    std::array<unsigned char*, 3> sourcePlanes{};
    std::array<int, 3> sourceStrides{};
    for (int p = 0; p < planes; ++p) {
        // Each plane gets an 8-bit buffer of the size libjpeg-turbo gives for it at the decoded
        // size and source subsampling. Its stride is passed on, so Qt's row padding is honoured.
        source[p] = QImage(tjPlaneWidth(p, decoded.width(), subsampling),
                           tjPlaneHeight(p, decoded.height(), subsampling), QImage::Format_Grayscale8);
        if (source[p].isNull()) {
            return {};
        }
        sourcePlanes[p] = source[p].bits();
        sourceStrides[p] = static_cast<int>(source[p].bytesPerLine());
    }
    // Warnings count as failures: a truncated file would come out with a grey remainder.
    if (tjDecompressToYUVPlanes(in.get(), bytes, length, sourcePlanes.data(), decoded.width(), sourceStrides.data(),
                                decoded.height(), TJFLAG_LIMITSCANS) != 0) {
        in.renew();
        return {};
    }
    std::array<QImage, 3> copy;
    std::array<const unsigned char*, 3> copyPlanes{};
    std::array<int, 3> copyStrides{};
    for (int p = 0; p < planes; ++p) {
        const QSize planeSize(tjPlaneWidth(p, upright.width(), outSampling),
                              tjPlaneHeight(p, upright.height(), outSampling));
        // Resampled to the output plane's size as stored, then turned, so after a quarter turn it
        // should match planeSize.
        copy[p] = oriented(resampledPlane(source[p], orientedSize(planeSize, turn)), turn);
        if (copy[p].size() != planeSize) {
            return {};  // a chroma plane smaller than the copy's (4:1:1 at full size): the RGB way enlarges it
        }
        copyPlanes[p] = copy[p].constBits();
        copyStrides[p] = static_cast<int>(copy[p].bytesPerLine());
    }
    Handle& out = encoder();
    if (!out.get()) {
        out.renew();
        return {};
    }
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const int result = tjCompressFromYUVPlanes(out.get(), copyPlanes.data(), upright.width(), copyStrides.data(),
                                               upright.height(), outSampling, &output, &outputSize, quality, 0);
    const std::unique_ptr<unsigned char, TurboFree> owned(output);
    if (result != 0) {
        out.renew();
        return {};
    }
    if (size) {
        *size = upright;
    }
    return QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(outputSize));
}

}  // namespace

QByteArray reduceJpegPlanes(const QByteArray& jpeg, const QSize& box, int quality, QSize* size) {
    try {
        return reduce(jpeg, box, quality, size);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace imaging
