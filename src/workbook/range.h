#pragma once

#include <QString>
#include <QVariant>

#include "workbook/cell_ref.h"

namespace workbook {

class Worksheet;

// A rectangle of cells of one sheet, as Excel's Range: reading goes to its first cell, writing to all.
class Range {
public:
    Range(Worksheet* sheet, const Area& area) : sheet_(sheet), area_(area) {}

    Worksheet* worksheet() const { return sheet_; }
    const Area& area() const { return area_; }
    int row() const { return area_.top; }
    int column() const { return area_.left; }
    int rowCount() const { return area_.rows(); }        // Rows.Count
    int columnCount() const { return area_.columns(); }  // Columns.Count
    QString address() const { return area_.toString(); }

    QVariant value() const;
    // The value as text; false when it cannot be converted (error values such as #DIV/0!).
    bool text(QString* out) const;
    void setValue(const QVariant& value);
    QString numberFormat() const;
    void setNumberFormat(const QString& code);
    double rowHeight() const;
    void setRowHeight(double points);
    double columnWidth() const;
    void setColumnWidth(double characters);
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    Range mergeArea() const;
    void merge();
    void copy() const;
    void select() const;
    void setPageBreak(int value);  // Rows(r).PageBreak := 1 (any non-zero value sets a manual break)
    int pageBreak() const;
    void insert();         // Rows(r).Insert: as many whole rows as the range has, above it
    void deleteColumns();  // Columns(c).Delete

private:
    Worksheet* sheet_;
    Area area_;
};

}  // namespace workbook
