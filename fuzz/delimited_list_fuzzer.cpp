// The text draw's line splitter: any text splits into pieces that join back into exactly that text.

#include <cstdint>

#include "fuzz_check.h"
#include "store/my_string_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the delimiter, as the callers use: a carriage return, a comma or a line feed.
    const char delimiters[] = {'\r', ',', '\n', ';'};
    store::DelimitedList list;
    list.Delimiter = QLatin1Char(delimiters[data[0] % 4]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    list.setDelimitedText(text);
    if (text.isEmpty()) {
        FUZZ_CHECK(list.isEmpty());
    } else {
        FUZZ_CHECK(list.join(list.Delimiter) == text);
        FUZZ_CHECK(list.size() == text.count(list.Delimiter) + 1);
    }
    static_cast<void>(list.delimitedText());
    return 0;
}
