/*
 * Reads and rewrites an INI file as a list of lines, each keeping its own ending, so a write
 * touches only the lines it must. load decodes the bytes, remembering the encoding and the first
 * line ending it meets. find locates the first matching section, the first matching key inside it
 * and the section's last non-blank line. setEntry edits or inserts lines from that result, and
 * write joins every line with its ending and encodes the text back in the detected encoding. Every
 * read and write loads the file afresh.
 */
#include "store/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace store {

namespace {

// The encoding the file was read in; write encodes back to the same one, so a file keeps its form.
enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Gb18030 };

// Text and ending are kept apart so a rewritten file reproduces each line's own ending, mixed
// endings included.
struct Line {
    QString text;
    QString ending;  // "\r\n", "\n", "\r" or "" for a last line without one
};

// newline is the ending given to lines the code adds: the first ending found in the file, or "\n"
// for a file with no line break.
struct Document {
    Encoding encoding = Encoding::Utf8;
    QList<Line> lines;
    QString newline = QStringLiteral("\n");
};

// The order of checks matters: byte order marks first, then strict UTF-8, and only then GB18030.
// Plain ASCII text is valid in both and is taken as UTF-8, which writes it back byte for byte.
QString decode(const QByteArray& bytes, Encoding* encoding) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = Encoding::Utf8Bom;
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        *encoding = Encoding::Utf16LeBom;
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *encoding = Encoding::Utf16BeBom;
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    // After a single decode of the whole buffer, hasError tells whether any byte sequence was not
    // valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = Encoding::Utf8;
        return text;
    }
    // When the Qt build offers no GB18030 codec, the UTF-8 text is used with invalid bytes
    // replaced, and the file is marked Utf8.
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        *encoding = Encoding::Gb18030;
        return gb.decode(bytes);
    }
    *encoding = Encoding::Utf8;
    return text;
}

// Mirrors decode: the BOM variants put back the byte order mark that decode stripped.
QByteArray encode(const QString& text, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return text.toUtf8();
        case Encoding::Utf8Bom:
            return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        case Encoding::Utf16LeBom: {
            QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
            return encoder.encode(text);
        }
        case Encoding::Utf16BeBom: {
            QStringEncoder encoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
            return encoder.encode(text);
        }
        case Encoding::Gb18030: {
            QStringEncoder encoder("GB18030");
            return encoder.encode(text);
        }
    }
    return text.toUtf8();
}

// nullopt only when the file cannot be opened; an empty file gives a Document with no lines.
std::optional<Document> load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    Document doc;
    const QString text = decode(file.readAll(), &doc.encoding);
    qsizetype start = 0;
    bool newlineKnown = false;
    // Example: "a=1\r\nb=2" gives "a=1" ending "\r\n" and "b=2" ending "", with newline "\r\n".
    while (start < text.size()) {
        qsizetype i = start;
        while (i < text.size() && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r')) {
            ++i;
        }
        Line line{text.mid(start, i - start), QString()};
        if (i < text.size()) {
            // "\r\n" counts as one ending rather than two line breaks; a lone "\r" is an ending of
            // its own.
            const bool crlf =
                text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n');
            line.ending = text.mid(i, crlf ? 2 : 1);
            i += crlf ? 2 : 1;
            if (!newlineKnown) {
                doc.newline = line.ending;
                newlineKnown = true;
            }
        }
        doc.lines.append(line);
        start = i;
    }
    return doc;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionName(const QString& line) {
    // Example: "[ prize ] ;x" gives "prize". Text after the first ']' is ignored.
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) {
        return std::nullopt;
    }
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) {
        return std::nullopt;
    }
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line, or nullopt.
std::optional<QString> keyOf(const QString& line) {
    // Comments are checked first, so ";a=b" is never read as key ";a".
    if (isComment(line)) {
        return std::nullopt;
    }
    // Splits at the first '=', so values may contain '=': "k=a=b" has key "k".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        return std::nullopt;
    }
    return line.left(eq).trimmed();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Found {
    qsizetype sectionLine = -1;  // the first section of that name
    qsizetype keyLine = -1;      // the first key of that name inside it
    qsizetype lastEntry = -1;    // the last non-blank line of that section
};

