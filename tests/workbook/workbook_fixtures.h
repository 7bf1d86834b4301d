/*
 * Builds and reads back workbook files through the workbook engine itself, so tests compare what
 * the engine saved rather than raw file bytes. writeTemplate fills a fresh workbook from a
 * TemplateLayout and saves it, and dumpSheet reopens a file and flattens one sheet into ordered
 * text lines. reportRows and FixedRows feed table data to the report engine. RecordingProgress
 * appends every call it receives, including its own destruction, to a log the caller owns, so a
 * test can check the order of the engine's calls. systemPython returns an interpreter path only
 * when that interpreter can import openpyxl.
 */
#pragma once

// Shared helpers of the workbook tests: templates built through the engine, report rows from tables, a text
// dump of a saved sheet, and a progress dialog that records what the engine did with it.

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "workbook/application.h"
#include "workbook/drawing.h"
#include "workbook/report_progress.h"
#include "workbook/row_source.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace testing {

struct TemplateCell {
    QString address;
    QString text;
    bool textFormat = false;
};

// rowHeights pairs a 1-based row number with a height; merges hold range addresses; extraSheets
// are added after the first sheet, in list order.
struct TemplateLayout {
    QList<TemplateCell> cells;
    QStringList merges;
    QList<QPair<int, double>> rowHeights;
    QString sheetName = QStringLiteral("Sheet1");
    QStringList extraSheets;
};

inline void writeTemplate(const QString& path, const TemplateLayout& layout) {
    // Each call runs its own Application, and the template goes on sheet 1 of the new workbook,
    // which is renamed to sheetName.
    workbook::Application app;
    workbook::Workbook* book = app.workbooks().add();
    workbook::Worksheet* sheet = book->sheet(1);
    sheet->setName(layout.sheetName);
    for (const TemplateCell& c : layout.cells) {
        workbook::Range r = sheet->range(c.address);
        // "@" is the spreadsheet text format; it is applied before setValue so the text goes into
        // a cell that is already formatted as text.
        if (c.textFormat) {
            r.setNumberFormat(QStringLiteral("@"));
        }
        r.setValue(c.text);
    }
    for (const QString& m : layout.merges) {
        sheet->range(m).merge();
    }
    for (const auto& [row, height] : layout.rowHeights) {
        // The height is set through the cell in column 1, and a row height applies to the whole
        // row.
        sheet->cells(row, 1).setRowHeight(height);
    }
    for (const QString& extra : layout.extraSheets) {
        // Extra sheets are added only after the cells are written, so they stay empty.
        book->addSheet(extra);
    }
    book->saveAs(path);
}

// Rows for the report engine from a table of texts, one list per row in column order.
inline workbook::ReportRows reportRows(const QStringList& columns, const QList<QStringList>& rows) {
    workbook::ReportRows out;
    out.fieldNames = columns;
    for (const QStringList& row : rows) {
        QVariantList values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // QList::value gives an empty string past the end, so short rows are padded and longer
            // rows are cut to the column count; for columns {A,B,C} and row {"x"} the values are
            // {"x","",""}.
            values.append(row.value(i));
        }
        out.rows.append(values);
    }
    return out;
}

// Rows handed to the engine as they are, or the failure a source would report; counts how often it is read.
class FixedRows : public workbook::RowSource {
public:
    // A source built from rows reports success.
    explicit FixedRows(workbook::ReportRows rows) : rows_(std::move(rows)) { answer_.done = true; }
    static FixedRows failing(const QString& message, const QString& cause) {
        // A failing source carries no rows, so read leaves the caller's rows empty as well as
        // returning the failure.
        FixedRows source({});
        source.answer_.fail(message, cause);
        return source;
    }
    workbook::ReportOutcome read(workbook::ReportRows& rows) override {
        // Every call is counted, including calls that fail, so tests can check that rows were read
        // exactly once.
        ++reads;
        rows = rows_;
        return answer_;
    }
    int reads = 0;

private:
    workbook::ReportRows rows_;
    workbook::ReportOutcome answer_;
};

// The saved sheet as text: non-empty cells ("B3=x"), merges, row breaks, pictures (anchor cells) and protection.
inline QStringList dumpSheet(const QString& path, const QString& sheetName, QStringList* sheetNames = nullptr) {
    workbook::Application app;
    workbook::Workbook* book = app.workbooks().open(path);
    if (sheetNames) {
        sheetNames->clear();
        for (int i = 1; i <= book->worksheetCount(); ++i) {
            sheetNames->append(book->sheet(i)->name());
        }
    }
    workbook::Worksheet* sheet = book->sheet(sheetName);
    QStringList lines;
    for (const workbook::Row& row : sheet->rows()) {
        for (const workbook::Cell& cell : row.cells) {
            QString text;
            sheet->readText(row.number, cell.column, &text);
            if (!text.isEmpty()) {
                lines.append(workbook::cellAddress(row.number, cell.column) + QStringLiteral("=") + text);
            }
        }
    }
    for (const workbook::Area& m : sheet->merges()) {
        lines.append(QStringLiteral("merge ") + m.toString());
    }
    for (int b : sheet->pageBreaks()) {
        lines.append(QStringLiteral("break ") + QString::number(b));
    }
    if (sheet->drawing()) {
        for (const auto& p : sheet->drawing()->pictures()) {
            // Anchor rows and columns are zero-based. An end offset of 0 means the picture stops
            // at the top or left edge of that cell, so the last covered 1-based cell is to itself;
            // with to.row 4 and offset 0 the last row is 4, and with offset 10 it is 5.
            const int lastRow = p.to.rowOffset > 0 ? p.to.row + 1 : p.to.row;
            const int lastCol = p.to.columnOffset > 0 ? p.to.column + 1 : p.to.column;
            lines.append(QStringLiteral("picture ") +
                         workbook::Area{p.from.row + 1, p.from.column + 1, lastRow, lastCol}.toString());
        }
    }
    if (sheet->isProtected()) {
        lines.append(QStringLiteral("protected"));
    }
    return lines;
}

class RecordingProgress : public workbook::ReportProgress {
public:
    // The log is not owned and must outlive this object, because the destructor still writes to
    // it.
    explicit RecordingProgress(QStringList* log) : log_(log) {}
    void setMinValue(int v) override { log_->append(QStringLiteral("min %1").arg(v)); }
    void setMaxValue(int v) override { log_->append(QStringLiteral("max %1").arg(v)); }
    void setCaption(const QString& c) override { log_->append(QStringLiteral("caption ") + c); }
    void execute() override { log_->append(QStringLiteral("execute")); }
    int value() const override { return value_; }
    void setValue(int v) override {
        value_ = v;
        lastValue = v;
    }
    // The destructor logs the value at that moment, so a test sees both when the engine freed the
    // dialog and how far it had counted.
    ~RecordingProgress() override { log_->append(QStringLiteral("freed at %1").arg(value_)); }
    int lastValue = 0;

private:
    QStringList* log_;
    int value_ = 0;
};

inline QString systemPython() {
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python)) {
        return {};
    }
    QProcess check;
    check.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // The path is returned only when the import exits with code 0 within the 30-second wait;
    // otherwise the result is an empty string.
    check.waitForFinished(30000);
    return check.exitCode() == 0 ? python : QString();
}

}  // namespace testing
