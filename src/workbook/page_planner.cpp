/*
 * Plans how a worksheet prints before anything is painted. PageSetup::of reads margins, paper
 * code, zoom, centring and header and footer text from the sheet's XML, and PrintRanges::of reads
 * the Print_Area and Print_Titles defined names. planPages combines both with the paper size: it
 * widens the area for pictures and merges, shrinks the scale until the columns fit the printable
 * width, and cuts pages top down at manual breaks or where rows overflow. Row heights and column
 * widths stay unscaled throughout; only the available page height is divided by the scale.
 */
#include "workbook/page_planner.h"

#include <algorithm>

#include "workbook/drawing.h"
#include "workbook/formula_refs.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

// Everything used, the pictures included; and merged cells are printed whole.
Area printedArea(const Worksheet& sheet, const PrintRanges& ranges) {
    // Without a Print_Area the sheet's used area is the start; the steps below only ever grow it,
    // through std::max.
    Area area = ranges.area.value_or(sheet.usedArea());
    if (const Drawing* drawing = sheet.drawing()) {
        for (const Drawing::PictureInfo& p : drawing->pictures()) {
            // A nonzero end offset means the picture reaches past the row its end anchor names, so
            // one more row counts; the same holds for columns on the next line.
            area.bottom = std::max(area.bottom, p.to.row + (p.to.rowOffset > 0 ? 1 : 0));
            area.right = std::max(area.right, p.to.column + (p.to.columnOffset > 0 ? 1 : 0));
        }
    }
    for (const Area& m : sheet.merges()) {
        // Only merges that overlap the area widen it, and only at the right edge.
        if (m.intersects(area)) {
            area.right = std::max(area.right, m.right);
        }
    }
    return area;
}

// From `row` down: up to a manual break, else as many rows as fit the page's height.
int lastRowOnPage(const Worksheet& sheet, int row, int bottom, double available) {
    // binary_search needs pageBreaks() sorted ascending; a break stored on row n starts a new page
    // at n.
    const std::vector<int>& breaks = sheet.pageBreaks();
    int last = row;
    // The first row is always taken, even when it is taller than the page, so every page holds a
    // row and planPages always advances.
    double used = sheet.rowHeight(row);
    while (last < bottom) {
        const int next = last + 1;
        if (std::binary_search(breaks.begin(), breaks.end(), next)) {
            break;
        }
        const double h = sheet.rowHeight(next);
        // The 0.01 slack lets rows that fill the page exactly still fit despite rounding. Example:
        // available 100 with rows 30 high gives 30, 60, 90; 120 does not fit, so the page holds
        // three rows.
        if (used + h > available + 0.01) {
            break;
        }
        used += h;
        last = next;
    }
    return last;
}

}  // namespace

PageSetup PageSetup::of(const Worksheet& sheet) {
    const pugi::xml_node root = sheet.root();
    const pugi::xml_node setup = xml::child(root, "pageSetup");
    const pugi::xml_node margins = xml::child(root, "pageMargins");
    const pugi::xml_node headerFooter = xml::child(root, "headerFooter");
    PageSetup s;
    // Missing elements or attributes leave the given defaults, the same values as PageSetup's own;
    // margins are in inches and become points at 72 per inch.
    s.paperCode = setup.attribute("paperSize").as_int(9);
    s.landscape = xml::attr(setup, "orientation") == QStringLiteral("landscape");
    s.marginLeft = margins.attribute("left").as_double(0.7) * 72;
    s.marginRight = margins.attribute("right").as_double(0.7) * 72;
    s.marginTop = margins.attribute("top").as_double(0.75) * 72;
    s.marginBottom = margins.attribute("bottom").as_double(0.75) * 72;
    s.marginHeader = margins.attribute("header").as_double(0.3) * 72;
    s.marginFooter = margins.attribute("footer").as_double(0.3) * 72;
    s.scale = setup.attribute("scale").as_double(100) / 100.0;
    s.centred = xml::child(root, "printOptions").attribute("horizontalCentered").as_bool();
    s.headerFormat = QString::fromUtf8(xml::child(headerFooter, "oddHeader").child_value());
    s.footerFormat = QString::fromUtf8(xml::child(headerFooter, "oddFooter").child_value());
    return s;
}

