// Row and column edits: inserting rows and deleting columns move every reference on the sheet (cells, merges,
// breaks, formulas, drawing anchors and the ranges kept in the XML); the workbook moves its defined names.
#include <algorithm>

#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/sheet_model_order.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

// ---------------------------------------------------------------- the formula index

void Worksheet::indexFormula(int row, int column, const QString& formula) {
    // Inserting rows at `at` can only change formulas whose key is at least `at`, which lets
    // insertRows skip the rest of the index. For example, a formula in row 2 that references A10
    // gets key 10, so an insert at row 5 touches it and an insert at row 11 does not.
    const int key = std::max(row, maxReferencedRow(formula, RefScope{name_, true}));
    const FormulaEntry entry{key, row, column};
    // upper_bound places the new entry after any entries with an equal key, so the index stays
    // ordered.
    auto pos = std::upper_bound(formulas_.begin(), formulas_.end(), key,
                                [](int k, const FormulaEntry& e) { return k < e.key; });
    formulas_.insert(pos, entry);
}

// The index is built again from rows_. The stable sort keeps row-then-column order among entries
// with equal keys.
void Worksheet::rebuildFormulaIndex() {
    formulas_.clear();
    for (const Row& r : rows_) {
        for (const Cell& c : r.cells) {
            if (!c.formula.isEmpty()) {
                formulas_.push_back(FormulaEntry{std::max(r.number, maxReferencedRow(c.formula, RefScope{name_, true})),
                                                 r.number, c.column});
            }
        }
    }
    std::stable_sort(formulas_.begin(), formulas_.end(),
                     [](const FormulaEntry& a, const FormulaEntry& b) { return a.key < b.key; });
}

// ---------------------------------------------------------------- rows and columns

void Worksheet::insertRows(int at, int count) {
    if (at < 1 || at > kMaxRows || count < 1) {
        throw Error(QStringLiteral("无法在第 %1 行插入行").arg(at));
    }
    // As Excel: rows pushed off the sheet may only hold empty cells (a format alone is dropped with them).
    const int firstPushed = std::max(at, kMaxRows - count + 1);
    // merges_ is ordered by bottom row, so only the last merge needs checking to know whether any
    // merge would be pushed off. These checks all run before anything changes, so a refusal leaves
    // the sheet untouched.
    if (!merges_.empty() && merges_.back().bottom >= firstPushed) {
        throw Error(QStringLiteral("无法插入行：工作表末尾的行会被推出工作表"));
    }
    // Rows from firstPushed on may hold only blank cells without formulas. If they pass the check,
    // they are dropped together with their formats.
    const auto pushedOff = std::lower_bound(rows_.begin(), rows_.end(), firstPushed, rowLess);
    for (auto it = pushedOff; it != rows_.end(); ++it) {
        for (const Cell& c : it->cells) {
            if (c.kind != Cell::Kind::Blank || !c.formula.isEmpty()) {
                throw Error(QStringLiteral("无法插入行：工作表末尾的行会被推出工作表"));
            }
        }
    }
    rows_.erase(pushedOff, rows_.end());
    for (auto it = std::lower_bound(rows_.begin(), rows_.end(), at, rowLess); it != rows_.end(); ++it) {
        it->number += count;
    }
    // Only merges whose bottom is at or below `at` can move or grow. The ones ending above it stay
    // as they are.
    for (auto it = std::lower_bound(merges_.begin(), merges_.end(), at, mergeBottomLess); it != merges_.end(); ++it) {
        *it = shiftRows(*it, at, count);
    }
    // breaks_ is ascending, so every break from `at` onward moves down by count.
    for (auto it = std::lower_bound(breaks_.begin(), breaks_.end(), at); it != breaks_.end(); ++it) {
        *it += count;
    }
    const RefScope own{name_, true};
    // Every key from the first one that is at least `at` grows by count, so the index stays
    // ordered. The cell's own row moves only when it lies at or below `at`. The cell is then
    // looked up to rewrite its formula text and array range, and an entry whose cell is not found
    // is skipped.
    for (auto it = std::lower_bound(formulas_.begin(), formulas_.end(), at,
                                    [](const FormulaEntry&e, int row) { return e.key < row; });
         it != formulas_.end(); ++it) {
        if (it->row >= at) {
            it->row += count;
        }
        it->key += count;
        auto rit = std::lower_bound(rows_.begin(), rows_.end(), it->row, rowLess);
        if (rit == rows_.end() || rit->number != it->row) {
            continue;
        }
        auto cit = std::lower_bound(rit->cells.begin(), rit->cells.end(), it->column, cellLess);
        if (cit != rit->cells.end() && cit->column == it->column) {
            cit->formula = shiftFormulaRows(cit->formula, own, at, count);
            if (!cit->arrayRef.isEmpty()) {
                cit->arrayRef = shiftSqref(cit->arrayRef, at, count);
            }
        }
    }
    if (drawing_) {
        drawing_->insertRows(at, count);
    }
    // The ranges kept in the XML move next, and then the cached row tops from `at` downward are
    // dropped, because they now change.
    shiftXmlRanges(at, count);
    invalidateGeometry(at);
    book_->rowsInserted(this, at, count);
    book_->markChanged();
}

