#pragma once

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

struct ImportResult : TextPoolResult {
    bool missing = false;  // no such file; nothing was written
    QString readError;     // reading failed part-way; the entries before it stay
};

bool generateSpanTooLarge(qint64 first, qint64 last);

// Adds prefix + each number from first to last (none when last < first) to the text pool.
// Throws store::DbError when the database cannot be opened at all.
GenerateResult generateTexts(store::Connection& connection, const QString& prefix, qint64 first, qint64 last,
                             const ProgressFunction& progress = {});

// Adds each line of a text file to the text pool, blanks and empty lines included.
// Throws store::DbError when the database cannot be opened at all.
ImportResult importTextFile(store::Connection& connection, const QString& path, const ProgressFunction& progress = {});

}  // namespace pool
