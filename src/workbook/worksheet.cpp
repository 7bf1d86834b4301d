/*
 * Keeps one sheet's cells in memory as rows sorted by number, each holding cells sorted by column,
 * so every lookup is a binary search. The find functions only read and return null when absent,
 * while rowAt and cellAt create the missing row or cell in its sorted place. Cell values are a
 * kind plus stored text, with text going to the workbook's shared strings by index. Merges are
 * kept sorted by bottom row and page breaks by row. The object-model calls at the end check their
 * arguments and pass the work to Range or to the owning Workbook.
 */
#include "workbook/worksheet.h"

#include <algorithm>

#include "workbook/application.h"
#include "workbook/clipboard.h"
#include "workbook/error.h"
#include "workbook/range.h"
#include "workbook/sheet_model_order.h"
#include "workbook/workbook.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

// Fifteen significant digits hide binary noise: 0.1+0.2, stored as 0.30000000000000004, reads back
// as "0.3".
QString numberText(double d) {
    return QString::number(d, 'g', 15);
}

}  // namespace

// The column's letters followed by the row number; neither argument is range-checked here.
QString cellAddress(int row, int column) {
    return columnLetters(column) + QString::number(row);
}

// The Workbook owns each sheet through its SheetEntry; book_ is a back-pointer that the sheet does
// not own.
Worksheet::Worksheet(Workbook* book, QString part, QString name)
    : book_(book), part_(std::move(part)), name_(std::move(name)) {}

Worksheet::~Worksheet() = default;

// ---------------------------------------------------------------- the model

const Row* Worksheet::findRow(int row) const {
    // The binary search relies on rows_ staying sorted by number, which rowAt keeps by inserting
    // at the lower_bound position.
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    return it != rows_.end() && it->number == row ? &*it : nullptr;
}

// Throws for rows outside 1..kMaxRows; otherwise returns the existing row or creates an empty one
// in sorted position.
Row& Worksheet::rowAt(int row) {
    if (row < 1 || row > kMaxRows) {
        throw Error(QStringLiteral("行号 %1 超出范围").arg(row));
    }
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    if (it != rows_.end() && it->number == row) {
        return *it;
    }
    Row fresh;
    fresh.number = row;
    return *rows_.insert(it, std::move(fresh));
}

const Cell* Worksheet::findCell(int row, int column) const {
    const Row* r = findRow(row);
    if (!r) {
        return nullptr;
    }
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), column, cellLess);
    return it != r->cells.end() && it->column == column ? &*it : nullptr;
}

// The column is checked here and the row inside rowAt, so an out-of-range call throws before
// anything is created.
Cell& Worksheet::cellAt(int row, int column) {
    if (column < 1 || column > kMaxColumns) {
        throw Error(QStringLiteral("列号 %1 超出范围").arg(column));
    }
    Row& r = rowAt(row);
    auto it = std::lower_bound(r.cells.begin(), r.cells.end(), column, cellLess);
    if (it != r.cells.end() && it->column == column) {
        return *it;
    }
    Cell fresh;
    fresh.column = column;
    // A new cell takes the row's or the column's format, as Excel shows it.
    for (const auto& a : r.attributes) {
        // A row "s" attribute is a style index; when present, the new cell starts with that style.
        if (a.first == "s") {
            fresh.style = a.second.toInt();
        }
    }
    return *r.cells.insert(it, std::move(fresh));
}

// Unlike cellAt, this never creates the row, and a missing cell is a no-op; a row left empty stays
// in rows_, and usedArea skips it.
void Worksheet::removeCell(int row, int column) {
    auto rit = std::lower_bound(rows_.begin(), rows_.end(), row, rowLess);
    if (rit == rows_.end() || rit->number != row) {
        return;
    }
    auto it = std::lower_bound(rit->cells.begin(), rit->cells.end(), column, cellLess);
    if (it != rit->cells.end() && it->column == column) {
        rit->cells.erase(it);
    }
}

// An absent cell, a Blank cell and a Number with empty text all read as a null QVariant.
QVariant Worksheet::value(int row, int column) const {
    const Cell* c = findCell(row, column);
    if (!c) {
        return {};
    }
    switch (c->kind) {
        case Cell::Kind::Blank:
            return {};
        case Cell::Kind::Number:
            return c->value.isEmpty() ? QVariant() : QVariant(c->value.toDouble());
        case Cell::Kind::SharedString:
            // sst is an index into the workbook's shared strings, set by setValue.
            return book_->strings().text(c->sst);
        case Cell::Kind::Boolean:
            return c->value == QStringLiteral("1") || c->value == QStringLiteral("true");
        // Other kinds, Error among them, return the stored text as it is.
        default:
            return c->value;
    }
}

