/*
 * Fills the text pool in bulk. generateTexts writes the prefix followed by each number from first
 * to last, and importTextFile writes each line of a text file. Both feed a BatchInserter and then
 * append one journal entry with the inserted and refused counts. TextLineReader picks a decoder,
 * from a byte-order mark or else from a strict UTF-8 scan by Utf8Check with GB18030 as the
 * fallback. It then hands out lines split at CR, LF or CRLF and clipped to kMaxLineLength.
 */
#include "options/text_pool.h"

#include <QFileInfo>

#include "store/connection.h"
#include "store/db_error.h"
#include "store/journal.h"
#include "store/query.h"
#include "store/statements.h"

namespace options {

namespace {

// The file is read 1 MiB at a time, both for the encoding scan and for line reading.
constexpr qsizetype kReadChunk = qsizetype{1} << 20;
// Entries per transaction: few enough commits for speed, a bounded amount of work to redo if the engine
// gives a transaction up.
constexpr qsizetype kBatchSize = 50000;
// A full batch therefore runs as 100 multi-row statements of 500 rows each.
constexpr qsizetype kRowsPerStatement = 500;
constexpr qint64 kProgressEvery = 2048;

// Strict UTF-8 check (no overlong forms, no surrogates, nothing above U+10FFFF), fed in pieces.
class Utf8Check {
public:
    // need_ counts the continuation bytes a lead byte still owes, and lo_/hi_ bound the next one.
    // Only the first continuation gets a narrowed range: A0–BF after E0, at most 9F after ED, at
    // least 90 after F0, at most 8F after F4. C0, C1, F5–FF and stray continuation bytes fail at
    // once. The state survives between calls, so a sequence split across two chunks is still
    // checked.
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
    // False when the input stopped in the middle of a sequence, for example a file ending in a
    // lone E4.
    bool complete() const { return need_ == 0; }

private:
    int need_ = 0;
    unsigned char lo_ = 0x80;
    unsigned char hi_ = 0xBF;
};

// Inserts entries in transactions of kBatchSize, kRowsPerStatement rows to a statement. An entry the
// database refuses fails its statement alone and the transaction goes on; the statement's rows are then
// inserted one by one, so exactly the refused entries are skipped, as with one statement per entry.
// Should the engine give up a whole transaction (disk full, I/O error), that batch is done again one
// statement per entry.
class BatchInserter {
public:
    explicit BatchInserter(store::Connection& connection) : connection_(connection), query_(&connection) {
        batch_.reserve(kBatchSize);
    }

    void add(const QString& text) {
        batch_.append(text);
        if (batch_.size() >= kBatchSize) {
            flush();
        }
    }

    // done counts only this batch, so work undone by a redo is never added to result. An empty
    // batch returns at once, which makes the final flush after an exact multiple of kBatchSize
    // harmless.
    void flush() {
        if (batch_.isEmpty()) {
            return;
        }
        TextPoolResult done;
        bool redo = false;
        try {
            store::Transaction transaction(connection_);
            for (qsizetype at = 0; at < batch_.size() && !redo; at += kRowsPerStatement) {
                const QStringList rows = batch_.mid(at, kRowsPerStatement);
                if (run(store::statements::insertTexts(rows))) {
                    done.inserted += rows.size();
                    continue;
                }
                for (const QString& text : rows) {
                    // A failed statement that left the connection outside its transaction means
                    // the engine dropped the whole transaction, along with the rows already
                    // inserted in it, so the batch must be done again.
                    if (!connection_.inTransaction()) {
                        redo = true;
                        break;
                    }
                    ++(run(store::statements::insertText(text)) ? done.inserted : done.refused);
                }
            }
            // The commit happens only while the transaction is still live; otherwise, or when the
            // commit itself throws, the batch is redone.
            if (!redo && connection_.inTransaction()) {
                transaction.commit();
            } else {
                redo = true;
            }
        } catch (const store::DbError&) {
            redo = true;
        }
        if (redo) {
            // The redo starts the counts from zero and runs every entry as its own statement,
            // without an explicit transaction.
            done = {};
            for (const QString& text : std::as_const(batch_)) {
                ++(run(store::statements::insertText(text)) ? done.inserted : done.refused);
            }
        }
        result.inserted += done.inserted;
        result.refused += done.refused;
        batch_.clear();
    }

    TextPoolResult result;

private:
    // Any store::DbError from setting or executing the statement counts as a refusal; other
    // exceptions pass through. The same query_ is reused for every statement.
    bool run(const store::Statement& statement) {
        try {
            query_.setStatement(statement);
            query_.exec();
            return true;
        } catch (const store::DbError&) {
            return false;
        }
    }

