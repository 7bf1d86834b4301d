#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace pool {

// Reads a text file one line at a time. Line ends are CR LF, LF or a lone CR; the last line needs none.
// The encoding is UTF-16 when a byte order mark says so and the content agrees; otherwise the whole file
// decides between UTF-8 and GB18030, the code page of files saved on Chinese Windows: a few damaged bytes do
// not make a UTF-8 file Chinese, and a UTF-8 mark in front of Chinese code-page text is not believed. Bytes
// the chosen encoding cannot read come out as U+FFFD.
class TextLineReader {
public:
    explicit TextLineReader(const QString& path);

    bool open();  // false when the file cannot be opened; see errorString()
    // The next line, or false at the end of the file or when reading failed (then failed() is true).
    bool next(QString* line);
    bool failed() const { return failed_; }
    QString errorString() const { return file_.errorString(); }
    qint64 position() const { return file_.pos(); }
    qint64 size() const { return file_.size(); }
    // After open(): "UTF-8", "GB18030" or "UTF-16"; and whether a byte order mark was found to be wrong.
    const QString& encoding() const { return encoding_; }
    bool markIgnored() const { return markIgnored_; }

    // No entry can be anywhere near this long; longer lines are cut here so that a file without line ends
    // cannot fill the memory. A cut line is still far too long for the database, which refuses it.
    static constexpr qsizetype kMaxLineLength = qsizetype{1} << 20;

private:
    bool readMore();
    // The previous line ended in CR: an LF right after it belongs to that line. False when reading failed.
    bool dropLineFeedAfterReturn();
    bool detectEncoding();
    // Whether what follows a UTF-16 mark is UTF-16 text (nullopt when reading failed).
    std::optional<bool> readsAsUtf16(QStringConverter::Encoding encoding);

    QFile file_;
    QStringDecoder decoder_;
    QString encoding_;
    bool markIgnored_ = false;
    QString buffer_;
    qsizetype start_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    bool skipLineFeed_ = false;  // the previous line ended in CR; an LF right after it belongs to it
};

}  // namespace pool
