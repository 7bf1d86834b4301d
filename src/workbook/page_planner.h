#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "workbook/cell_ref.h"

namespace workbook {

class Worksheet;

// The sheet's page setup as its XML states it, with Excel's defaults; lengths in points.
struct PageSetup {
    int paperCode = 9;  // Excel's paperSize; 9 is A4
    bool landscape = false;
    double marginLeft = 0.7 * 72;
    double marginRight = 0.7 * 72;
    double marginTop = 0.75 * 72;
    double marginBottom = 0.75 * 72;
    double marginHeader = 0.3 * 72;
    double marginFooter = 0.3 * 72;
    double scale = 1;  // the sheet's own zoom
    bool centred = false;
    QString headerFormat;  // with Excel's &-codes
    QString footerFormat;

    static PageSetup of(const Worksheet& sheet);
};

// What the workbook's defined names say about printing the sheet.
struct PrintRanges {
    std::optional<Area> area;  // Print_Area
    int titleFirst = 0;        // Print_Titles: rows repeated on every later page; 0 when none
    int titleLast = 0;

    static PrintRanges of(const Worksheet& sheet);
};

struct PlannedPage {
    int firstRow = 0;
    int lastRow = 0;
    bool withTitles = false;  // the title rows are printed above the page's own rows
};

// The pages a sheet prints on, decided before anything is painted.
struct PagePlan {
    QSizeF paper;
    QRectF printable;  // the paper inside the margins
    Area area;         // the cells printed
    int titleFirst = 0;
    int titleLast = 0;
    double scale = 1;
    double width = 0;        // of the printed columns, before scaling
    double left = 0;         // where the first printed column starts on the paper
    double titleHeight = 0;  // of the title rows, before scaling
    std::vector<PlannedPage> pages;

    // "area A1:C9, scale 0.85", then "page 2: titles 1-2, rows 8-14" for each page.
    QStringList describe() const;
};

// The print area (else everything used; pictures and merges reaching beyond it widen it), the scale (the
// sheet's, shrunk so that the columns fit the page width rather than split), and the pages top down: a manual
// row break ends a page, else as many rows as fit below the repeated title rows.
PagePlan planPages(const Worksheet& sheet, const PageSetup& setup, const PrintRanges& ranges, QSizeF paper);

}  // namespace workbook
