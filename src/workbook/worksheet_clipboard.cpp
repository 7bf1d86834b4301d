// Copy and paste of an area: cells, formats, merges and pictures, between sheets of the same or another workbook.
#include <QHash>
#include <algorithm>

#include "workbook/application.h"
#include "workbook/clipboard.h"
#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/sheet_model_order.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

// The cells, merges and anchors are stored relative to the area's top-left corner, so pasteContent
// can place them anywhere by adding the target's corner. For example, with the area's top at 3 and
// left at 2, a cell at row 5, column 4 is stored with offsets 2 and 2.
std::unique_ptr<ClipboardContent> Worksheet::copyArea(const Area& area) const {
    auto content = std::make_unique<ClipboardContent>();
    content->source = book_;
    content->area = area;
    // The search relies on rows_ being ordered by number, and the scan stops at the first row past
    // area.bottom.
    for (auto rit = std::lower_bound(rows_.begin(), rows_.end(), area.top, rowLess);
         rit != rows_.end() && rit->number <= area.bottom; ++rit) {
        for (auto cit = std::lower_bound(rit->cells.begin(), rit->cells.end(), area.left, cellLess);
             cit != rit->cells.end() && cit->column <= area.right; ++cit) {
            ClipboardContent::CellCopy copy{rit->number - area.top, cit->column - area.left, *cit, {}};
            // A shared-string index only means something in this book's string table, so the text
            // travels with the copy and can be added again if it is pasted into another workbook.
            if (cit->kind == Cell::Kind::SharedString) {
                copy.text = book_->strings().text(cit->sst);
            }
            content->cells.push_back(std::move(copy));
        }
    }
    // merges_ is ordered by bottom row, so merges ending above the area are skipped. The rest are
    // scanned to the end, and only merges that lie wholly inside the area are copied; merges that
    // only partly overlap it are left out.
    for (auto it = std::lower_bound(merges_.begin(), merges_.end(), area.top, mergeBottomLess); it != merges_.end();
         ++it) {
        if (area.containsArea(*it)) {
            content->merges.push_back(
                Area{it->top - area.top, it->left - area.left, it->bottom - area.top, it->right - area.left});
        }
    }
    if (drawing_) {
        content->anchors = drawing_->copyAnchors(area);
    }
    return content;
}

void Worksheet::pasteContent(const ClipboardContent& content, int row, int column) {
    const Application* app = book_->application();
    // A paste from another workbook reads that book's styles, strings and package, so it is
    // refused unless the book is still among the application's open workbooks.
    if (content.source != book_ && (!app || !const_cast<Application*>(app)->workbooks().contains(content.source))) {
        throw Error(QStringLiteral("剪贴板上的内容已不可用（来源工作簿已关闭）"));
    }
    // The target has the same size as the copied area. For example, a 3×2 area pasted at (10, 5)
    // covers rows 10..12 and columns 5..6.
    const Area target{row, column, row + content.area.rows() - 1, column + content.area.columns() - 1};
    if (target.bottom > kMaxRows || target.right > kMaxColumns) {
        throw Error(QStringLiteral("粘贴区域超出工作表"));
    }
    // These row and column deltas move the formulas, array ranges and anchors from their source
    // position to the target.
    const int dr = target.top - content.area.top;
    const int dc = target.left - content.area.left;
    // Merges that end above the target cannot intersect it, so the search starts at the first
    // merge whose bottom is at or below target.top. remove_if keeps the remaining merges in bottom
    // order.
    const auto firstMerge = std::lower_bound(merges_.begin(), merges_.end(), target.top, mergeBottomLess);
    merges_.erase(std::remove_if(firstMerge, merges_.end(), [&](const Area& a) { return a.intersects(target); }),
                  merges_.end());
    bool removedFormula = false;
    // Every existing cell in the target is removed, so places that were empty in the copy end up
    // empty after the paste.
    for (auto rit = std::lower_bound(rows_.begin(), rows_.end(), target.top, rowLess);
         rit != rows_.end() && rit->number <= target.bottom; ++rit) {
        auto first = std::lower_bound(rit->cells.begin(), rit->cells.end(), target.left, cellLess);
        auto last = std::lower_bound(first, rit->cells.end(), target.right + 1, cellLess);
        for (auto it = first; it != last; ++it) {
            removedFormula = removedFormula || !it->formula.isEmpty();
        }
        rit->cells.erase(first, last);
    }
    // The index would still list the removed formula cells, so it is rebuilt, but only when at
    // least one of them was lost.
    if (removedFormula) {
        rebuildFormulaIndex();
    }
    const Workbook* source = content.source;
    const bool sameBook = source == book_;
    // One memo serves the whole paste and is handed to every importFormat call for this source.
    QHash<int, int> styleMemo;
    for (const ClipboardContent::CellCopy& copy : content.cells) {
        const int r = target.top + copy.rowOffset;
        const int c = target.left + copy.columnOffset;
        Cell& cell = cellAt(r, c);
        // The whole cell is copied first, and then the column is corrected, because the copy still
        // carries its source column.
        cell = copy.cell;
        cell.column = c;
        // Within the same book, the style index and the sst index stay valid as they are.
        if (!sameBook) {
            cell.style = book_->styles().importFormat(source->styles(), copy.cell.style, styleMemo);
            if (cell.kind == Cell::Kind::SharedString) {
                cell.sst = book_->strings().add(copy.text);
            }
        }
        if (!cell.formula.isEmpty()) {
            // The array range moves by the same deltas as the formula. If it does not parse, it is
            // left as it was.
            cell.formula = translateFormula(cell.formula, dr, dc);
            if (!cell.arrayRef.isEmpty()) {
                if (const auto a = parseArea(cell.arrayRef)) {
                    cell.arrayRef = Area{a->top + dr, a->left + dc, a->bottom + dr, a->right + dc}.toString();
                }
            }
            indexFormula(r, c, cell.formula);
        }
    }
    for (const Area& m : content.merges) {
        const Area placed{target.top + m.top, target.left + m.left, target.top + m.bottom, target.left + m.right};
        // Inserting after the merges with an equal or smaller bottom keeps merges_ ordered by
        // bottom row.
        auto pos = std::upper_bound(merges_.begin(), merges_.end(), placed.bottom,
                                    [](int bottom, const Area& a) { return bottom < a.bottom; });
        merges_.insert(pos, placed);
    }
    if (!content.anchors.isEmpty()) {
        // The anchors are copied so the clipboard content stays unchanged. The source package is
        // passed on so pictures can be taken from the source book.
        QList<AnchorCopy> anchors = content.anchors;
        for (AnchorCopy& a : anchors) {
            a.rowDelta = dr;
            a.columnDelta = dc;
        }
        ensureDrawing().pasteAnchors(anchors, source->package());
    }
    book_->markChanged();
}

}  // namespace workbook
