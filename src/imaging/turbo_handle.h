#pragma once

#include <turbojpeg.h>

#include <QtGlobal>

namespace imaging {

// A libjpeg-turbo handle, made on first use and made anew after a failure: libjpeg-turbo 2.1 leaves a handle
// whose work failed half-way in that state, and the next file would be read as the rest of the old one.
template <tjhandle (*Init)()>
class TurboHandle {
public:
    TurboHandle() : handle_(Init()) {}
    ~TurboHandle() { destroy(); }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
    tjhandle handle() const { return handle_; }
    void renew() {
        destroy();
        handle_ = Init();
    }

private:
    void destroy() {
        if (handle_) {
            tjDestroy(handle_);
            handle_ = nullptr;
        }
    }
    tjhandle handle_;
};

using Decompressor = TurboHandle<&tjInitDecompress>;
using Compressor = TurboHandle<&tjInitCompress>;

// QImage::Format_RGB32 is one 32-bit word per pixel, so its byte order follows the machine's.
constexpr TJPF kRgb32Layout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;

}  // namespace imaging
