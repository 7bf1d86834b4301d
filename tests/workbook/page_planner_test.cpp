// The printer's page plan as text: which rows go on which page, at what scale, with which title rows.
#include <QPageSize>
#include <QTest>

#include "workbook/application.h"
#include "workbook/page_planner.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

using namespace workbook;

class PagePlannerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A4 portrait with the default margins: 734 points of height, 494.2 of width for the cells.
    void pagesAsText_data() {
        // Rows are filled from 1 to rows, every column holding "x".
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("rowHeight");  // 0: the sheet's default, 14.25
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("columnWidth");  // characters; 0: the default, 48 points
        QTest::addColumn<QList<int>>("breaks");   // manual breaks above these rows
        QTest::addColumn<int>("titleLast");       // rows 1..titleLast repeat; 0: none
        QTest::addColumn<QString>("printArea");
        QTest::addColumn<QStringList>("expected");
        // Manual breaks above rows 6 and 15 end pages at rows 5 and 14, though all 20 default rows
        // would fit on one page.
        QTest::newRow("manual row breaks end pages")
            << 20 << 0.0 << 2 << 0.0 << QList<int>{6, 15} << 0 << QString()
            << QStringList{QStringLiteral("area A1:B20, scale 1.00"), QStringLiteral("page 1: rows 1-5"),
                           QStringLiteral("page 2: rows 6-14"), QStringLiteral("page 3: rows 15-20")};
        // With 100-point rows, 734 points hold 7 rows per page: 1-7, 8-14, then the last two.
        QTest::newRow("as many rows as fit the page")
            << 16 << 100.0 << 2 << 0.0 << QList<int>{} << 0 << QString()
            << QStringList{QStringLiteral("area A1:B16, scale 1.00"), QStringLiteral("page 1: rows 1-7"),
                           QStringLiteral("page 2: rows 8-14"), QStringLiteral("page 3: rows 15-16")};
        // After page 1, the two 100-point title rows take 200 of the 734 points, leaving room for
        // 5 rows per page; page 1 shows rows 1 and 2 in their own place.
        QTest::newRow("title rows repeat and take their room")
            << 20 << 100.0 << 2 << 0.0 << QList<int>{} << 2 << QString()
            << QStringList{QStringLiteral("area A1:B20, scale 1.00"), QStringLiteral("page 1: rows 1-7"),
                           QStringLiteral("page 2: titles 1-2, rows 8-12"),
                           QStringLiteral("page 3: titles 1-2, rows 13-17"),
                           QStringLiteral("page 4: titles 1-2, rows 18-20")};
        // A manual break above row 4 starts page 2, which repeats title row 1 above rows 4 to 6.
        QTest::newRow("a break under the titles")
            << 6 << 0.0 << 2 << 0.0 << QList<int>{4} << 1 << QString()
            << QStringList{QStringLiteral("area A1:B6, scale 1.00"), QStringLiteral("page 1: rows 1-3"),
                           QStringLiteral("page 2: titles 1-1, rows 4-6")};
        // Twelve columns of 108.75 points: the scale shrinks so that they fit the width, and three pages of rows
        // fit on one.
        QTest::newRow("columns fit to the page width")
            << 60 << 30.0 << 12 << 20.0 << QList<int>{} << 0 << QString()
            << QStringList{QStringLiteral("area A1:L60, scale 0.38"), QStringLiteral("page 1: rows 1-60")};
        // Only rows 8 to 15 and columns B to C are planned; the break above row 12 splits them
        // into two pages.
        QTest::newRow("the print area only")
            << 20 << 0.0 << 4 << 0.0 << QList<int>{12} << 0 << QStringLiteral("B8:C15")
            << QStringList{QStringLiteral("area B8:C15, scale 1.00"), QStringLiteral("page 1: rows 8-11"),
                           QStringLiteral("page 2: rows 12-15")};
    }
    void pagesAsText() {
        QFETCH(int, rows);
        QFETCH(double, rowHeight);
        QFETCH(int, columns);
        QFETCH(double, columnWidth);
        QFETCH(QList<int>, breaks);
        QFETCH(int, titleLast);
        QFETCH(QString, printArea);
        QFETCH(QStringList, expected);
        Application app;
        // Sheets are numbered from 1.
        Worksheet* sheet = app.workbooks().add()->sheet(1);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                sheet->cells(r, c).setValue(QStringLiteral("x"));
            }
            if (rowHeight > 0) {
                // The height is set through column 1's cell and applies to the whole row.
                sheet->cells(r, 1).setRowHeight(rowHeight);
            }
        }
        // A width of 0 skips this loop, so the columns keep the default width.
        for (int c = 1; columnWidth > 0 && c <= columns; ++c) {
            sheet->cells(1, c).setColumnWidth(columnWidth);
        }
        for (int b : breaks) {
            // A manual break set on row b puts the page break above that row.
            sheet->cells(b, 1).setPageBreak(1);
        }
        PrintRanges ranges;
        // Title rows are given as 1 to titleLast; titleFirst stays 0 when there are none.
        ranges.titleFirst = titleLast > 0 ? 1 : 0;
        ranges.titleLast = titleLast;
        if (!printArea.isEmpty()) {
            ranges.area = parseArea(printArea);
        }
        const PagePlan plan =
            planPages(*sheet, PageSetup::of(*sheet), ranges, QPageSize(QPageSize::A4).size(QPageSize::Point));
        // describe gives the area and scale first, then one line per page.
        QCOMPARE(plan.describe(), expected);
    }
};

QTEST_MAIN(PagePlannerTest)
#include "page_planner_test.moc"