// Error cells give empty text and false; anything else gives true with text: 1/3 becomes
// "0.333333333333333", true becomes "True", and an empty cell becomes "".
bool Worksheet::readText(int row, int column, QString* text) const {
    const Cell* c = findCell(row, column);
    if (c && c->kind == Cell::Kind::Error) {
        text->clear();
        return false;
    }
    const QVariant v = value(row, column);
    if (v.typeId() == QMetaType::Double) {
        *text = numberText(v.toDouble());
    } else if (v.typeId() == QMetaType::Bool) {
        *text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    } else {
        *text = v.toString();
    }
    return true;
}

void Worksheet::setValue(int row, int column, const QVariant& v) {
    // The length check comes before cellAt, so rejected text leaves no new cell behind.
    if (v.typeId() == QMetaType::QString && v.toString().size() > kMaxTextLength) {
        throw Error(QStringLiteral("单元格 %1 的文本超过 %2 个字符").arg(cellAddress(row, column)).arg(kMaxTextLength));
    }
    Cell& c = cellAt(row, column);
    // The style is never touched, so a cell keeps its format when its value is replaced.
    const bool hadFormula = !c.formula.isEmpty();
    c.formula.clear();
    c.arrayRef.clear();
    c.sst = -1;
    c.value.clear();
    // A null value, like empty text below, keeps the cell as Blank rather than removing it, so it
    // still counts in usedArea.
    if (!v.isValid() || v.isNull()) {
        c.kind = Cell::Kind::Blank;
    } else {
        switch (v.typeId()) {
            case QMetaType::Bool:
                c.kind = Cell::Kind::Boolean;
                c.value = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                c.kind = Cell::Kind::Number;
                // Seventeen digits make the text convert back to the same double: 0.1 is stored as
                // "0.10000000000000001".
                c.value = QString::number(v.toDouble(), 'g', 17);
                break;
            default: {
                // Text is always text: a leading "=" makes no formula, markup characters are escaped on writing.
                const QString text = v.toString();
                if (text.isEmpty()) {
                    c.kind = Cell::Kind::Blank;
                } else {
                    c.kind = Cell::Kind::SharedString;
                    c.sst = book_->strings().add(text);
                }
            }
        }
    }
    // The formula index is rebuilt only when a formula was actually removed, so plain value writes
    // skip that cost.
    if (hadFormula) {
        rebuildFormulaIndex();
    }
    book_->markChanged();
}

// The first source found wins: the cell's own style, then the row's "s" attribute, then the first
// cols entry whose min..max holds the column (min 3, max 6 covers column 5), and finally style 0.
QString Worksheet::numberFormat(int row, int column) const {
    if (const Cell* c = findCell(row, column)) {
        return book_->styles().numberFormat(c->style);
    }
    if (const Row* r = findRow(row)) {
        for (const auto& a : r->attributes) {
            if (a.first == "s") {
                return book_->styles().numberFormat(a.second.toInt());
            }
        }
    }
    if (pugi::xml_node cols = xml::child(root(), "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int()) {
                return book_->styles().numberFormat(col.attribute("style").as_int());
            }
        }
    }
    return book_->styles().numberFormat(0);
}

// Every cell in the area is created if absent, and each gets the index that withNumberFormat
// returns for its own current style, so differently styled cells can end up with different
// indexes.
void Worksheet::setNumberFormat(const Area& area, const QString& code) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            Cell& cell = cellAt(r, c);
            cell.style = book_->styles().withNumberFormat(cell.style, code);
        }
    }
    book_->markChanged();
}

// ---------------------------------------------------------------- merges and breaks

Area Worksheet::mergeArea(int row, int column) const {
    // lower_bound skips merges whose bottom lies above row; with A1:B3 stored, a query on row 5
    // never tests it.
    for (auto it = std::lower_bound(merges_.begin(), merges_.end(), row, mergeBottomLess); it != merges_.end(); ++it) {
        if (it->contains(row, column)) {
            return *it;
        }
    }
    return Area{row, column, row, column};
}

