/*
 * Implements Range by forwarding to its Worksheet. Getters read the first cell, row or column of
 * the area; setters apply to each row, column or cell in it; width and height sum the sheet's
 * measures over the area. copy and select also reach the workbook's Application, for the clipboard
 * and the active sheet.
 */
#include "workbook/range.h"

#include "workbook/application.h"
#include "workbook/clipboard.h"
#include "workbook/error.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

QVariant Range::value() const {
    return sheet_->value(area_.top, area_.left);
}

bool Range::text(QString* out) const {
    return sheet_->readText(area_.top, area_.left, out);
}

void Range::setValue(const QVariant& v) {
    for (int r = area_.top; r <= area_.bottom; ++r) {
        for (int c = area_.left; c <= area_.right; ++c) {
            // Each cell is written separately: a range of 3 rows and 2 columns makes six setValue
            // calls.
            sheet_->setValue(r, c, v);
        }
    }
}

QString Range::numberFormat() const {
    return sheet_->numberFormat(area_.top, area_.left);
}

void Range::setNumberFormat(const QString& code) {
    sheet_->setNumberFormat(area_, code);
}

double Range::rowHeight() const {
    return sheet_->rowHeight(area_.top);
}

void Range::setRowHeight(double points) {
    for (int r = area_.top; r <= area_.bottom; ++r) {
        sheet_->setRowHeight(r, points);
    }
}

double Range::columnWidth() const {
    // Returns the sheet's own width for the first column, whereas width() below sums
    // columnWidthPoints in points.
    return sheet_->columnWidth(area_.left);
}

void Range::setColumnWidth(double characters) {
    for (int c = area_.left; c <= area_.right; ++c) {
        sheet_->setColumnWidth(c, characters);
    }
}

double Range::left() const {
    return sheet_->left(area_.left);
}

double Range::top() const {
    return sheet_->top(area_.top);
}

double Range::width() const {
    double w = 0;
    for (int c = area_.left; c <= area_.right; ++c) {
        w += sheet_->columnWidthPoints(c);
    }
    return w;
}

double Range::height() const {
    double h = 0;
    for (int r = area_.top; r <= area_.bottom; ++r) {
        h += sheet_->rowHeight(r);
    }
    return h;
}

Range Range::mergeArea() const {
    // The merge holding the first cell, as a Range on the same sheet.
    return Range(sheet_, sheet_->mergeArea(area_.top, area_.left));
}

void Range::merge() {
    sheet_->merge(area_);
}

void Range::copy() const {
    Application* app = sheet_->workbook()->application();
    if (!app) {
        // Copying needs an Application for its clipboard; a workbook without one raises Error.
        throw Error(QStringLiteral("没有应用程序可以复制"));
    }
    app->setClipboard(sheet_->copyArea(area_));
}

void Range::select() const {
    sheet_->setSelection(area_);
    // Selecting a range also makes its sheet the active one, as the engine expects of ActiveSheet.Paste.
    if (Application* app = sheet_->workbook()->application()) {
        if (app->activeSheet() != sheet_) {
            sheet_->workbook()->activateSheet(sheet_);
        }
    }
}

void Range::setPageBreak(int value) {
    // xlPageBreakNone is -4142; 0 also clears; anything else (1, xlPageBreakManual) sets a manual break.
    sheet_->setPageBreak(area_.top, value != 0 && value != -4142);
}

int Range::pageBreak() const {
    const auto& breaks = sheet_->pageBreaks();
    // Only the first row is checked: -4135 when a manual break is stored on it, else -4142, the
    // none value.
    return std::binary_search(breaks.begin(), breaks.end(), area_.top) ? -4135 : -4142;
}

void Range::insert() {
    sheet_->insertRows(area_.top, area_.rows());
}

void Range::deleteColumns() {
    sheet_->deleteColumns(area_.left, area_.columns());
}

}  // namespace workbook
