#include "pool/text_line_reader.h"

namespace pool {

namespace {

constexpr qsizetype kReadChunk = qsizetype{1} << 20;

// Strict UTF-8 check (no overlong forms, no surrogates, nothing above U+10FFFF), fed in pieces.
class Utf8Check {
public:
    bool feed(const QByteArray& bytes) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (need_ == 0) {
                if (b < 0x80) {
                    continue;
                }
                lo_ = 0x80;
                hi_ = 0xBF;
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
                    return false;
                }
            } else {
                if (b < lo_ || b > hi_) {
                    return false;
                }
                --need_;
                lo_ = 0x80;
                hi_ = 0xBF;
            }
        }
        return true;
    }
    bool complete() const { return need_ == 0; }

private:
    int need_ = 0;
    unsigned char lo_ = 0x80;
    unsigned char hi_ = 0xBF;
};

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
    if (head.startsWith("\xEF\xBB\xBF")) {
        file_.read(3);
        decoder_ = QStringDecoder(QStringDecoder::Utf8);
        return true;
    }
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        const bool little = head.startsWith("\xFF\xFE");
        file_.read(2);
        decoder_ = QStringDecoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return true;
    }
    // Without a mark the whole file decides: valid UTF-8 throughout, or else the Chinese code page.
    Utf8Check check;
    bool utf8 = true;
    while (utf8) {
        const QByteArray chunk = file_.read(kReadChunk);
        if (chunk.isEmpty()) {
            if (file_.error() != QFileDevice::NoError) {
                return false;
            }
            break;
        }
        utf8 = check.feed(chunk);
    }
    utf8 = utf8 && check.complete();
    if (!file_.seek(0)) {
        return false;
    }
    decoder_ = utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030");
    if (!decoder_.isValid()) {
        decoder_ = QStringDecoder(QStringDecoder::Utf8);
    }
    return true;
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
