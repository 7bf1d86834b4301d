/*
 * Paints one page of a PagePlan onto a QPainter. placeRows stacks the optional title rows and then
 * the page's rows, giving each row a vertical position in points. Fills and text, borders,
 * pictures, and the header and footer are then painted in that order. Sheet positions are measured
 * in points from the print area's left column, then scaled by plan_.scale and converted to device
 * units by k_. Decoded pictures are cached in images_ for the whole painter, so a picture used on
 * many pages is decoded only once.
 */
#include "workbook/sheet_painter.h"

#include <QDate>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTime>
#include <algorithm>

#include "workbook/drawing.h"
#include "workbook/page_planner.h"
#include "workbook/sheet_model_order.h"
#include "workbook/styles.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

namespace {

// The three sections of an Excel header or footer with its codes replaced.
struct HeaderText {
    QString left, centre, right;
};

// Text before any section code goes to the centre section, and codes are matched without regard to
// case. For example, "&LPage &P of &N&R&A" on page 2 of 5 of sheet S1 gives left "Page 2 of 5" and
// right "S1". A lone & at the end is kept literally.
HeaderText headerText(const QString& format, int page, int pages, const QString& file, const QString& sheet) {
    HeaderText out;
    QString* current = &out.centre;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch != u'&' || i + 1 >= format.size()) {
            current->append(ch);
            continue;
        }
        const QChar code = format.at(++i);
        switch (code.toUpper().unicode()) {
            case u'L':
                current = &out.left;
                break;
            case u'C':
                current = &out.centre;
                break;
            case u'R':
                current = &out.right;
                break;
            case u'P':
                current->append(QString::number(page));
                break;
            case u'N':
                current->append(QString::number(pages));
                break;
            case u'D':
                current->append(QDate::currentDate().toString(Qt::ISODate));
                break;
            case u'T':
                current->append(QTime::currentTime().toString(QStringLiteral("HH:mm")));
                break;
            case u'F':
                current->append(file);
                break;
            case u'A':
                current->append(sheet);
                break;
            case u'&':
                current->append(u'&');
                break;
            // A font name in quotes is skipped up to its closing quote, or to the end when no
            // closing quote follows.
            case u'"': {
                const qsizetype end = format.indexOf(u'"', i + 1);
                i = end < 0 ? format.size() : end;
                break;
            }
            // Any other code, such as a bold switch or a font size like &12, is dropped together
            // with its digits.
            default:
                while (i + 1 < format.size() && format.at(i + 1).isDigit()) {
                    ++i;  // font size codes
                }
        }
    }
    return out;
}

}  // namespace

SheetPainter::SheetPainter(const Worksheet& sheet, const PagePlan& plan, const PageSetup& setup, QPainter& painter,
                           double dotsPerPoint)
    : sheet_(sheet), plan_(plan), setup_(setup), painter_(painter), k_(dotsPerPoint) {}

void SheetPainter::paintPage(int index) {
    const PlannedPage& page = plan_.pages.at(static_cast<size_t>(index));
    // Every later step draws at the row positions placed here.
    const PlacedRows placed = placeRows(page);
    paintCells(page, placed);
    // Borders after fills, so a neighbour's fill does not hide them.
    paintBorders(placed);
    paintPictures(placed);
    paintHeaderFooter(index);
}

// When titles repeat, the title rows take the top of the page, and the page's own rows begin below
// their combined height.
SheetPainter::PlacedRows SheetPainter::placeRows(const PlannedPage& page) const {
    PlacedRows placed;
    double y = 0;
    auto place = [&](int row) {
        placed.rows.append({row, y});
        placed.top.insert(row, y);
        y += sheet_.rowHeight(row);
    };
    if (page.withTitles) {
        for (int t = plan_.titleFirst; t <= plan_.titleLast; ++t) {
            place(t);
        }
    }
    for (int r = page.firstRow; r <= page.lastRow; ++r) {
        place(r);
    }
    return placed;
}

