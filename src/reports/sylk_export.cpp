/*
 * Turns a grid into a SYLK spreadsheet file. sheetFromGrid copies the grid's visible column titles
 * and each row's display texts into a SylkSheet. sylkDocument lays the sheet out as records: the
 * title in row 1, the column titles in row 2 and the data from row 3. exportGridAsSpreadsheet
 * writes the bytes and opens the file.
 */
#include "reports/sylk_export.h"

#include <QTableView>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/safe_file.h"
#include "reports/grid_columns.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMinColumnWidth = 4;
constexpr int kMaxColumnWidth = 255;

// Control characters (C0, DEL, C1) could end a record or start an escape sequence; they are dropped.
bool isDropped(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Width in character cells as a spreadsheet counts them: CJK characters take two.
int textWidth(const QString& text) {
    int width = 0;
    for (char32_t c : text.toUcs4()) {
        if (!isDropped(c)) {
            // Dropped characters take no width, matching sylkText, which leaves them out of the
            // file.
            width += isWide(c) ? 2 : 1;
        }
    }
    return width;
}

QString textCell(int row, int column, const QString& value) {
    // Row and column are 1-based; the value is escaped by sylkText and then quoted.
    return QStringLiteral("C;Y%1;X%2;K\"").arg(row).arg(column) + sylkText(value) + QStringLiteral("\"") + kCrLf;
}

}  // namespace

QString sylkText(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (isDropped(c.unicode())) {
            continue;
        }
        out += c;
        // Doubling makes "a;b" become "a;;b", so the semicolon stays text instead of starting a
        // new field.
        if (c == QLatin1Char(';')) {
            out += c;
        }
    }
    return out;
}

QByteArray sylkDocument(const SylkSheet& sheet) {
    const int columns = static_cast<int>(sheet.headers.size());
    const int rows = static_cast<int>(sheet.rows.size());
    QString text;
    text += QStringLiteral("ID;PWXL;N;E") + kCrLf;
    // Example: 3 rows and 2 columns give Y5;X3, counting the title row, the header row and the
    // record-number column.
    text += QStringLiteral("B;Y%1;X%2;D0 0 %3 %4").arg(rows + 2).arg(columns + 1).arg(rows + 1).arg(columns) + kCrLf;

    // Columns fit their content: the record numbers first, then each column's widest text.
    QList<int> widths(columns + 1, kMinColumnWidth);
    // Example: 120 rows need 3 digits, plus 1 gives 4. Fewer rows still get the minimum of 4.
    widths[0] = std::max(kMinColumnWidth, static_cast<int>(QString::number(rows).size()) + 1);
    for (int c = 0; c < columns; ++c) {
        int width = textWidth(sheet.headers.at(c));
        for (const QStringList& row : sheet.rows) {
            width = std::max(width, textWidth(row.value(c)));
        }
        // Two cells of margin are added. A column whose widest text is 2 cells gets 4, and one of
        // 300 cells is cut to 255.
        widths[c + 1] = std::clamp(width + 2, kMinColumnWidth, kMaxColumnWidth);
    }
    for (int c = 0; c <= columns; ++c) {
        text += QStringLiteral("F;W%1 %1 %2").arg(c + 1).arg(widths.at(c)) + kCrLf;
    }

    text += textCell(1, 1, sheet.title);
    for (int c = 0; c < columns; ++c) {
        text += textCell(2, c + 2, sheet.headers.at(c));
    }
    for (int r = 0; r < rows; ++r) {
        const int line = r + 3;
        // The record number is written unquoted, as a number, in column 1.
        text += QStringLiteral("C;Y%1;X1;K%2").arg(line).arg(r + 1) + kCrLf;
        const QStringList& row = sheet.rows.at(r);
        for (int c = 0; c < columns; ++c) {
            const QString value = row.value(c);
            // Empty cells get no record at all.
            if (!value.isEmpty()) {
                text += textCell(line, c + 2, value);
            }
        }
    }
    text += QStringLiteral("E") + kCrLf;
    return text.toUtf8();
}

QString xlsFileName(const QString& path) {
    // Example: "list" becomes "list.xls", while "list.xlsx" and "a.xls.bak" stay as they are. The
    // test is case-sensitive, so "LIST.XLS" gets the suffix appended.
    return path.contains(QStringLiteral(".xls")) ? path : path + QStringLiteral(".xls");
}

SylkSheet sheetFromGrid(const QTableView& grid, const QString& title) {
    SylkSheet sheet;
    sheet.title = title;
    const QList<GridColumn> columns = visibleColumns(grid);
    for (const GridColumn& column : columns) {
        sheet.headers.append(column.title);
    }
    const QAbstractItemModel* model = grid.model();
    // Without a model the sheet still has its title and headers, but no rows.
    if (!model) {
        return sheet;
    }
    const int rows = model->rowCount();
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(columns.size());
        for (const GridColumn& column : columns) {
            // Cells are read by logical column index in the display role, so they hold the model's
            // display texts.
            row.append(model->data(model->index(r, column.logicalIndex)).toString());
        }
        sheet.rows.append(std::move(row));
    }
    return sheet;
}

QString exportGridAsSpreadsheet(const QTableView& grid, const QString& title, const QString& path) {
    const QString fileName = xlsFileName(path);
    const QByteArray content = sylkDocument(sheetFromGrid(grid, title));
    if (const platform::WriteOutcome written = platform::writeFileSafely(fileName, content); !written) {
        platform::Messages::show(platform::BoxStyle::Plain, platform::MessageKind::Error, written.reason);
        // Nothing is opened after a failed write, and the caller gets an empty name.
        return {};
    }
    platform::Shell::open(fileName);
    return fileName;
}

}  // namespace reports
