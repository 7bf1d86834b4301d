/*
 * Reads a delimited-text roster into a RosterTable in three passes over the file. The first checks
 * the file's opening bytes and refuses workbooks and other binary files. The second picks the
 * separator from up to ten non-blank lines. The third is the full read, in which RecordSplitter
 * joins lines into records, each appended with the line number it began on. The read stops with an
 * empty table when the cell count passes kMaxCells or the reader fails; error_, encoding_ and
 * separator_ are left for the caller afterwards.
 */
#include "pool/roster_csv.h"

#include <QFile>
#include <QFileInfo>

#include "pool/text_line_reader.h"

namespace pool {

namespace {

// guessSeparator weighs only this many non-blank lines from the top of the file.
constexpr int kGuessLines = 10;
// progress is called once every 4096 lines rather than on every line.
constexpr int kProgressEvery = 4096;

// The separators on a line that are not inside quotes.
int separatorsOutsideQuotes(const QString& line, QChar separator) {
    // Each quote flips the state, so a doubled quote leaves it unchanged; for example, `a,"b,c",d`
    // with a comma gives 2.
    int count = 0;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            ++count;
        }
    }
    return count;
}

// Splits lines into records: a quoted field goes on over line ends until its closing quote.
class RecordSplitter {
public:
    // State carries from one feed() to the next; fields keeps growing until the caller clears it.
    explicit RecordSplitter(QChar separator) : separator_(separator) {}

    // True when the line ends a record, which is then in `fields`.
    bool feed(const QString& line) {
        if (quoted_) {
            field_ += QLatin1Char('\n');  // the line end belongs to the quoted field
        }
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (quoted_) {
                if (c != QLatin1Char('"')) {
                    field_ += c;
                } else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field_ += c;
                    ++i;
                } else {
                    quoted_ = false;
                }
            } else if (c == separator_) {
                fields.append(field_);
                field_.clear();
                wasQuoted_ = false;
            } else if (c == QLatin1Char('"') && field_.isEmpty() && !wasQuoted_) {
                // Quoting opens only at the very start of a field, and only once per field:
                // `"a"b"` gives the field `ab"`, and `ab"c` keeps its quote as text.
                quoted_ = true;
                wasQuoted_ = true;
            } else {
                field_ += c;
            }
        }
        if (quoted_) {
            // The record goes on to the next line; field_ and fields carry over.
            return false;
        }
        // An empty line still ends a record with one empty field.
        fields.append(field_);
        field_.clear();
        wasQuoted_ = false;
        return true;
    }
    bool open() const { return quoted_; }

    QStringList fields;

private:
    QChar separator_;
    QString field_;
    bool quoted_ = false;
    bool wasQuoted_ = false;
};

}  // namespace

// For example, with "a;b;c", "d;e;f" and "g,h;i;j", semicolon has 2 on the first line and 2 on all
// three lines (3 agreeing), while comma counts 0 on the first line and so scores 0, so semicolon
// wins. On a full tie the earlier candidate in the list stays, and an empty list gives comma.
QChar RosterCsv::guessSeparator(const QStringList& lines) {
    QChar best = QLatin1Char(',');
    int bestAgreeing = 0;
    int bestFirst = 0;
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        const int first = lines.isEmpty() ? 0 : separatorsOutsideQuotes(lines.first(), separator);
        int agreeing = 0;
        for (const QString& line : lines) {
            // A line agrees only when the first line has this separator at all; the first line
            // counts as agreeing with itself.
            agreeing += first > 0 && separatorsOutsideQuotes(line, separator) == first ? 1 : 0;
        }
        if (agreeing > bestAgreeing || (agreeing == bestAgreeing && agreeing > 0 && first > bestFirst)) {
            best = separator;
            bestAgreeing = agreeing;
            bestFirst = first;
        }
    }
    return best;
}

// A workbook or another binary file read as text would make a table of noise: it is named instead.
bool RosterCsv::refuseBinary(const QString& path) {
    QFile file(path);
    // A file that cannot be opened also counts as refused, with the open error as the reason.
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("无法打开文件：") + file.errorString();
        return true;
    }
    const QByteArray head = file.read(65536);
    if (head.startsWith("PK\x03\x04")) {
        error_ = QStringLiteral("这个文件是压缩包或 xlsx 工作簿，不是 csv 文本文件，请以 .xlsx 为扩展名导入");
    } else if (head.startsWith("\xD0\xCF\x11\xE0")) {
        error_ = QStringLiteral("这是旧版 Excel（.xls）文件，无法读取，请在 Excel 中另存为 .xlsx 或 .csv 后再导入");
    } else if (!head.startsWith("\xFF\xFE") && !head.startsWith("\xFE\xFF") && head.contains('\0')) {
        error_ = QStringLiteral("文件既不是 xlsx 工作簿，也不是 csv 文本文件");
    }
    return !error_.isEmpty();
}

bool RosterCsv::read(const QString& path, RosterTable* table, const ProgressFunction& progress) {
    // This has to be cleared first, because refuseBinary reports a refusal through error_ being
    // non-empty.
    error_.clear();
    *table = {};
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("文件不存在");
        return false;
    }
    if (refuseBinary(path)) {
        return false;
    }
    QStringList firstLines;
    {
        TextLineReader head(path);
        QString line;
        const bool opened = head.open();
        while (opened && firstLines.size() < kGuessLines && head.next(&line)) {
            if (!line.trimmed().isEmpty()) {
                firstLines.append(line);
            }
        }
    }
    separator_ = guessSeparator(firstLines);
    TextLineReader reader(path);
    if (!reader.open()) {
        error_ = QStringLiteral("无法读取文件：") + reader.errorString();
        return false;
    }
    encoding_ = reader.encoding();
    RecordSplitter splitter(separator_);
    QString line;
    int lineNumber = 0;
    int recordStart = 1;
    qsizetype cells = 0;
    while (reader.next(&line)) {
        ++lineNumber;
        if (splitter.feed(line)) {
            cells += splitter.fields.size();
            // The limit is checked before the append, so the table never holds more than kMaxCells
            // cells.
            if (cells > kMaxCells) {
                error_ = QStringLiteral("文件的单元格超过 %1 个，超出名册所需，拒绝读取").arg(kMaxCells);
                *table = {};
                return false;
            }
            table->append(splitter.fields, recordStart);
            splitter.fields.clear();
            recordStart = lineNumber + 1;
        }
        if (progress && lineNumber % kProgressEvery == 0) {
            progress(reader.position(), reader.size());
        }
    }
    if (reader.failed()) {
        error_ = QStringLiteral("读取文件时出错：") + reader.errorString();
        *table = {};
        return false;
    }
    // Feeding a lone quote closes the open field. Because feed first adds a line break when
    // quoted, the last field ends with "\n".
    if (splitter.open()) {
        // A quote never closed: what was read of the last record still counts, its field as far as it went.
        splitter.feed(QStringLiteral("\""));
        table->append(splitter.fields, recordStart);
    }
    return true;
}

}  // namespace pool