// For conditional formatting, data validations and protected ranges, this shifts the sqref and the
// formula children, and it also shifts the ref of each hyperlink and of the autoFilter.
void Worksheet::shiftXmlRanges(int at, int count) {
    pugi::xml_node r = root();
    for (pugi::xml_node n = r.first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "conditionalFormatting") || xml::is(n, "dataValidations") || xml::is(n, "protectedRanges")) {
            auto edit = [&](pugi::xml_node e) {
                if (e.attribute("sqref")) {
                    xml::setAttr(e, "sqref", shiftSqref(xml::attr(e, "sqref"), at, count));
                }
                for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling()) {
                    if (xml::is(f, "formula") || xml::is(f, "formula1") || xml::is(f, "formula2")) {
                        f.text().set(
                            shiftFormulaRows(QString::fromUtf8(f.child_value()), RefScope{name_, true}, at, count)
                                .toUtf8()
                                .constData());
                    }
                }
            };
            // The container is edited as well as its element children, so an sqref is covered
            // whether it sits on the container or on the items inside it.
            edit(n);
            for (pugi::xml_node e = n.first_child(); e; e = e.next_sibling()) {
                if (e.type() == pugi::node_element) {
                    edit(e);
                }
            }
        } else if (xml::is(n, "hyperlinks")) {
            for (pugi::xml_node h = n.first_child(); h; h = h.next_sibling()) {
                xml::setAttr(h, "ref", shiftSqref(xml::attr(h, "ref"), at, count));
            }
        } else if (xml::is(n, "autoFilter")) {
            xml::setAttr(n, "ref", shiftSqref(xml::attr(n, "ref"), at, count));
        }
    }
}

// A single column is deleted count times at the same index, because each pass moves the next
// column into `column`. For example, column 3 with count 2 removes the original columns C and D.
// If count is below 1, only markChanged runs.
void Worksheet::deleteColumns(int column, int count) {
    for (int i = 0; i < count; ++i) {
        if (column < 1 || column > kMaxColumns) {
            throw Error(QStringLiteral("无法删除第 %1 列").arg(column));
        }
        const RefScope own{name_, true};
        for (Row& r : rows_) {
            // The cell in the deleted column is erased and every later cell moves one column left,
            // which keeps the cells ordered by column.
            auto it = std::lower_bound(r.cells.begin(), r.cells.end(), column, cellLess);
            if (it != r.cells.end() && it->column == column) {
                it = r.cells.erase(it);
            }
            for (; it != r.cells.end(); ++it) {
                --it->column;
            }
            // Every formula on the sheet is rewritten, not only those to the right, because any
            // formula may reference the deleted column.
            for (Cell& c : r.cells) {
                if (!c.formula.isEmpty()) {
                    c.formula = deleteFormulaColumn(c.formula, own, column);
                    if (!c.arrayRef.isEmpty()) {
                        c.arrayRef = deleteColumnInSqref(c.arrayRef, column);
                    }
                }
            }
        }
        std::vector<Area> kept;
        for (const Area& a : merges_) {
            // A merge that lies wholly in the deleted column comes back empty, and a merge reduced
            // to a single cell is dropped, because it no longer merges anything.
            if (const auto moved = deleteColumn(a, column); moved && !moved->isCell()) {
                kept.push_back(*moved);
            }
        }
        merges_ = std::move(kept);
        if (drawing_) {
            drawing_->deleteColumn(column);
        }
        deleteColumnInXml(column);
        // The formulas were rewritten, so the index is rebuilt on every pass to keep its keys
        // matching the formula text.
        rebuildFormulaIndex();
        book_->columnDeleted(this, column);
    }
    book_->markChanged();
}

