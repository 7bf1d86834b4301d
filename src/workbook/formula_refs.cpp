/*
 * Finds cell, area, whole-row and whole-column references in formula text and rewrites them for
 * sheet edits. editFormulaRefs scans the text with refPattern, skips matches that sit in string
 * literals or brackets or inside a longer token, and parses each remaining match with
 * refFromMatch. It then hands the reference to a callback and re-renders it only when moved
 * reports a change, so untouched references keep their exact spelling. The public edits are such
 * callbacks, with RefScope choosing which references a sheet edit touches. A reference pushed off
 * the sheet is marked deleted and written as #REF!.
 */
#include "workbook/formula_refs.h"

#include <QRegularExpression>
#include <optional>

#include "workbook/cell_ref.h"

namespace workbook {

namespace {

// Group 1 is the optional qualifier with its "!": a quoted name ('' doubles a quote) or a run free
// of operators and spaces. Groups 2-9 are a cell or area, as $ flag, 1-3 letters, $ flag and 1-7
// digits, twice. Groups 10-13 are a row range and groups 14-17 a column range. For "'Q 1'!$B$2:C7"
// group 1 is "'Q 1'", groups 2-5 are "$","B","$","2" and groups 6-9 are "","C","","7". The
// function-local static is compiled once.
const QRegularExpression& refPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("(?:('(?:[^']|'')+'|[^\\s'!\"(),;:=+\\-*/&<>^%{}\\[\\]#@]+)!)?"
                       "(?:(\\$?)([A-Za-z]{1,3})(\\$?)(\\d{1,7})(?::(\\$?)([A-Za-z]{1,3})(\\$?)(\\d{1,7}))?"
                       "|(\\$?)(\\d{1,7}):(\\$?)(\\d{1,7})"
                       "|(\\$?)([A-Za-z]{1,3}):(\\$?)([A-Za-z]{1,3}))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Characters that can continue a name; a match touching one on either side is part of a longer
// token.
bool isNameChar(QChar ch) {
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'$' || ch == u'\\';
}

// Builds the text from the parsed fields alone, so letters, digits and $ flags come from the
// struct, not from the original spelling. A deleted reference keeps its qualifier, giving
// "Sheet2!#REF!".
QString render(const FormulaRef& ref) {
    const QString prefix = ref.qualifier.isEmpty() ? QString() : ref.qualifier + u'!';
    if (ref.deleted) {
        return prefix + QStringLiteral("#REF!");
    }
    auto col = [](bool abs, int c) -> QString { return (abs ? QStringLiteral("$") : QString()) + columnLetters(c); };
    // A set flag adds "$" before its part; a Rows ref with rows 3 and 5 and only absRow2 set
    // renders as "3:$5".
    auto row = [](bool abs, int r) -> QString { return (abs ? QStringLiteral("$") : QString()) + QString::number(r); };
    switch (ref.kind) {
        case FormulaRef::Kind::Cell:
            return prefix + col(ref.absCol1, ref.col1) + row(ref.absRow1, ref.row1);
        case FormulaRef::Kind::Area:
            return prefix + col(ref.absCol1, ref.col1) + row(ref.absRow1, ref.row1) + u':' +
                   col(ref.absCol2, ref.col2) + row(ref.absRow2, ref.row2);
        case FormulaRef::Kind::Rows:
            return prefix + row(ref.absRow1, ref.row1) + u':' + row(ref.absRow2, ref.row2);
        case FormulaRef::Kind::Columns:
            return prefix + col(ref.absCol1, ref.col1) + u':' + col(ref.absCol2, ref.col2);
    }
    // Reached only for a Kind value outside the four enumerators.
    return {};
}

// Positions inside string literals and brackets hold no references.
QList<bool> maskedPositions(const QString& formula) {
    // Strings open only outside brackets. A doubled quote inside a string closes it and at once
    // reopens it, so in "a""b" every character stays masked.
    QList<bool> masked(formula.size(), false);
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar ch = formula.at(i);
        if (inString) {
            masked[i] = true;
            if (ch == u'"') {
                inString = false;
            }
        } else if (ch == u'"' && depth == 0) {
            inString = true;
            masked[i] = true;
        } else if (ch == u'[') {
            ++depth;
            masked[i] = true;
        } else if (ch == u']' && depth > 0) {
            --depth;
            masked[i] = true;
        } else if (depth > 0) {
            masked[i] = true;
        }
    }
    return masked;
}

// A match inside a longer name (LOG10, My.Name), a function call or a sheet name is no reference.
bool standsAlone(const QString& formula, qsizetype start, qsizetype end) {
    // A "!" or "'" just before the match means it follows a sheet name the pattern did not take as
    // the qualifier.
    if (start > 0) {
        const QChar before = formula.at(start - 1);
        if (isNameChar(before) || before == u'!' || before == u'\'') {
            return false;
        }
    }
    if (end < formula.size()) {
        const QChar next = formula.at(end);
        // For "X1.Y" the match "X1" is followed by "." and is dropped; "(" marks a function name
        // and ":" or "[" a longer construct.
        if (isNameChar(next) || next == u'(' || next == u'!' || next == u':' || next == u'[') {
            return false;
        }
    }
    return true;
}

// The reference a match of refPattern() spells; none when it lies beyond the sheet.
std::optional<FormulaRef> refFromMatch(const QRegularExpressionMatch& m) {
    // The alternative that matched is found from which group captured: letters in group 3 mean a
    // cell or area, digits in group 11 mean whole rows, otherwise whole columns.
    FormulaRef ref;
    ref.qualifier = m.captured(1);
    bool valid = true;
    if (m.capturedLength(3) > 0) {
        ref.absCol1 = !m.captured(2).isEmpty();
        ref.col1 = columnNumber(m.capturedView(3));
        ref.absRow1 = !m.captured(4).isEmpty();
        ref.row1 = m.captured(5).toInt();
        if (m.capturedLength(7) > 0) {
            ref.kind = FormulaRef::Kind::Area;
            ref.absCol2 = !m.captured(6).isEmpty();
            ref.col2 = columnNumber(m.capturedView(7));
            ref.absRow2 = !m.captured(8).isEmpty();
            ref.row2 = m.captured(9).toInt();
        } else {
            // A single cell also carries its position as the second corner, so edits can treat it
            // as a one-cell area.
            ref.col2 = ref.col1;
            ref.row2 = ref.row1;
        }
        // Rows must lie in 1..kMaxRows and columns must be positive; "A0" fails, and the caller
        // then leaves its text as written.
        valid = ref.col1 > 0 && ref.col2 > 0 && ref.row1 >= 1 && ref.row1 <= kMaxRows && ref.row2 >= 1 &&
                ref.row2 <= kMaxRows;
    } else if (m.capturedLength(11) > 0) {
        ref.kind = FormulaRef::Kind::Rows;
        ref.absRow1 = !m.captured(10).isEmpty();
        ref.row1 = m.captured(11).toInt();
        ref.absRow2 = !m.captured(12).isEmpty();
        ref.row2 = m.captured(13).toInt();
        valid = ref.row1 >= 1 && ref.row2 >= 1 && ref.row1 <= kMaxRows && ref.row2 <= kMaxRows;
    } else {
        ref.kind = FormulaRef::Kind::Columns;
        ref.absCol1 = !m.captured(14).isEmpty();
        ref.col1 = columnNumber(m.capturedView(15));
        ref.absCol2 = !m.captured(16).isEmpty();
        ref.col2 = columnNumber(m.capturedView(17));
        valid = ref.col1 > 0 && ref.col2 > 0;
    }
    return valid ? std::optional<FormulaRef>(ref) : std::nullopt;
}

// Only a reference an edit changed is written anew; the others keep their spelling.
bool moved(const FormulaRef& before, const FormulaRef& after) {
    // The $ flags and the kind are not compared, so a callback that changes only those leaves the
    // text as it was.
    return after.deleted != before.deleted || after.row1 != before.row1 || after.row2 != before.row2 ||
           after.col1 != before.col1 || after.col2 != before.col2 || after.qualifier != before.qualifier;
}

}  // namespace

QString FormulaRef::sheetName() const {
    // Drops the outer quotes and undoes doubling: "'Q''1'" gives "Q'1". An unquoted qualifier is
    // returned as is.
    if (qualifier.size() >= 2 && qualifier.startsWith(u'\'') && qualifier.endsWith(u'\'')) {
        return qualifier.mid(1, qualifier.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return qualifier;
}

QString quoteSheetName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_\\p{L}][\\w.]*$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // A name is left bare only if it starts with a letter or underscore, holds only word
    // characters and dots, and parseCell does not accept it as a cell address. So "My Sheet"
    // becomes "'My Sheet'", and "It's" becomes "'It''s'".
    if (plain.match(name).hasMatch() && !parseCell(name)) {
        return name;
    }
    QString quoted = name;
    quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString editFormulaRefs(const QString& formula, const std::function<void(FormulaRef&)>& edit) {
    // The mask is computed once over the unchanged input, so match positions index it directly.
    const QList<bool> masked = maskedPositions(formula);
    QString out;
    // A little slack for renders that grow, such as a reference turning into "#REF!".
    out.reserve(formula.size() + 8);
    // Index in formula up to which text has already been appended to out.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = refPattern().globalMatch(formula);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        const qsizetype end = m.capturedEnd();
        // Only the match's first character is checked against the mask.
        if (masked.at(start) || !standsAlone(formula, start, end)) {
            continue;
        }
        std::optional<FormulaRef> ref = refFromMatch(m);
        if (!ref) {
            // An out-of-range match is not consumed; its text goes out with the next gap or the
            // tail.
            continue;
        }
        const FormulaRef before = *ref;
        edit(*ref);
        out += QStringView(formula).mid(copied, start - copied);
        if (moved(before, *ref)) {
            out += render(*ref);
        } else {
            out += QStringView(formula).mid(start, end - start);
        }
        copied = end;
    }
    // No reference was accepted, so the input is returned unchanged. Callbacks still ran for every
    // accepted reference, which maxReferencedRow relies on.
    if (copied == 0) {
        return formula;
    }
    out += QStringView(formula).mid(copied);
    return out;
}

bool RefScope::applies(const FormulaRef& ref) const {
    // A reference without a sheet counts only when the formula lives on the edited sheet.
    if (ref.qualifier.isEmpty()) {
        return unqualifiedIsOwn;
    }
    // Qualifiers are compared unquoted and without regard to case, so 'sheet1'!A1 matches Sheet1.
    return ref.sheetName().compare(sheetName, Qt::CaseInsensitive) == 0;
}

// Whole-column references do not depend on rows and are left alone.
QString shiftFormulaRows(const QString& formula, const RefScope& scope, int at, int count) {
    return editFormulaRefs(formula, [&](FormulaRef& ref) {
        if (!scope.applies(ref) || ref.kind == FormulaRef::Kind::Columns) {
            return;
        }
        if (ref.kind == FormulaRef::Kind::Cell) {
            // Only cells at or below at move: with at=5 and count=2, A5 becomes A7 while A4 stays.
            if (ref.row1 >= at) {
                ref.row1 += count;
                ref.row2 = ref.row1;
            }
        } else {
            const Area moved = shiftRows(Area{ref.row1, 1, ref.row2, 1}, at, count);
            ref.row1 = moved.top;
            ref.row2 = moved.bottom;
        }
        // A row pushed past the last sheet row turns the reference into #REF!.
        if (ref.row1 > kMaxRows || ref.row2 > kMaxRows) {
            ref.deleted = true;
        }
    });
}

QString deleteFormulaColumn(const QString& formula, const RefScope& scope, int column) {
    return editFormulaRefs(formula, [&](FormulaRef& ref) {
        if (!scope.applies(ref) || ref.kind == FormulaRef::Kind::Rows) {
            return;
        }
        // Whole-row references are unaffected. Other references take their narrowed bounds from
        // deleteColumn, and none comes back when nothing of them is left.
        const std::optional<Area> left = deleteColumn(Area{1, ref.col1, 1, ref.col2}, column);
        // A single cell in the deleted column becomes #REF! whatever deleteColumn returns.
        if (!left || (ref.kind == FormulaRef::Kind::Cell && ref.col1 == column)) {
            ref.deleted = true;
            return;
        }
        ref.col1 = left->left;
        ref.col2 = left->right;
    });
}

QString translateFormula(const QString& formula, int rows, int columns) {
    // A zero offset returns the text without scanning it.
    if (rows == 0 && columns == 0) {
        return formula;
    }
    // Every reference moves, whatever its sheet, and only parts without "$" move. Moving by (2,1)
    // turns A$1 into B$1 and $B2 into $B4; a part leaving the sheet gives #REF!.
    return editFormulaRefs(formula, [&](FormulaRef& ref) {
        if (ref.kind != FormulaRef::Kind::Columns) {
            if (!ref.absRow1) {
                ref.row1 += rows;
            }
            if (!ref.absRow2) {
                ref.row2 += rows;
            }
        }
        if (ref.kind != FormulaRef::Kind::Rows) {
            if (!ref.absCol1) {
                ref.col1 += columns;
            }
            if (!ref.absCol2) {
                ref.col2 += columns;
            }
        }
        const bool rowsOk = ref.kind == FormulaRef::Kind::Columns ||
                            (ref.row1 >= 1 && ref.row2 >= 1 && ref.row1 <= kMaxRows && ref.row2 <= kMaxRows);
        const bool colsOk = ref.kind == FormulaRef::Kind::Rows ||
                            (ref.col1 >= 1 && ref.col2 >= 1 && ref.col1 <= kMaxColumns && ref.col2 <= kMaxColumns);
        if (!rowsOk || !colsOk) {
            ref.deleted = true;
        }
    });
}

QString renameSheetInFormula(const QString& formula, const QString& oldName, const QString& newName) {
    return editFormulaRefs(formula, [&](FormulaRef& ref) {
        // Only references that name the old sheet change; moved sees the new qualifier, so they
        // are rendered anew.
        if (!ref.qualifier.isEmpty() && ref.sheetName().compare(oldName, Qt::CaseInsensitive) == 0) {
            ref.qualifier = quoteSheetName(newName);
        }
    });
}

int maxReferencedRow(const QString& formula, const RefScope& scope) {
    int maxRow = 0;
    // The rewritten text is discarded; the walk is used only to visit references. For
    // "=SUM(A3:B9)+C12" the result is 12.
    editFormulaRefs(formula, [&](FormulaRef& ref) {
        if (scope.applies(ref) && ref.kind != FormulaRef::Kind::Columns) {
            maxRow = std::max({maxRow, ref.row1, ref.row2});
        }
    });
    return maxRow;
}

}  // namespace workbook
