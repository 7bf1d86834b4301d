/*
 * Converts between column letters, A1-style text and 1-based Areas. It also applies the row-insert
 * and column-delete rules to single areas and to space-separated area lists. The list editors
 * parse each part, apply the single-area rule and write the part back, so both forms follow the
 * same rules.
 */
#include "workbook/cell_ref.h"

#include <QStringList>

namespace workbook {

QString columnLetters(int column) {
    QString letters;
    while (column > 0) {
        // Base 26 with no zero digit: 28 gives rem 1 ('B'), then column 1 gives 'A', so "AB"; zero
        // or less gives an empty string.
        const int rem = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return letters;
}

int columnNumber(QStringView letters) {
    if (letters.isEmpty() || letters.size() > 3) {
        return 0;
    }
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z') {
            return 0;
        }
        n = n * 26 + (u - u'A' + 1);
    }
    // Three letters go well past XFD (24·676 + 6·26 + 4 = 16384), so the sum is checked against
    // kMaxColumns.
    return n <= kMaxColumns ? n : 0;
}

QString Area::toString() const {
    const QString first = columnLetters(left) + QString::number(top);
    if (isCell()) {
        return first;
    }
    return first + u':' + columnLetters(right) + QString::number(bottom);
}

std::optional<Area> parseCell(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$') {
        ++i;
    }
    const qsizetype letterStart = i;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128) {
        ++i;
    }
    const int column = columnNumber(text.mid(letterStart, i - letterStart));
    if (i < text.size() && text[i] == u'$') {
        ++i;
    }
    const qsizetype digitStart = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
    }
    // The text must be letters, then digits, then end; "$B$3" gives row 3, column 2. Allowing at
    // most seven digits keeps toInt from overflowing before the row range check.
    if (column == 0 || digitStart == i || i != text.size() || i - digitStart > 7) {
        return std::nullopt;
    }
    const int row = text.mid(digitStart).toInt();
    if (row < 1 || row > kMaxRows) {
        return std::nullopt;
    }
    return Area{row, column, row, column};
}

std::optional<Area> parseArea(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        return parseCell(text);
    }
    const auto a = parseCell(text.left(colon));
    const auto b = parseCell(text.mid(colon + 1));
    if (!a || !b) {
        return std::nullopt;
    }
    // The corners may come in either order: "D5:B3" gives the same area as "B3:D5".
    return Area{std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
                std::max(a->right, b->right)};
}

Area shiftRows(Area area, int at, int count) {
    // With at = 5 and count = 2, rows 5–6 become 7–8, rows 3–6 become 3–8, and rows 1–4 stay; both
    // edges are then clamped to kMaxRows.
    if (area.top >= at) {
        area.top += count;
        area.bottom += count;
    } else if (area.bottom >= at) {
        area.bottom += count;
    }
    area.bottom = std::min(area.bottom, kMaxRows);
    area.top = std::min(area.top, kMaxRows);
    return area;
}

std::optional<Area> deleteColumn(Area area, int column) {
    if (area.left > column) {
        --area.left;
        --area.right;
        return area;
    }
    if (area.right < column) {
        return area;
    }
    // Deleting column 3: C:C vanishes, B:D becomes B:C and E:F becomes D:E.
    if (area.left == column && area.right == column) {
        return std::nullopt;
    }
    --area.right;
    return area;
}

namespace {
template <typename Edit>
QString editSqref(const QString& sqref, Edit edit) {
    QStringList out;
    for (const QString& part : sqref.split(u' ', Qt::SkipEmptyParts)) {
        const auto area = parseArea(part);
        if (!area) {
            // Parts that are not an area are kept as they are, and areas the edit removes are
            // dropped. Runs of spaces come back as single spaces.
            out.append(part);
            continue;
        }
        if (const std::optional<Area> edited = edit(*area)) {
            out.append(edited->toString());
        }
    }
    return out.join(u' ');
}
}  // namespace

QString shiftSqref(const QString& sqref, int at, int count) {
    return editSqref(sqref, [&](const Area& a) { return std::optional<Area>(shiftRows(a, at, count)); });
}

QString deleteColumnInSqref(const QString& sqref, int column) {
    return editSqref(sqref, [&](const Area& a) { return deleteColumn(a, column); });
}

}  // namespace workbook
