// Where things are on a sheet: row heights, column widths, and positions in points.
#include <algorithm>
#include <cmath>

#include "workbook/error.h"
#include "workbook/sheet_model_order.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

// A hidden row reads as 0. Otherwise the row's own height is used when it is not negative, and the
// sheet default when it is.
double Worksheet::rowHeight(int row) const {
    const Row* r = findRow(row);
    if (r) {
        for (const auto& a : r->attributes) {
            if (a.first == "hidden" && (a.second == "1" || a.second == "true")) {
                return 0;
            }
        }
    }
    return r && r->height >= 0 ? r->height : defaultRowHeight_;
}

void Worksheet::setRowHeight(int row, double points) {
    // The allowed range runs from 0 to 409.5 points.
    if (points < 0 || points > 409.5) {
        throw Error(QStringLiteral("行高 %1 超出范围").arg(points));
    }
    Row& r = rowAt(row);
    r.height = points;
    r.customHeight = true;
    // Only a cached top below this row can be wrong, because a row's top depends on the rows above
    // it.
    invalidateGeometry(row);
    book_->markChanged();
}

// The first span that covers the column decides the result when it is hidden or has a width, and
// otherwise the search goes on. The width in characters becomes whole pixels (×7, rounded) and
// then points (×0.75). For example, 8.43 gives 59.01, which rounds to 59 px and becomes 44.25 pt.
double Worksheet::columnWidthPoints(int column) const {
    if (pugi::xml_node cols = xml::child(root(), "cols")) {
        for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
            if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int()) {
                if (col.attribute("hidden").as_bool()) {
                    return 0;
                }
                if (col.attribute("width")) {
                    return std::trunc(col.attribute("width").as_double() * 7 + 0.5) * 0.75;
                }
            }
        }
    }
    return defaultColumnPoints_;
}

// This goes back from points to characters. At 12 pixels or fewer the result is linear (pixels /
// 12); above that it is (pixels − 5) / 7, rounded to two decimals. For example, 44.25 pt is 59 px,
// which gives 54 / 7, rounded to 7.71.
double Worksheet::columnWidth(int column) const {
    const double pixels = columnWidthPoints(column) / 0.75;
    return pixels <= 12 ? pixels / 12 : std::trunc((pixels - 5) / 7 * 100 + 0.5) / 100;
}

void Worksheet::setColumnWidth(int column, double characters) {
    if (characters < 0 || characters > 255) {
        throw Error(QStringLiteral("列宽 %1 超出范围").arg(characters));
    }
    // The stored width adds 5 pixels of padding to the characters and is truncated to a multiple
    // of 1/256. For example, 10 gives 75/7 × 256 = 2742.86, which truncates to 2742/256 =
    // 10.7109375.
    const double stored = std::trunc((characters * 7 + 5) / 7 * 256) / 256;
    pugi::xml_node cols = xml::ensureWorksheetChild(root(), "cols");
    const QByteArray colName = prefix_ + "col";
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
        if (column < min || column > max) {
            continue;
        }
        // Split a span so that only this column changes.
        if (min < column) {
            // The copy keeps all attributes of the span. For example, setting column 4 inside the
            // span 2..6 leaves the spans 2..3, 4..4 and 5..6.
            pugi::xml_node before = cols.insert_copy_before(col, col);
            before.attribute("max").set_value(column - 1);
            col.attribute("min").set_value(column);
        }
        if (max > column) {
            pugi::xml_node after = cols.insert_copy_after(col, col);
            after.attribute("min").set_value(column + 1);
            col.attribute("max").set_value(column);
        }
        xml::setAttr(col, "width", QString::number(stored, 'g', 15));
        xml::setAttr(col, "customWidth", QStringLiteral("1"));
        book_->markChanged();
        return;
    }
    // No span covers the column, so a new one is inserted before the first span that starts after
    // it, which keeps the spans ordered by min. prefix_ keeps the element's prefix the same as the
    // document's.
    pugi::xml_node before;
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        if (col.attribute("min").as_int() > column) {
            before = col;
            break;
        }
    }
    pugi::xml_node col =
        before ? cols.insert_child_before(colName.constData(), before) : cols.append_child(colName.constData());
    col.append_attribute("min") = column;
    col.append_attribute("max") = column;
    xml::setAttr(col, "width", QString::number(stored, 'g', 15));
    col.append_attribute("customWidth") = 1;
    book_->markChanged();
}

