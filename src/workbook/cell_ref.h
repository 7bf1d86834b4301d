#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace workbook {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxTextLength = 32767;  // characters in one cell

QString columnLetters(int column);      // 1 → "A"
int columnNumber(QStringView letters);  // "A" → 1, 0 when not letters or beyond XFD

// A rectangle of cells, 1-based and inclusive.
struct Area {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool intersects(const Area& o) const {
        return !(o.bottom < top || o.top > bottom || o.right < left || o.left > right);
    }
    bool containsArea(const Area& o) const {
        return o.top >= top && o.bottom <= bottom && o.left >= left && o.right <= right;
    }
    bool isCell() const { return top == bottom && left == right; }
    QString toString() const;  // "A1" or "A1:C3"
    bool operator==(const Area&) const = default;
};

// "B3" or "B3:D5" ($ signs ignored). Empty when the text is no such reference.
std::optional<Area> parseArea(QStringView text);
std::optional<Area> parseCell(QStringView text);

// Editing rules shared by every range list of a sheet (merges, sqref lists, hyperlinks, dimension).
// Rows inserted at `at`: an area below moves down, an area that spans `at` grows.
Area shiftRows(Area area, int at, int count);
// One column deleted: an area right of it moves left, an area over it shrinks; none when it was the column.
std::optional<Area> deleteColumn(Area area, int column);

// Space-separated lists of areas (sqref attributes). An empty result means every area was deleted.
QString shiftSqref(const QString& sqref, int at, int count);
QString deleteColumnInSqref(const QString& sqref, int column);

}  // namespace workbook
