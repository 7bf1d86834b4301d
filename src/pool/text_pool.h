#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace store {
class Connection;
}

namespace pool {

// Long work reports how far it got: done out of total (entries or bytes).
using ProgressFunction = std::function<void(qint64 done, qint64 total)>;

// The generator makes at most this span + 1 entries in one run.
inline constexpr qint64 kMaxGenerateSpan = 10000;

struct TextPoolResult {
    qint64 inserted = 0;
    qint64 refused = 0;  // entries the database would not take; skipped, the rest went on
};

struct GenerateResult : TextPoolResult {
    bool spanTooLarge = false;  // nothing was written
};

// The widest entry the pool's text column takes, in characters.
inline constexpr qsizetype kTextWidth = 50;

// A line of an imported file that was not offered to the pool, and why.
struct SkippedLine {
    qint64 number = 0;  // counted from 1
    QString reason;     // Chinese, for the operator
    QString text;       // the line, shortened for showing
};

struct ImportResult : TextPoolResult {
    bool missing = false;        // no such file; nothing was written
    QString readError;           // reading failed part-way; the entries before it stay
    QString encoding;            // how the file was read: "UTF-8", "GB18030" or "UTF-16"
    bool markIgnored = false;    // the file's byte order mark did not fit its content
    qint64 skippedCount = 0;     // lines left out before the database saw them
    QList<SkippedLine> skipped;  // the first kSkippedKept of them
    static constexpr qsizetype kSkippedKept = 20;
};

// Why a line of a text file cannot be an entry (undecodable bytes, control characters, longer than the
// column), or empty when it can.
QString lineProblem(const QString& line);
// What the operator is told when an import ends: "导入完毕!", then what was left out and why.
QString importSummary(const ImportResult& result);

bool generateSpanTooLarge(qint64 first, qint64 last);

// The digits generated numbers are padded to, as the operator typed the range: a number typed with a leading
// zero ("0001") asks for the width of the longer of the two; otherwise 0, plain numbers.
int typedDigits(const QString& firstTyped, const QString& lastTyped);
// prefix + the number in decimal with at least `digits` digits, zeros after the sign ("A0007", "A-007").
QString ticketText(const QString& prefix, qint64 number, int digits);

// Adds ticketText() of each number from first to last (none when last < first) to the text pool.
// Throws store::DbError when the database cannot be opened at all.
GenerateResult generateTexts(store::Connection& connection, const QString& prefix, qint64 first, qint64 last,
                             int digits, const ProgressFunction& progress = {});

// Adds each line of a text file to the text pool, blanks and empty lines included; lines with a
// lineProblem() are left out and counted.
// Throws store::DbError when the database cannot be opened at all.
ImportResult importTextFile(store::Connection& connection, const QString& path, const ProgressFunction& progress = {});

}  // namespace pool