QPointF SheetPainter::toDevice(double x, double y) const {
    // Points from the print area's top-left are scaled, offset by the plan's left edge and
    // printable top, and multiplied by k_ to give device units.
    return QPointF((plan_.left + x * plan_.scale) * k_, (plan_.printable.top() + y * plan_.scale) * k_);
}

double SheetPainter::columnX(int column) const {
    return sheet_.left(column) - sheet_.left(plan_.area.left);
}

void SheetPainter::paintCells(const PlannedPage& page, const PlacedRows& placed) {
    // Each merged area is painted once, as one rectangle, from its top-left cell.
    const Area& area = plan_.area;
    for (const auto& [row, rowTop] : placed.rows) {
        for (int c = area.left; c <= area.right; ++c) {
            const Area m = sheet_.mergeArea(row, c);
            // A merge that began on an earlier page is painted again on this page's first row. For
            // example, with a merge over rows 10–12 and a page starting at row 11, it is painted
            // at row 11 with the heights of rows 11 and 12.
            if (m.top != row && !(row == page.firstRow && m.top < row)) {
                continue;  // painted with its first row
            }
            if (m.left != c) {
                continue;
            }
            double h = 0;
            // Only rows placed on this page count, so a merge running past the page bottom is cut
            // off there.
            for (int r = row; r <= m.bottom && placed.top.contains(r); ++r) {
                h += sheet_.rowHeight(r);
            }
            double w = 0;
            for (int mc = m.left; mc <= m.right; ++mc) {
                w += sheet_.columnWidthPoints(mc);
            }
            paintCell(m, QRectF(toDevice(columnX(c), rowTop), QSizeF(w * plan_.scale * k_, h * plan_.scale * k_)));
        }
    }
}

void SheetPainter::paintCell(const Area& merge, const QRectF& rect) {
    const Cell* cell = sheet_.findCell(merge.top, merge.left);
    // With no cell at the merge's top-left, even the fill is skipped.
    if (!cell) {
        return;
    }
    const CellLook look = sheet_.workbook()->styles().look(cell->style);
    if (look.fill.isValid()) {
        painter_.fillRect(rect, look.fill);
    }
    QString text;
    if (!sheet_.readText(merge.top, merge.left, &text)) {
        text = cell->value;
    }
    if (text.isEmpty()) {
        return;
    }
    QFont font(look.fontFamily);
    // The font size shrinks with the plan's scale but never falls below 1 point.
    font.setPointSizeF(std::max(1.0, look.fontPoints * plan_.scale));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setUnderline(look.underline);
    painter_.setFont(font);
    painter_.setPen(look.color);
    Qt::Alignment horizontal = look.horizontal;
    if (look.general) {
        // General alignment puts numbers on the right and all other values on the left.
        horizontal = cell->kind == Cell::Kind::Number ? Qt::AlignRight : Qt::AlignLeft;
    }
    // Two points of padding on each side, scaled the same way, keep the text off the cell's
    // borders, and the clip stops it from spilling into neighbouring cells.
    const double pad = 2 * plan_.scale * k_;
    painter_.save();
    painter_.setClipRect(rect);
    painter_.drawText(rect.adjusted(pad, 0, -pad, 0),
                      int(horizontal | look.vertical) | (look.wrap ? Qt::TextWordWrap : 0), text);
    painter_.restore();
}

void SheetPainter::paintBorders(const PlacedRows& placed) {
    const Area& area = plan_.area;
    for (const auto& [row, rowTop] : placed.rows) {
        for (int c = area.left; c <= area.right; ++c) {
            const Cell* cell = sheet_.findCell(row, c);
            if (!cell) {
                continue;
            }
            const CellLook look = sheet_.workbook()->styles().look(cell->style);
            if (!(look.border[0] || look.border[1] || look.border[2] || look.border[3])) {
                continue;
            }
            const QRectF rect(toDevice(columnX(c), rowTop), QSizeF(sheet_.columnWidthPoints(c) * plan_.scale * k_,
                                                                   sheet_.rowHeight(row) * plan_.scale * k_));
            // The pen is 0.75 point wide after scaling, but at least one device unit, so thin
            // lines still show.
            painter_.setPen(QPen(look.borderColor, std::max(1.0, 0.75 * k_ * plan_.scale)));
            // The indexes 0 to 3 are the left, right, top and bottom edges. Borders are drawn per
            // cell, not per merge.
            if (look.border[0]) {
                painter_.drawLine(rect.topLeft(), rect.bottomLeft());
            }
            if (look.border[1]) {
                painter_.drawLine(rect.topRight(), rect.bottomRight());
            }
            if (look.border[2]) {
                painter_.drawLine(rect.topLeft(), rect.topRight());
            }
            if (look.border[3]) {
                painter_.drawLine(rect.bottomLeft(), rect.bottomRight());
            }
        }
    }
}