// Keys above the first section header never match. lastEntry starts at the header, so a new key in
// an empty section goes directly below it.
Found find(const Document& doc, const QString& section, const QString& key) {
    Found found;
    bool inside = false;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const QString& text = doc.lines.at(i).text;
        if (std::optional<QString> name = sectionName(text)) {
            if (inside) {
                break;  // later sections of the same name are not read, as the first one wins
            }
            if (sameName(*name, section)) {
                inside = true;
                found.sectionLine = i;
                found.lastEntry = i;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        // Blank lines do not move lastEntry, so an added key follows the last entry and stays
        // above the blank lines that separate sections.
        if (!text.trimmed().isEmpty()) {
            found.lastEntry = i;
        }
        if (found.keyLine < 0) {
            if (std::optional<QString> k = keyOf(text); k && sameName(*k, key)) {
                found.keyLine = i;
            }
        }
    }
    return found;
}

// A value is one line; line breaks inside it would split the file.
QString singleLine(const QString& value) {
    // Example: "a\r\nb " becomes "a  b".
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.trimmed();
}

}  // namespace

bool IniFile::exists() const {
    return QFileInfo(path_).isFile();
}

// A missing file and an absent key both give defaultValue; a key written as "K=" gives an empty
// string.
QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const {
    const std::optional<Document> doc = load(path_);
    if (!doc) {
        return defaultValue;
    }
    const Found found = find(*doc, section, key);
    if (found.keyLine < 0) {
        return defaultValue;
    }
    const QString& text = doc->lines.at(found.keyLine).text;
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// A single value goes through the batch path, so it gets the same read-before-write check.
platform::WriteOutcome IniFile::write(const QString& section, const QString& key, const QString& value) const {
    return write(QList<IniEntry>{{section, key, value}});
}

namespace {

// An existing key keeps its spelling from the file but loses the spaces around '=': "Key = 5" set
// to 7 becomes "Key=7".
void setEntry(Document& doc, const IniEntry& entry) {
    const Found found = find(doc, entry.section, entry.key);
    if (found.keyLine >= 0) {
        Line& line = doc.lines[found.keyLine];
        line.text =
            line.text.left(line.text.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + singleLine(entry.value);
        return;
    }
    const QString text = entry.key + QLatin1Char('=') + singleLine(entry.value);
    // The file's last line gets an ending first, so nothing added later joins onto it.
    if (!doc.lines.isEmpty() && doc.lines.last().ending.isEmpty()) {
        doc.lines.last().ending = doc.newline;
    }
    // Example: in "[prize]\nA=1\n\n[x]" a new B goes after "A=1", ahead of the blank line. A
    // missing section is appended at the end, with the header spelled as the entry gives it.
    if (found.sectionLine >= 0) {
        Line& last = doc.lines[found.lastEntry];
        if (last.ending.isEmpty()) {
            last.ending = doc.newline;
        }
        doc.lines.insert(found.lastEntry + 1, Line{text, doc.newline});
    } else {
        doc.lines.append(Line{QLatin1Char('[') + entry.section + QLatin1Char(']'), doc.newline});
        doc.lines.append(Line{text, doc.newline});
    }
}

}  // namespace

// All entries are applied to one in-memory document before a single write, so later entries see
// earlier ones: a key listed twice ends with its last value.
platform::WriteOutcome IniFile::write(const QList<IniEntry>& entries) const {
    std::optional<Document> loaded = load(path_);
    if (!loaded && QFileInfo::exists(path_)) {
        // Writing over a file that could not be read would replace every other setting with nothing.
        return {false, QStringLiteral("无法读取设置文件：%1\n设置未保存。").arg(QDir::toNativeSeparators(path_))};
    }
    // A file that does not exist starts as an empty UTF-8 document with "\n" endings.
    Document doc = loaded.value_or(Document{});
    for (const IniEntry& entry : entries) {
        setEntry(doc, entry);
    }
    QString text;
    for (const Line& line : std::as_const(doc.lines)) {
        text += line.text + line.ending;
    }
    platform::removeStaleTemporaries(path_);
    return platform::writeFileSafely(path_, encode(text, doc.encoding));
}

}  // namespace store