void Worksheet::merge(const Area& area) {
    // A single cell is not stored as a merge.
    if (area.isCell()) {
        return;
    }
    // Only merges ending at or below the area's top can meet it.
    const auto from = std::lower_bound(merges_.begin(), merges_.end(), area.top, mergeBottomLess);
    // Any existing merge that overlaps the new area is dropped.
    merges_.erase(std::remove_if(from, merges_.end(), [&](const Area& a) { return a.intersects(area); }),
                  merges_.end());
    // Only the upper-left value stays, as in Excel.
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            if (r == area.top && c == area.left) {
                continue;
            }
            // findCell is checked first so that blanking never creates cells that did not exist.
            if (findCell(r, c)) {
                Cell& cell = cellAt(r, c);
                cell.kind = Cell::Kind::Blank;
                cell.value.clear();
                cell.formula.clear();
                cell.sst = -1;
            }
        }
    }
    // upper_bound on bottom keeps merges_ sorted, which mergeArea and the erase above depend on;
    // among equal bottoms the new merge goes last.
    auto pos = std::upper_bound(merges_.begin(), merges_.end(), area.bottom,
                                [](int bottom, const Area& a) { return bottom < a.bottom; });
    merges_.insert(pos, area);
    book_->markChanged();
}

void Worksheet::setPageBreak(int row, bool on) {
    auto it = std::lower_bound(breaks_.begin(), breaks_.end(), row);
    const bool present = it != breaks_.end() && *it == row;
    // Row 1 is never stored, and a row already present is not added twice; the workbook is marked
    // changed even when nothing changes.
    if (on && !present && row > 1) {
        // The file format holds at most 1024 manual row breaks; later ones are left to automatic paging.
        if (breaks_.size() < static_cast<size_t>(kMaxRowBreaks)) {
            breaks_.insert(it, row);
        }
    } else if (!on && present) {
        breaks_.erase(it);
    }
    book_->markChanged();
}

// Cells within a row are sorted, so each row's front and back give its column span: cells at B2
// and D5 give rows 2..5 and columns 2..4. Blank cells that still exist count too.
Area Worksheet::usedArea() const {
    int top = 0, bottom = 0, leftCol = 0, rightCol = 0;
    for (const Row& r : rows_) {
        if (r.cells.empty()) {
            continue;
        }
        if (top == 0) {
            top = r.number;
        }
        bottom = r.number;
        const int first = r.cells.front().column;
        const int last = r.cells.back().column;
        leftCol = leftCol == 0 ? first : std::min(leftCol, first);
        rightCol = std::max(rightCol, last);
    }
    if (top == 0) {
        // A sheet with no cells reports A1.
        return Area{1, 1, 1, 1};
    }
    return Area{top, leftCol, bottom, rightCol};
}

// ---------------------------------------------------------------- object-model calls

Range Worksheet::cells(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
        throw Error(QStringLiteral("单元格 (%1, %2) 超出工作表范围").arg(row).arg(column));
    }
    return Range(this, Area{row, column, row, column});
}

// The bounding box of both areas: B2:C3 and A4 give A2:C4, on this sheet.
Range Worksheet::range(const Range& first, const Range& last) {
    const Area a = first.area();
    const Area b = last.area();
    return Range(this, Area{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                            std::max(a.right, b.right)});
}

Range Worksheet::range(const QString& address) {
    const auto area = parseArea(address);
    if (!area) {
        throw Error(QStringLiteral("无效的区域地址 %1").arg(address));
    }
    return Range(this, *area);
}

Range Worksheet::usedRange() {
    return Range(this, usedArea());
}

void Worksheet::paste() {
    Application* app = book_->application();
    if (!app || !app->clipboard()) {
        throw Error(QStringLiteral("剪贴板是空的，无法粘贴"));
    }
    // Pasting starts at the top-left cell of the current selection.
    pasteContent(*app->clipboard(), selection_.top, selection_.left);
}

void Worksheet::setName(const QString& name) {
    book_->renameSheet(this, name);
}

void Worksheet::copyAfter(Worksheet* after) {
    if (!after) {
        throw Error(QStringLiteral("复制工作表时没有指定位置"));
    }
    // The copy goes to after's workbook, which need not be this sheet's.
    after->workbook()->copySheet(this, after);
}

void Worksheet::select() {
    book_->selectSheet(this);
}

void Worksheet::activate() {
    book_->activateSheet(this);
}

void Worksheet::saveAs(const QString& path) {
    // Saves the whole owning workbook, not this sheet alone.
    book_->saveAs(path);
}

}  // namespace workbook