// Pictures anchored in a row of the page, drawn over the cells they cover.
void SheetPainter::paintPictures(const PlacedRows& placed) {
    const Drawing* drawing = sheet_.drawing();
    if (!drawing) {
        return;
    }
    for (const Drawing::PictureInfo& p : drawing->pictures()) {
        // Anchor rows and columns are zero-based, while the sheet numbers them from 1. Only
        // pictures whose anchor row lies on this page are drawn.
        const int fromRow = p.from.row + 1;
        if (p.mediaPart.isEmpty() || !placed.top.contains(fromRow)) {
            continue;
        }
        const double rowTop = placed.top.value(fromRow);
        const double x1 = columnX(p.from.column + 1) + p.from.columnOffset / kEmuPerPoint;
        const double y1 = rowTop + p.from.rowOffset / kEmuPerPoint;
        const double x2 = columnX(p.to.column + 1) + p.to.columnOffset / kEmuPerPoint;
        // Offsets are in EMU, at 12700 per point; for example, a row offset of 127000 moves the
        // picture down 10 points. A two-cell anchor sets the bottom through the row heights up to
        // its end row, while any other anchor uses the difference of the two row offsets.
        const double y2 = p.twoCell ? rowTop + sheet_.sumHeights(fromRow, p.to.row + 1) + p.to.rowOffset / kEmuPerPoint
                                    : y1 + (p.to.rowOffset - p.from.rowOffset) / kEmuPerPoint;
        const QImage& picture = image(p.mediaPart);
        if (!picture.isNull()) {
            painter_.drawImage(QRectF(toDevice(x1, y1), toDevice(x2, y2)), picture);
        }
    }
}

const QImage& SheetPainter::image(const QString& mediaPart) {
    // A part that fails to decode is cached as a null image, so it is not read again and
    // paintPictures skips it.
    if (!images_.contains(mediaPart)) {
        QImage decoded;
        decoded.loadFromData(sheet_.workbook()->package().bytes(mediaPart));
        images_.insert(mediaPart, decoded);
    }
    return images_[mediaPart];
}

// Header and footer in the page's margins.
void SheetPainter::paintHeaderFooter(int index) {
    // The header and footer use a fixed 9-point font and page-level margins that plan_.scale does
    // not shrink.
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    const QString file = QFileInfo(sheet_.workbook()->fullName()).fileName();
    const int pages = static_cast<int>(plan_.pages.size());
    const double ml = setup_.marginLeft;
    const double width = plan_.paper.width() - ml - setup_.marginRight;
    auto drawBand = [&](const QString& format, double bandTop, Qt::Alignment v) {
        if (format.isEmpty()) {
            return;
        }
        const HeaderText t = headerText(format, index + 1, pages, file, sheet_.name());
        // Each band is 14 points tall and spans the width between the side margins; the three
        // sections share it, aligned left, centre and right.
        const QRectF band(ml * k_, bandTop * k_, width * k_, 14 * k_);
        painter_.drawText(band, int(Qt::AlignLeft | v), t.left);
        painter_.drawText(band, int(Qt::AlignHCenter | v), t.centre);
        painter_.drawText(band, int(Qt::AlignRight | v), t.right);
    };
    drawBand(setup_.headerFormat, setup_.marginHeader, Qt::AlignTop);
    // The footer band ends marginFooter points above the bottom of the paper.
    drawBand(setup_.footerFormat, plan_.paper.height() - setup_.marginFooter - 14, Qt::AlignBottom);
}

}  // namespace workbook
