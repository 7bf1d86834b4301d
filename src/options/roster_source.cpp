/*
 * Opens a roster file either as a workbook or as delimited text, and turns one workbook sheet, or
 * the whole text, into a pool::RosterTable. open() first clears what an earlier open left. It then
 * chooses the workbook path by suffix or by the file's first bytes, and keeps either the open
 * workbook (with the Application it was opened through) or the already parsed text table. table()
 * reads from whichever of the two is held. Failures are reported as operator-facing text in error_
 * rather than thrown.
 */
#include "options/roster_source.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "pool/roster_csv.h"
#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace options {

namespace {

// True when the file starts with the ZIP local-file signature, so a workbook with another suffix
// is still opened as one; a file that cannot be opened, or is shorter than four bytes, gives
// false.
bool looksLikeZip(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("PK\x03\x04");
}

// The sheet's used rows as text, from its first used column; a merged area's value fills every cell it
// covers, so that a header merged over two columns names both and a department merged down a block of
// people belongs to each of them.
pool::RosterTable sheetTable(const workbook::Worksheet& sheet) {
    pool::RosterTable table;
    // Every table row spans used.left..used.right, so all rows have the same width and table
    // column 0 is the sheet's first used column.
    const workbook::Area used = sheet.usedArea();
    QHash<int, int> indexOfRow;
    for (const workbook::Row& row : sheet.rows()) {
        // Rows without cells are left out, which is why indexOfRow is needed to find a sheet row's
        // position in the table later.
        if (row.cells.empty()) {
            continue;
        }
        QStringList cells;
        for (int column = used.left; column <= used.right; ++column) {
            QString text;
            sheet.readText(row.number, column, &text);  // an error value (#N/A …) reads as empty
            cells.append(text);
        }
        // Recorded before the append, so the value is the index the row is about to get.
        indexOfRow.insert(row.number, static_cast<int>(table.rows.size()));
        table.append(cells, row.number);
    }
    // Merges are filled in after all rows are read; a merged row that is not in the table gets -1
    // and is skipped, columns left of used.left are clamped, and columns past the row's width are
    // ignored. Example: used.left 2 and a merge over columns 1..3 of rows 5..6 gives table columns
    // 0 and 1 of both rows the merge's text.
    for (const workbook::Area& merge : sheet.merges()) {
        QString text;
        // The merge's value is taken from its top-left cell.
        sheet.readText(merge.top, merge.left, &text);
        for (int row = merge.top; row <= merge.bottom; ++row) {
            const int index = indexOfRow.value(row, -1);
            for (int column = std::max(merge.left, used.left); index >= 0 && column <= merge.right; ++column) {
                if (column - used.left < table.rows[index].size()) {
                    table.rows[index][column - used.left] = text;
                }
            }
        }
    }
    return table;
}

}  // namespace

RosterSource::RosterSource() = default;
RosterSource::~RosterSource() = default;

bool RosterSource::open(const QString& path, const pool::ProgressFunction& progress) {
    // All earlier results are cleared first, so a failed open leaves no previous workbook or text
    // table to be read.
    path_ = path;
    error_.clear();
    readAs_.clear();
    book_.reset();
    text_ = {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("文件不存在");
        return false;
    }
    // Anything that is neither an xlsx/xlsm suffix nor a ZIP file goes to the text reader,
    // whatever its suffix.
    if (suffix == QStringLiteral("xlsx") || suffix == QStringLiteral("xlsm") || looksLikeZip(path)) {
        try {
            // A workbook::Error from creating the engine or opening the file ends the open with
            // its message in error_.
            app_ = std::make_unique<workbook::Application>();
            book_ = workbook::Workbook::open(app_.get(), path);
        } catch (const workbook::Error& error) {
            book_.reset();
            error_ = error.message();
            return false;
        }
        // A workbook is kept only with at least one worksheet, which the sheet clamp in table()
        // relies on.
        if (book_->worksheetCount() == 0) {
            error_ = QStringLiteral("工作簿中没有工作表");
            book_.reset();
            return false;
        }
        return true;
    }
    pool::RosterCsv csv;
    // The text is parsed completely here into text_; table() only copies it.
    if (!csv.read(path, &text_, progress)) {
        error_ = csv.error();
        return false;
    }
    // Tab and semicolon are named as such; any other separator is reported as a comma.
    const QString separator = csv.separator() == QLatin1Char('\t')  ? QStringLiteral("制表符")
                              : csv.separator() == QLatin1Char(';') ? QStringLiteral("分号")
                                                                    : QStringLiteral("逗号");
    readAs_ = QStringLiteral("按 %1 编码读取，以%2分隔").arg(csv.encoding(), separator);
    return true;
}

QStringList RosterSource::sheetNames() const {
    QStringList names;
    // Worksheets are numbered from 1; with no workbook the loop does not run and the list is
    // empty.
    for (int number = 1; book_ && number <= book_->worksheetCount(); ++number) {
        names.append(book_->sheet(number)->name());
    }
    return names;
}

pool::RosterTable RosterSource::table(int sheet) {
    error_.clear();
    // The 0-based index is clamped and then made 1-based; example: sheet 5 in a three-sheet book
    // reads sheet number 3. A text file ignores the index and yields a copy of text_.
    pool::RosterTable table =
        book_ ? sheetTable(*book_->sheet(std::clamp(sheet, 0, book_->worksheetCount() - 1) + 1)) : text_;
    // A negative header row is taken to mean the table has no data; an empty table is returned
    // with error_ set.
    if (table.guessHeaderRow() < 0) {
        error_ = book_ ? QStringLiteral("工作表“%1”是空的，没有可导入的名单").arg(sheetNames().value(sheet))
                       : QStringLiteral("文件是空的，没有可导入的名单");
        return {};
    }
    return table;
}

}  // namespace options