// This sums the widths of columns 1 through column − 1, one lookup per column.
double Worksheet::left(int column) const {
    double x = 0;
    for (int c = 1; c < column; ++c) {
        x += columnWidthPoints(c);
    }
    return x;
}

// Every row is first counted at the default height, and then the rows present in the model are
// corrected. For example, rows 1..4 with a default of 15 and row 2 at 30 give 60 + 15 = 75.
double Worksheet::sumHeights(int fromRow, int toRow) const {
    if (toRow <= fromRow) {
        return 0;
    }
    double sum = defaultRowHeight_ * (toRow - fromRow);
    for (auto it = std::lower_bound(rows_.begin(), rows_.end(), fromRow, rowLess);
         it != rows_.end() && it->number < toRow; ++it) {
        sum += rowHeight(it->number) - defaultRowHeight_;
    }
    return sum;
}

void Worksheet::invalidateGeometry(int fromRow) const {
    if (fromRow < geometryRow_) {
        geometryRow_ = 1;
        geometryTop_ = 0;
    }
}

// When the row lies at or below the cached row, only the rows in between are added to the cached
// top. Otherwise the sum starts again from row 1.
double Worksheet::top(int row) const {
    // Bands are filled top down, so the last answer is the best start for the next one.
    if (row < geometryRow_) {
        geometryRow_ = 1;
        geometryTop_ = 0;
    }
    geometryTop_ += sumHeights(geometryRow_, row);
    geometryRow_ = row;
    return geometryTop_;
}

// Columns and then rows are walked until the point falls inside one, with a 0.01-point tolerance
// at the edges. With preferNext set, a point on a boundary goes to the next cell. The Marker's row
// and column are zero-based, and offsets are in EMU. For example, with 48-point columns, x = 100
// gives column 2 with a 4 pt offset. At x = 96 without preferNext it gives column 1 at 48 pt, and
// with preferNext it gives column 2 at 0.
Marker Worksheet::markerAt(double x, double y, bool preferNext) const {
    constexpr double kSnap = 0.01;
    Marker m;
    double acc = 0;
    int c = 1;
    for (; c < kMaxColumns; ++c) {
        const double w = columnWidthPoints(c);
        if (x < acc + w - kSnap || (!preferNext && x <= acc + w + kSnap && x > acc + kSnap)) {
            break;
        }
        acc += w;
    }
    m.column = c - 1;
    m.columnOffset = std::max<qint64>(0, std::llround((x - acc) * kEmuPerPoint));
    // An offset within the tolerance of a boundary counts as exactly on it.
    if (std::abs(x - acc) < kSnap) {
        m.columnOffset = 0;
    }
    int r = 1;
    double rowTop = 0;
    // The row walk starts from the top cached by top() when y is at or below it. The cache is not
    // updated here.
    if (y >= geometryTop_ && geometryRow_ >= 1) {
        r = geometryRow_;
        rowTop = geometryTop_;
    }
    for (; r < kMaxRows; ++r) {
        const double h = rowHeight(r);
        if (y < rowTop + h - kSnap || (!preferNext && y <= rowTop + h + kSnap && y > rowTop + kSnap)) {
            break;
        }
        rowTop += h;
    }
    m.row = r - 1;
    m.rowOffset = std::max<qint64>(0, std::llround((y - rowTop) * kEmuPerPoint));
    if (std::abs(y - rowTop) < kSnap) {
        m.rowOffset = 0;
    }
    return m;
}

}  // namespace workbook