void Worksheet::deleteColumnInXml(int column) {
    pugi::xml_node r = root();
    for (pugi::xml_node n = r.first_child(); n; n = n.next_sibling()) {
        if (xml::is(n, "cols")) {
            // next is taken before the span may be removed. The column span is passed through the
            // same deleteColumn that is used for merges, with a dummy row 1.
            for (pugi::xml_node col = n.first_child(); col;) {
                pugi::xml_node next = col.next_sibling();
                const int min = col.attribute("min").as_int();
                const int max = col.attribute("max").as_int();
                const auto area = deleteColumn(Area{1, min, 1, max}, column);
                if (!area) {
                    n.remove_child(col);
                } else {
                    col.attribute("min").set_value(area->left);
                    col.attribute("max").set_value(area->right);
                }
                col = next;
            }
        } else if (xml::is(n, "conditionalFormatting") || xml::is(n, "dataValidations") ||
                   xml::is(n, "protectedRanges")) {
            auto edit = [&](pugi::xml_node e) {
                if (e.attribute("sqref")) {
                    const QString s = deleteColumnInSqref(xml::attr(e, "sqref"), column);
                    xml::setAttr(e, "sqref", s);
                }
            };
            edit(n);
            for (pugi::xml_node e = n.first_child(); e; e = e.next_sibling()) {
                if (e.type() == pugi::node_element) {
                    edit(e);
                }
            }
        } else if (xml::is(n, "hyperlinks")) {
            for (pugi::xml_node h = n.first_child(); h;) {
                pugi::xml_node next = h.next_sibling();
                const QString ref = deleteColumnInSqref(xml::attr(h, "ref"), column);
                // A hyperlink whose range lay wholly in the deleted column is removed.
                if (ref.isEmpty()) {
                    n.remove_child(h);
                } else {
                    xml::setAttr(h, "ref", ref);
                }
                h = next;
            }
        } else if (xml::is(n, "autoFilter")) {
            const QString ref = deleteColumnInSqref(xml::attr(n, "ref"), column);
            if (!ref.isEmpty()) {
                xml::setAttr(n, "ref", ref);
            }
        } else if (xml::is(n, "colBreaks")) {
            // Breaks at or after the deleted column move one column left, but never below column
            // 1. For example, a break with id 5 becomes 4 when column 3 is deleted.
            for (pugi::xml_node b = n.first_child(); b; b = b.next_sibling()) {
                const int id = b.attribute("id").as_int();
                if (id >= column) {
                    b.attribute("id").set_value(std::max(1, id - 1));
                }
            }
        }
    }
    // Empty range lists are not valid; drop them.
    for (pugi::xml_node n = r.first_child(); n;) {
        // next is taken before the node may be removed. Only conditionalFormatting containers are
        // checked here.
        pugi::xml_node next = n.next_sibling();
        if (xml::is(n, "conditionalFormatting") && xml::attr(n, "sqref").isEmpty()) {
            r.remove_child(n);
        }
        n = next;
    }
}

}  // namespace workbook