PrintRanges PrintRanges::of(const Worksheet& sheet) {
    PrintRanges ranges;
    // Each formula is only visited, never changed; when it holds several references, the last area
    // or cell reference wins.
    for (const auto& [name, formula] : sheet.workbook()->definedNames(&sheet)) {
        if (name == QStringLiteral("_xlnm.Print_Area")) {
            editFormulaRefs(formula, [&](FormulaRef& ref) {
                if (ref.kind == FormulaRef::Kind::Area || ref.kind == FormulaRef::Kind::Cell) {
                    ranges.area = Area{ref.row1, ref.col1, ref.row2, ref.col2};
                }
            });
        } else if (name == QStringLiteral("_xlnm.Print_Titles")) {
            editFormulaRefs(formula, [&](FormulaRef& ref) {
                // Only whole-row references count as titles, so column titles are not read. Rows 1
                // to 2 give titleFirst 1 and titleLast 2.
                if (ref.kind == FormulaRef::Kind::Rows) {
                    ranges.titleFirst = ref.row1;
                    ranges.titleLast = ref.row2;
                }
            });
        }
    }
    return ranges;
}

PagePlan planPages(const Worksheet& sheet, const PageSetup& setup, const PrintRanges& ranges, QSizeF paper) {
    PagePlan plan;
    plan.paper = paper;
    plan.printable = QRectF(setup.marginLeft, setup.marginTop, paper.width() - setup.marginLeft - setup.marginRight,
                            paper.height() - setup.marginTop - setup.marginBottom);
    plan.area = printedArea(sheet, ranges);
    plan.titleFirst = ranges.titleFirst;
    plan.titleLast = ranges.titleLast;
    for (int c = plan.area.left; c <= plan.area.right; ++c) {
        plan.width += sheet.columnWidthPoints(c);
    }
    plan.scale = setup.scale;
    // Example: columns 600 points wide on a 500-point printable width at scale 1 give 500 / 600,
    // about 0.83; a narrower sheet keeps its own zoom.
    if (plan.width * plan.scale > plan.printable.width()) {
        plan.scale = plan.printable.width() / plan.width;  // fit the columns to the page width rather than split them
    }
    plan.left = plan.printable.left() +
                (setup.centred ? std::max(0.0, (plan.printable.width() - plan.width * plan.scale) / 2) : 0);
    plan.titleHeight = plan.titleFirst > 0 ? sheet.sumHeights(plan.titleFirst, plan.titleLast + 1) : 0;
    int row = plan.area.top;
    while (row <= plan.area.bottom) {
        // Title rows repeat only on pages that start below them; the page holding the titles
        // themselves prints them once.
        const bool withTitles = plan.titleFirst > 0 && row > plan.titleLast;
        // Row heights are unscaled, so the page height is too: printable 700 at scale 0.5 gives
        // 1400, less 40 of titles leaves 1360.
        const double available = plan.printable.height() / plan.scale - (withTitles ? plan.titleHeight : 0);
        const int last = lastRowOnPage(sheet, row, plan.area.bottom, available);
        plan.pages.push_back(PlannedPage{row, last, withTitles});
        row = last + 1;
    }
    return plan;
}

QStringList PagePlan::describe() const {
    QStringList lines{QStringLiteral("area %1, scale %2").arg(area.toString(), QString::number(scale, 'f', 2))};
    for (size_t i = 0; i < pages.size(); ++i) {
        const PlannedPage& page = pages[i];
        QString line = QStringLiteral("page %1: ").arg(i + 1);
        if (page.withTitles) {
            line += QStringLiteral("titles %1-%2, ").arg(titleFirst).arg(titleLast);
        }
        lines.append(line + QStringLiteral("rows %1-%2").arg(page.firstRow).arg(page.lastRow));
    }
    return lines;
}

}  // namespace workbook
