/*
 * Lays out and draws a table view's visible columns onto printer pages. The constructor takes the
 * column order, the title levels, the fonts and the widths, which it converts from screen pixels
 * to millimetres. print() then runs layout(), which measures the page in printer dots, scales the
 * widths to fill the paper, measures each row's wrapped height and splits the rows into pages.
 * Only after that does print() paint each page. The paint methods read the device-unit fields that
 * layout() sets, so they are valid only after layout() has run for the same printer.
 */
#include "reports/grid_printer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTextLayout>
#include <QTextOption>

#include "reports/grid_columns.h"

namespace reports {

namespace {

// These sizes are in millimetres and become printer dots through dotsPerMm_ once measurePage() has
// run.
constexpr double kPaddingMm = 1.2;
constexpr double kLineMm = 0.2;
constexpr double kFooterGapMm = 4.0;
constexpr double kHeadingGapMm = 3.0;
// Used when the grid's font reports no point size, as a Qt font set in pixels does.
constexpr double kDefaultPointSize = 10.0;
const QColor kTitleFill(0xE6, 0xEA, 0xEE);
const QColor kLineColor(0x70, 0x70, 0x70);
const QColor kTextColor(0, 0, 0);

// The columns at and beside `column` that share its title cell at a level.
std::pair<int, int> groupAt(const QList<QStringList>& titles, int column, int level) {
    // Walks left, then right, while each neighbour shares the title cell at this level as
    // shareTitleCell judges, so the pair spans the group's first and last columns inclusive.
    int first = column;
    while (first > 0 && shareTitleCell(titles.at(first - 1), titles.at(column), level)) {
        --first;
    }
    int last = column;
    while (last + 1 < titles.size() && shareTitleCell(titles.at(last + 1), titles.at(column), level)) {
        ++last;
    }
    return {first, last};
}

QTextOption wrapping(Qt::Alignment alignment) {
    QTextOption option(alignment);
    // Breaking anywhere lets text without spaces, such as hashes or unspaced words, still wrap
    // inside a narrow column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height a text takes when wrapped to a width, as drawText() with wrapping() lays it out.
double wrappedHeight(const QString& text, double width, const QFont& font, QPaintDevice* device) {
    // drawText turns '\n' into line separators itself and QTextLayout does not, so the replacement
    // keeps the measured height equal to the drawn one.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device);
    layout.setTextOption(wrapping(Qt::AlignLeft | Qt::AlignTop));
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

GridPrinter::GridPrinter(const QTableView& grid) : grid_(grid) {
    // Falls back to 96 dpi when the widget reports none; at 96 dpi a 96-pixel column becomes 25.4
    // mm.
    const double dpi = grid.logicalDpiX() > 0 ? grid.logicalDpiX() : 96.0;
    for (const GridColumn& column : visibleColumns(grid)) {
        logical_.append(column.logicalIndex);
        titles_.append(titleLevels(column.title));
        widthsMm_.append(column.widthPixels * 25.4 / dpi);
        // levels_ starts at 1, so a grid without columns still reserves one title row.
        levels_ = std::max(levels_, static_cast<int>(titles_.last().size()));
    }
    font_ = grid.font();
    // A font sized in pixels reports a point size of -1, so it is given 10 pt to derive the other
    // fonts from.
    if (font_.pointSizeF() <= 0) {
        font_.setPointSizeF(kDefaultPointSize);
    }
    titleFont_ = font_;
    titleFont_.setBold(true);
    headingFont_ = titleFont_;
    // The first heading line is bold at 1.5 times the body size, e.g. 15 pt for a 10 pt grid.
    headingFont_.setPointSizeF(font_.pointSizeF() * 1.5);
}

void GridPrinter::layout(QPrinter* printer) {
    measurePage(printer);
    scaleColumnsToPaper();
    measureRows(printer);
    paginate();
}

void GridPrinter::measurePage(QPrinter* printer) {
    // Printer resolution is in dots per inch; at 1200 dpi this is about 47.2 dots per millimetre.
    dotsPerMm_ = printer->resolution() / 25.4;
    // The paint rectangle excludes the margins, and all drawing coordinates start at its top-left
    // corner.
    const QRectF paper = printer->pageLayout().paintRectPixels(printer->resolution());
    pageWidth_ = paper.width();
    pageHeight_ = paper.height();
    padding_ = kPaddingMm * dotsPerMm_;
    linePen_ = QPen(kLineColor);
    linePen_.setWidthF(kLineMm * dotsPerMm_);

    const QFontMetricsF metrics(font_, printer);
    const QFontMetricsF titleMetrics(titleFont_, printer);
    lineHeight_ = metrics.height();
    titleLineHeight_ = titleMetrics.height();
    // Each title level is one bold line plus padding above and below, so three levels take 3 ×
    // (line + 2 × padding).
    titleHeight_ = levels_ * (titleLineHeight_ + 2 * padding_);
    footerHeight_ = metrics.height() + kFooterGapMm * dotsPerMm_;
    headingHeight_ = 0;
    if (!heading_.isEmpty()) {
        // The first heading line uses the heading font and the others the body line height,
        // matching paintHeading(), plus a gap before the titles.
        headingHeight_ = QFontMetricsF(headingFont_, printer).height() + (heading_.size() - 1) * lineHeight_ +
                         kHeadingGapMm * dotsPerMm_;
    }
}

// Widths keep their ratios but always sum to the page width. For example, 50 mm and 150 mm on a
// 273 mm paint width scale by 1.365 to 68.25 mm and 204.75 mm.
void GridPrinter::scaleColumnsToPaper() {
    double total = 0;
    widths_.clear();
    for (double mm : std::as_const(widthsMm_)) {
        widths_.append(mm * dotsPerMm_);
        total += mm * dotsPerMm_;
    }
    // The total is zero only with no visible columns or all-zero widths; the widths are then left
    // unscaled, which avoids a division by zero.
    if (total > 0) {
        const double scale = pageWidth_ / total;
        for (double& w : widths_) {
            w *= scale;
        }
    }
}

// Row heights: one line unless a text needs wrapping within its column; never more than a page.
void GridPrinter::measureRows(QPrinter* printer) {
    const QFontMetricsF metrics(font_, printer);
    const QAbstractItemModel* model = grid_.model();
    const int rows = model ? model->rowCount() : 0;
    // The cap lets every row fit on one page; the max keeps at least one padded line even when
    // headings leave little or no body height.
    const double maxRowHeight = std::max(lineHeight_ + 2 * padding_, bodyHeight());
    rowHeights_.resize(rows);
    for (int r = 0; r < rows; ++r) {
        double height = lineHeight_;
        for (int c = 0; c < logical_.size(); ++c) {
            const QString text = model->data(model->index(r, logical_.at(c))).toString();
            // Keeps at least one dot of width, so wrapping stays defined when the padding is wider
            // than the column.
            const double inner = std::max(1.0, widths_.at(c) - 2 * padding_);
            // The costly wrapped layout is done only for text with a line break or text wider than
            // its cell; all other rows stay one line high.
            if (text.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(text) > inner) {
                height = std::max(height, wrappedHeight(text, inner, font_, printer));
            }
        }
        rowHeights_[r] = std::min(height + 2 * padding_, maxRowHeight);
    }
}

void GridPrinter::paginate() {
    const int rows = static_cast<int>(rowHeights_.size());
    pages_.clear();
    int first = 0;
    double used = 0;
    for (int r = 0; r < rows; ++r) {
        // A row that would overflow the body starts a new page, but never as a page's first row,
        // so each page holds at least one row. With a 100-dot body and rows of 40, 40 and 40, the
        // pages are rows [0,2) and [2,3).
        if (r > first && used + rowHeights_.at(r) > bodyHeight()) {
            pages_.append({first, r});
            first = r;
            used = 0;
        }
        used += rowHeights_.at(r);
    }
    // The last page is always added, so zero rows give one page [0,0) that prints the heading and
    // titles only.
    pages_.append({first, rows});
}

double GridPrinter::bodyHeight() const {
    return pageHeight_ - footerHeight_ - titleHeight_ - headingHeight_;
}

void GridPrinter::paintHeading(QPainter& painter) const {
    painter.setPen(kTextColor);
    double y = 0;
    for (qsizetype i = 0; i < heading_.size(); ++i) {
        const QFont& font = i == 0 ? headingFont_ : font_;
        painter.setFont(font);
        const double height = QFontMetricsF(font, painter.device()).height();
        painter.drawText(QRectF(0, y, pageWidth_, height), heading_.at(i), QTextOption(Qt::AlignLeft | Qt::AlignTop));
        y += height;
    }
}

void GridPrinter::paintTitles(QPainter& painter, double top) const {
    const double levelHeight = titleLineHeight_ + 2 * padding_;
    painter.setFont(titleFont_);
    double x = 0;
    QList<double> lefts;
    for (double w : widths_) {
        lefts.append(x);
        x += w;
    }
    // Levels above a column's last one are group cells, drawn once by the group's first column
    // across the whole group. The last level stretches to the bottom of the title area, so a
    // one-part title under two levels gets a cell two levels high.
    for (int c = 0; c < titles_.size(); ++c) {
        const QStringList& parts = titles_.at(c);
        for (int level = 0; level < parts.size(); ++level) {
            QRectF cell;
            if (level + 1 < parts.size()) {
                const auto [firstColumn, lastColumn] = groupAt(titles_, c, level);
                if (firstColumn != c) {
                    continue;  // drawn with the group's first column
                }
                cell = QRectF(lefts.at(firstColumn), top + level * levelHeight,
                              lefts.at(lastColumn) + widths_.at(lastColumn) - lefts.at(firstColumn), levelHeight);
            } else {
                cell = QRectF(lefts.at(c), top + level * levelHeight, widths_.at(c), (levels_ - level) * levelHeight);
            }
            painter.fillRect(cell, kTitleFill);
            painter.setPen(linePen_);
            painter.drawRect(cell);
            painter.setPen(kTextColor);
            painter.drawText(cell.adjusted(padding_, padding_, -padding_, -padding_), parts.at(level),
                             wrapping(Qt::AlignCenter));
        }
    }
}

void GridPrinter::paintPage(QPainter& painter, const Page& page, int number, int pageCount) const {
    paintHeading(painter);
    paintTitles(painter, headingHeight_);

    painter.setFont(font_);
    const QAbstractItemModel* model = grid_.model();
    // Rows start below the heading and the title block, the same heights that bodyHeight()
    // subtracted.
    double y = headingHeight_ + titleHeight_;
    for (int r = page.firstRow; r < page.endRow; ++r) {
        const double height = rowHeights_.at(r);
        double x = 0;
        for (int c = 0; c < logical_.size(); ++c) {
            const QModelIndex index = model->index(r, logical_.at(c));
            const QRectF cell(x, y, widths_.at(c), height);
            painter.setPen(linePen_);
            painter.drawRect(cell);
            painter.setPen(kTextColor);
            const QVariant align = model->data(index, Qt::TextAlignmentRole);
            Qt::Alignment alignment = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft;
            // Keeps the model's horizontal alignment (left by default) and always centres the text
            // vertically within the row height.
            alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            // Clipping keeps text taller than a capped row out of neighbouring cells; save/restore
            // stops the clip from affecting later cells and the footer.
            painter.save();
            painter.setClipRect(cell);
            painter.drawText(cell.adjusted(padding_, padding_, -padding_, -padding_), model->data(index).toString(),
                             wrapping(alignment));
            painter.restore();
            x += widths_.at(c);
        }
        y += height;
    }

    // The footer sits at the bottom of the paint rectangle, in the space bodyHeight() left free,
    // and shows e.g. "2 / 5".
    const QRectF footer(0, pageHeight_ - footerHeight_, pageWidth_, footerHeight_);
    painter.drawText(footer, QStringLiteral("%1 / %2").arg(number).arg(pageCount),
                     QTextOption(Qt::AlignHCenter | Qt::AlignBottom));
}

int GridPrinter::print(QPrinter* printer) {
    // The layout is measured before painting starts. A failed begin() returns 0, and newPage() is
    // called only between pages, so no blank first page is printed.
    layout(printer);
    QPainter painter;
    if (!painter.begin(printer)) {
        return 0;
    }
    const int count = static_cast<int>(pages_.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            printer->newPage();
        }
        paintPage(painter, pages_.at(i), i + 1, count);
    }
    painter.end();
    return count;
}

}  // namespace reports