    store::Connection& connection_;
    store::Query query_;
    QStringList batch_;
};

}  // namespace

// Unsigned subtraction cannot overflow: first = -2^63 and last = 2^63-1 give 2^64-1, which quint64
// holds. A reversed or equal pair is never too large.
bool generateSpanTooLarge(qint64 first, qint64 last) {
    // Compared without overflow for any pair of numbers.
    return last > first && static_cast<quint64>(last) - static_cast<quint64>(first) > quint64{kMaxGenerateSpan};
}

GenerateResult generateTexts(store::Connection& connection, const QString& prefix, qint64 first, qint64 last,
                             const ProgressFunction& progress) {
    GenerateResult result;
    if (generateSpanTooLarge(first, last)) {
        result.spanTooLarge = true;
        return result;
    }
    connection.open();
    BatchInserter inserter(connection);
    // A reversed range gives total 0, yet the journal entry and progress(0, 0) still follow. With
    // first 8 and last 11, total is 4, and the entries are prefix+"8", "9", "10", "11", without
    // padding.
    const qint64 total = last >= first ? last - first + 1 : 0;
    for (qint64 i = 0; i < total; ++i) {
        inserter.add(prefix + QString::number(first + i));
        if (progress && (i + 1) % kProgressEvery == 0) {
            progress(i + 1, total);
        }
    }
    inserter.flush();
    // The pool is written in batches, each its own transaction; the entry follows the last one with the
    // counts of what was written.
    store::Journal(connection)
        .appendTextPoolChange(QStringLiteral("generate"), inserter.result.inserted, inserter.result.refused);
    if (progress) {
        progress(total, total);
    }
    static_cast<TextPoolResult&>(result) = inserter.result;
    return result;
}

ImportResult importTextFile(store::Connection& connection, const QString& path, const ProgressFunction& progress) {
    ImportResult result;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        result.missing = true;
        return result;
    }
    TextLineReader reader(path);
    if (!reader.open()) {
        result.readError = reader.errorString();
        return result;
    }
    connection.open();
    BatchInserter inserter(connection);
    QString line;
    qint64 lines = 0;
    // Every line, empty ones included, goes to the inserter as it is read; progress here is
    // reader.position() against reader.size().
    while (reader.next(&line)) {
        inserter.add(line);
        if (progress && ++lines % kProgressEvery == 0) {
            progress(reader.position(), reader.size());
        }
    }
    inserter.flush();
    store::Journal(connection)
        .appendTextPoolChange(QStringLiteral("import"), inserter.result.inserted, inserter.result.refused);
    // A read error is reported only after the flush and the journal entry, so the lines read
    // before it stay written, and the final progress call is skipped.
    if (reader.failed()) {
        result.readError = reader.errorString();
    } else if (progress) {
        progress(reader.size(), reader.size());
    }
    static_cast<TextPoolResult&>(result) = inserter.result;
    return result;
}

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
    // peek leaves the bytes unread; only a recognised mark is then consumed with read, so the
    // decoder never sees it.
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
    // Reads chunk by chunk until a byte fails the check or the file ends; a read error makes open
    // fail. An empty file stays valid and gets UTF-8.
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
    // The scan has moved to the end of the file, so reading must start again from the first byte.
    if (!file_.seek(0)) {
        return false;
    }
    decoder_ = utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030");
    // If this Qt build has no GB18030 codec the decoder is invalid, and UTF-8 is used instead.
    if (!decoder_.isValid()) {
        decoder_ = QStringDecoder(QStringDecoder::Utf8);
    }
    return true;
}

bool TextLineReader::readMore() {
    // Dropping the consumed head keeps the buffer down to unread text and resets start_ to 0,
    // which next() relies on when it resumes its scan.
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    const QByteArray chunk = file_.read(kReadChunk);
    if (chunk.isEmpty()) {
        // An empty read counts as end of file only with no error and the position at the size;
        // anything else marks the reader failed.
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
    // A line that ended in CR leaves skipLineFeed_ set. This call swallows one LF right after it,
    // reading more if the CR was the last buffered character. So CR LF is one break, CR CR is two,
    // and CR LF LF gives an empty line.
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
            // A file that ends with a line break stops here with no extra empty line; a last line
            // without one is still returned.
            if (start_ >= size && !isCut) {
                return false;
            }
            *line = isCut ? cut : buffer_.mid(start_, std::min(size - start_, kMaxLineLength));
            start_ = size;
            return true;
        }
        // Once the unread text passes kMaxLineLength with no break, the head is kept in cut and
        // start_ skips to the end. The rest of that line is then discarded as it arrives, so a
        // line of three times kMaxLineLength yields its first kMaxLineLength characters.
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
        // readMore removed the first start_ characters, so the scan resumes right after the
        // characters of this line already checked.
        scanned = start_ + kept;
    }
}

}  // namespace options
