// A photo file as the import and the roll meet it: any bytes decode to a picture within the box or to an
// error, never a crash; the EXIF reading takes any header.

#include <cstdint>

#include "fuzz_check.h"
#include "imaging/image_decoder.h"
#include "imaging/orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    static_cast<void>(imaging::jpegOrientation(bytes));
    imaging::DecodeRequest request;
    request.box = QSize(64, 48);
    request.pixelLimit = 4096LL * 4096;
    const imaging::DecodedImage decoded = imaging::decodeImageData(bytes, request, QStringLiteral("fuzz.jpg"));
    if (decoded.ok()) {
        FUZZ_CHECK(!decoded.image.isNull());
        FUZZ_CHECK(decoded.image.width() <= 64 && decoded.image.height() <= 48);
    } else {
        FUZZ_CHECK(decoded.image.isNull());
        FUZZ_CHECK(!decoded.errorText.isEmpty());
    }
    return 0;
}
