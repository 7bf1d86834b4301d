#pragma once

#include <QChar>
#include <QString>

#include "pool/roster_table.h"
#include "pool/text_pool.h"

namespace pool {

// Reads a roster saved as delimited text (CSV) into a table. The encoding is found as for the text pool's
// files (UTF-8 with or without its mark, GB18030, UTF-16 with its mark); the separator is guessed from the
// first lines: comma, semicolon or tab. Quoted fields may hold separators, line ends and doubled quotes.
class RosterCsv {
public:
    // More cells than any roster has; a larger file is refused rather than filling the memory.
    static constexpr qsizetype kMaxCells = 5000000;

    // False with error() set when the file is missing, unreadable, not text or too large.
    bool read(const QString& path, RosterTable* table, const ProgressFunction& progress = {});
    const QString& error() const { return error_; }
    const QString& encoding() const { return encoding_; }
    QChar separator() const { return separator_; }

    // The separator that splits the lines alike: of comma, semicolon and tab, the one found the same number
    // of times (and at least once) on most of the lines; comma when none is.
    static QChar guessSeparator(const QStringList& lines);

private:
    bool refuseBinary(const QString& path);

    QString error_;
    QString encoding_;
    QChar separator_ = QLatin1Char(',');
};

}  // namespace pool
