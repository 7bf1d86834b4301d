#pragma once

#include <QString>
#include <functional>

namespace workbook {

// One reference found in a formula's text: a cell, an area, whole rows (3:5) or whole columns (A:C).
struct FormulaRef {
    enum class Kind { Cell, Area, Rows, Columns };
    Kind kind = Kind::Cell;
    QString qualifier;  // sheet name as written before "!", quotes kept; empty when none
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool absRow1 = false, absCol1 = false, absRow2 = false, absCol2 = false;
    bool deleted = false;  // written back as #REF!

    QString sheetName() const;  // the qualifier without its quotes
};

// Calls `edit` for every reference outside string literals and rewrites the formula with the result.
QString editFormulaRefs(const QString& formula, const std::function<void(FormulaRef&)>& edit);

// Which references an edit applies to: those without a sheet (when the formula lives on the edited sheet)
// and those that name the edited sheet.
struct RefScope {
    QString sheetName;
    bool unqualifiedIsOwn = true;
    bool applies(const FormulaRef& ref) const;
};

QString shiftFormulaRows(const QString& formula, const RefScope& scope, int at, int count);
QString deleteFormulaColumn(const QString& formula, const RefScope& scope, int column);
// Copying a formula by (rows, columns) moves its relative parts, as Excel's copy and paste does.
QString translateFormula(const QString& formula, int rows, int columns);
QString renameSheetInFormula(const QString& formula, const QString& oldName, const QString& newName);
// The lowest row below which nothing the formula references on its own sheet lies (0 when none).
int maxReferencedRow(const QString& formula, const RefScope& scope);

QString quoteSheetName(const QString& name);  // 'My Sheet' when quotes are needed

}  // namespace workbook
