#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QTableView;

namespace reports {

// A table as the spreadsheet file holds it: a title line, the column titles, then the rows, each after
// its record number (1 for the first row).
struct SylkSheet {
    QString title;
    QStringList headers;
    QList<QStringList> rows;
};

// The sheet as a SYLK file, UTF-8 encoded with CRLF line ends. Every value is written as a quoted text
// constant (never a formula), with ";" doubled and control characters dropped, so no value can end its
// record early, add records of its own or be evaluated when the file is opened.
QByteArray sylkDocument(const SylkSheet& sheet);

// A value made safe for a quoted SYLK text constant.
QString sylkText(const QString& value);

// The path a spreadsheet is written to: unchanged when it already holds ".xls" anywhere (letters as
// written), otherwise with ".xls" appended.
QString xlsFileName(const QString& path);

// The grid's visible columns and all its rows as a sheet.
SylkSheet sheetFromGrid(const QTableView& grid, const QString& title);

// Writes the grid to a spreadsheet file and opens it with the desktop's spreadsheet program. A file that
// cannot be written is reported in an error box; nothing is opened then. Returns the file written, or ""
// on failure.
QString exportGridAsSpreadsheet(const QTableView& grid, const QString& title, const QString& path);

}  // namespace reports
