#include "pool/text_line_reader.h"

namespace pool {

namespace {

constexpr qsizetype kReadChunk = qsizetype{1} << 20;

// Strict UTF-8 scan (no overlong forms, no surrogates, nothing above U+10FFFF), fed in pieces. It counts
// the well-formed multi-byte characters and the broken sequences instead of stopping at the first one, so
// that a few stray bytes in a long UTF-8 file can be told from a file in another encoding.
class Utf8Scan {
public:
    void feed(const QByteArray& bytes) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (need_ > 0) {
                if (b >= lo_ && b <= hi_) {
                    lo_ = 0x80;
                    hi_ = 0xBF;
                    if (--need_ == 0) {
                        ++valid;
                    }
                    continue;
                }
                ++broken;  // the sequence ends early; this byte starts afresh
                need_ = 0;
            }
            start(b);
        }
    }
    void finish() {
        if (need_ > 0) {
            ++broken;
            need_ = 0;
        }
    }

    qint64 valid = 0;   // well-formed characters of two to four bytes
    qint64 broken = 0;  // bytes or cut sequences that are no UTF-8

private:
    void start(unsigned char b) {
        lo_ = 0x80;
        hi_ = 0xBF;
        if (b < 0x80) {
            return;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1;
        } else if (b == 0xE0) {
            need_ = 2;
            lo_ = 0xA0;
        } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
            need_ = 2;
        } else if (b == 0xED) {
            need_ = 2;
            hi_ = 0x9F;
        } else if (b == 0xF0) {
            need_ = 3;
            lo_ = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            need_ = 3;
        } else if (b == 0xF4) {
            need_ = 3;
            hi_ = 0x8F;
        } else {
            ++broken;
        }
    }

    int need_ = 0;
    unsigned char lo_ = 0x80;
    unsigned char hi_ = 0xBF;
};

// Text in the Chinese code page looks like UTF-8 now and then (about one character in six forms a valid
// sequence by chance), but never mostly; UTF-8 with a few damaged bytes is almost all valid sequences.
bool readsAsUtf8(const Utf8Scan& scan) {
    return scan.broken == 0 || scan.broken * 20 <= scan.valid;
}

}  // namespace

TextLineReader::TextLineReader(const QString& path) : file_(path) {}

bool TextLineReader::open() {
    if (!file_.open(QIODevice::ReadOnly)) {
        failed_ = true;
        return false;
    }
    if (!detectEncoding()) {
        failed_ = true;
        return false;
    }
    return true;
}

bool TextLineReader::detectEncoding() {
    const QByteArray head = file_.peek(3);
    qint64 skip = 0;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        const auto utf16 = head.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        if (const std::optional<bool> fits = readsAsUtf16(utf16); !fits) {
            return false;
        } else if (*fits) {
            decoder_ = QStringDecoder(utf16);
            encoding_ = QStringLiteral("UTF-16");
            return file_.seek(2);
        }
        markIgnored_ = true;  // not UTF-16 after all: the mark is two stray bytes, the rest decides
        skip = 2;
    } else if (head.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    }
    // The whole file decides: UTF-8 unless it is mostly not, then the Chinese code page.
    Utf8Scan scan;
    if (!file_.seek(skip)) {
        return false;
    }
    for (;;) {
        const QByteArray chunk = file_.read(kReadChunk);
        if (chunk.isEmpty()) {
            if (file_.error() != QFileDevice::NoError) {
                return false;
            }
            break;
        }
        scan.feed(chunk);
    }
    scan.finish();
    const bool utf8 = readsAsUtf8(scan);
    markIgnored_ = markIgnored_ || (skip == 3 && !utf8);
    decoder_ = utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030");
    encoding_ = utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
    if (!decoder_.isValid()) {
        decoder_ = QStringDecoder(QStringDecoder::Utf8);
        encoding_ = QStringLiteral("UTF-8");
    }
    return file_.seek(skip);
}

std::optional<bool> TextLineReader::readsAsUtf16(QStringConverter::Encoding encoding) {
    if (!file_.seek(2)) {
        return std::nullopt;
    }
    if ((file_.size() - 2) % 2 != 0) {
        return false;
    }
    QStringDecoder decoder(encoding);
    bool zeroByte = false;
    bool lineEndByte = false;
    for (;;) {
        const QByteArray chunk = file_.read(kReadChunk);
        if (chunk.isEmpty()) {
            if (file_.error() != QFileDevice::NoError) {
                return std::nullopt;
            }
            break;
        }
        zeroByte = zeroByte || chunk.contains('\0');
        lineEndByte = lineEndByte || chunk.contains('\n') || chunk.contains('\r');
        decoder.decode(chunk);
        if (decoder.hasError()) {
            return false;
        }
    }
    // UTF-16 lines end in a zero byte beside the line end's; eight-bit text has line ends and no zeros.
    return zeroByte || !lineEndByte;
}

bool TextLineReader::readMore() {
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    const QByteArray chunk = file_.read(kReadChunk);
    if (chunk.isEmpty()) {
        if (file_.error() != QFileDevice::NoError || (!file_.atEnd() && file_.pos() < file_.size())) {
            failed_ = true;
            return false;
        }
        atEnd_ = true;
        return true;
    }
    buffer_ += decoder_.decode(chunk);
    return true;
}

bool TextLineReader::dropLineFeedAfterReturn() {
    while (skipLineFeed_) {
        if (start_ < buffer_.size()) {
            if (buffer_.at(start_) == QLatin1Char('\n')) {
                ++start_;
            }
            skipLineFeed_ = false;
        } else if (atEnd_) {
            skipLineFeed_ = false;
        } else if (!readMore()) {
            return false;
        }
    }
    return true;
}

bool TextLineReader::next(QString* line) {
    if (failed_ || !file_.isOpen()) {
        return false;
    }
    if (!dropLineFeedAfterReturn()) {
        return false;
    }
    QString cut;  // the kept head of an over-long line
    bool isCut = false;
    qsizetype scanned = start_;
    for (;;) {
        const QChar* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype end = -1;
        for (qsizetype i = scanned; i < size; ++i) {
            const char16_t c = data[i].unicode();
            if (c == u'\n' || c == u'\r') {
                end = i;
                break;
            }
        }
        if (end >= 0) {
            *line = isCut ? cut : buffer_.mid(start_, std::min(end - start_, kMaxLineLength));
            skipLineFeed_ = data[end] == QLatin1Char('\r');
            start_ = end + 1;
            return true;
        }
        if (atEnd_) {
            if (start_ >= size && !isCut) {
                return false;
            }
            *line = isCut ? cut : buffer_.mid(start_, std::min(size - start_, kMaxLineLength));
            start_ = size;
            return true;
        }
        if (size - start_ > kMaxLineLength) {
            if (!isCut) {
                cut = buffer_.mid(start_, kMaxLineLength);
                isCut = true;
            }
            start_ = size;
        }
        const qsizetype kept = size - start_;
        if (!readMore()) {
            return false;
        }
        scanned = start_ + kept;
    }
}

}  // namespace pool
