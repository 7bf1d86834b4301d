// PrintOut: the sheet laid out on pages as Excel prints it (print area, repeated title rows, manual row
// breaks, margins, centring, header and footer), painted with QPainter on a QPrinter.
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/formula_refs.h"
#include "workbook/styles.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

namespace {

constexpr double kEmuPerPoint = 12700.0;

QPageSize::PageSizeId paperSize(int code) {
    switch (code) {
        case 1:
            return QPageSize::Letter;
        case 5:
            return QPageSize::Legal;
        case 8:
            return QPageSize::A3;
        case 11:
            return QPageSize::A5;
        case 13:
            return QPageSize::B5;
        default:
            return QPageSize::A4;
    }
}

// The three sections of an Excel header or footer with its codes replaced.
struct HeaderText {
    QString left, centre, right;
};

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
            case u'"': {
                const qsizetype end = format.indexOf(u'"', i + 1);
                i = end < 0 ? format.size() : end;
                break;
            }
            default:
                while (i + 1 < format.size() && format.at(i + 1).isDigit()) {
                    ++i;  // font size codes
                }
        }
    }
    return out;
}

struct Page {
    int firstRow;
    int lastRow;
};

}  // namespace

void Worksheet::printOut() {
    Application* app = book_->application();
    QPrinter printer(QPrinter::HighResolution);
    if (app && !app->printOutputFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(app->printOutputFile());
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            throw Error(QStringLiteral("没有可用的打印机，无法打印工作表 %1").arg(name_));
        }
        printer.setPrinterName(info.printerName());
    }
    printOut(printer);
}

void Worksheet::printOut(QPrinter& printer) {
    pugi::xml_node r = root();
    const pugi::xml_node setup = xml::child(r, "pageSetup");
    const pugi::xml_node margins = xml::child(r, "pageMargins");
    const bool landscape = xml::attr(setup, "orientation") == QStringLiteral("landscape");
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(paperSize(setup.attribute("paperSize").as_int(9))),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size();
    const double ml = margins.attribute("left").as_double(0.7) * 72;
    const double mr = margins.attribute("right").as_double(0.7) * 72;
    const double mt = margins.attribute("top").as_double(0.75) * 72;
    const double mb = margins.attribute("bottom").as_double(0.75) * 72;
    const double mh = margins.attribute("header").as_double(0.3) * 72;
    const double mf = margins.attribute("footer").as_double(0.3) * 72;
    const QRectF printable(ml, mt, paper.width() - ml - mr, paper.height() - mt - mb);

    // What is printed: the print area, else everything used, pictures included.
    Area area = usedArea();
    int titleFirst = 0, titleLast = 0;
    for (const auto& [name, formula] : book_->definedNames(this)) {
        if (name == QStringLiteral("_xlnm.Print_Area")) {
            editFormulaRefs(formula, [&](FormulaRef& ref) {
                if (ref.kind == FormulaRef::Kind::Area || ref.kind == FormulaRef::Kind::Cell) {
                    area = Area{ref.row1, ref.col1, ref.row2, ref.col2};
                }
            });
        } else if (name == QStringLiteral("_xlnm.Print_Titles")) {
            editFormulaRefs(formula, [&](FormulaRef& ref) {
                if (ref.kind == FormulaRef::Kind::Rows) {
                    titleFirst = ref.row1;
                    titleLast = ref.row2;
                }
            });
        }
    }
    if (drawing_) {
        for (const Drawing::PictureInfo& p : drawing_->pictures()) {
            area.bottom = std::max(area.bottom, p.to.row + (p.to.rowOffset > 0 ? 1 : 0));
            area.right = std::max(area.right, p.to.column + (p.to.columnOffset > 0 ? 1 : 0));
        }
    }
    for (const Area& m : merges_) {
        if (m.intersects(area)) {
            area.right = std::max(area.right, m.right);
        }
    }
    double totalWidth = 0;
    for (int c = area.left; c <= area.right; ++c) {
        totalWidth += columnWidthPoints(c);
    }
    double scale = setup.attribute("scale").as_double(100) / 100.0;
    if (totalWidth * scale > printable.width()) {
        scale = printable.width() / totalWidth;  // fit the columns to the page width rather than split them
    }
    const double titleHeight = titleFirst > 0 ? sumHeights(titleFirst, titleLast + 1) : 0;

    // Pages, top down: manual breaks first, else as many rows as fit.
    std::vector<Page> pages;
    int row = area.top;
    while (row <= area.bottom) {
        const bool withTitles = titleFirst > 0 && row > titleLast;
        double available = printable.height() / scale - (withTitles ? titleHeight : 0);
        int last = row;
        double used = rowHeight(row);
        while (last < area.bottom) {
            const int next = last + 1;
            if (std::binary_search(breaks_.begin(), breaks_.end(), next)) {
                break;
            }
            const double h = rowHeight(next);
            if (used + h > available + 0.01) {
                break;
            }
            used += h;
            last = next;
        }
        pages.push_back(Page{row, last});
        row = last + 1;
    }

    const double k = printer.resolution() / 72.0;
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error(QStringLiteral("无法开始打印工作表 %1").arg(name_));
    }
    const bool centred = xml::child(r, "printOptions").attribute("horizontalCentered").as_bool();
    const double xStart =
        printable.left() + (centred ? std::max(0.0, (printable.width() - totalWidth * scale) / 2) : 0);
    QHash<QString, QImage> images;
    const pugi::xml_node hf = xml::child(r, "headerFooter");
    const QString header = QString::fromUtf8(xml::child(hf, "oddHeader").child_value());
    const QString footer = QString::fromUtf8(xml::child(hf, "oddFooter").child_value());

    for (size_t pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        if (pageIndex > 0) {
            printer.newPage();
        }
        const Page& page = pages[pageIndex];
        // Row tops on this page, in points before scaling: titles first, then the page's rows.
        QList<QPair<int, double>> placedRows;
        double y = 0;
        if (titleFirst > 0 && page.firstRow > titleLast) {
            for (int t = titleFirst; t <= titleLast; ++t) {
                placedRows.append({t, y});
                y += rowHeight(t);
            }
        }
        for (int rr = page.firstRow; rr <= page.lastRow; ++rr) {
            placedRows.append({rr, y});
            y += rowHeight(rr);
        }
        auto toDevice = [&](double x, double yy) {
            return QPointF((xStart + x * scale) * k, (printable.top() + yy * scale) * k);
        };
        auto columnX = [&](int c) { return left(c) - left(area.left); };
        QHash<int, double> rowY;
        for (const auto& [rn, top] : placedRows) {
            rowY.insert(rn, top);
        }
        for (const auto& [rn, rowTop] : placedRows) {
            for (int c = area.left; c <= area.right; ++c) {
                const Area m = mergeArea(rn, c);
                if (m.top != rn && !(rn == page.firstRow && m.top < rn)) {
                    continue;  // painted with its first row
                }
                if (m.left != c) {
                    continue;
                }
                double h = 0;
                for (int mr2 = rn; mr2 <= m.bottom && rowY.contains(mr2); ++mr2) {
                    h += rowHeight(mr2);
                }
                double w = 0;
                for (int mc = m.left; mc <= m.right; ++mc) {
                    w += columnWidthPoints(mc);
                }
                const QRectF cellRect(toDevice(columnX(c), rowTop), QSizeF(w * scale * k, h * scale * k));
                const Cell* cell = findCell(m.top, m.left);
                if (!cell) {
                    continue;
                }
                const CellLook look = book_->styles().look(cell->style);
                if (look.fill.isValid()) {
                    painter.fillRect(cellRect, look.fill);
                }
                QString text;
                const bool ok = readText(m.top, m.left, &text);
                if (!ok) {
                    text = cell->value;
                }
                if (!text.isEmpty()) {
                    QFont font(look.fontFamily);
                    font.setPointSizeF(std::max(1.0, look.fontPoints * scale));
                    font.setBold(look.bold);
                    font.setItalic(look.italic);
                    font.setUnderline(look.underline);
                    painter.setFont(font);
                    painter.setPen(look.color);
                    Qt::Alignment h2 = look.horizontal;
                    if (look.general) {
                        h2 = cell->kind == Cell::Kind::Number ? Qt::AlignRight : Qt::AlignLeft;
                    }
                    const double pad = 2 * scale * k;
                    painter.save();
                    painter.setClipRect(cellRect);
                    painter.drawText(cellRect.adjusted(pad, 0, -pad, 0),
                                     int(h2 | look.vertical) | (look.wrap ? Qt::TextWordWrap : 0), text);
                    painter.restore();
                }
            }
        }
        // Borders after fills, so a neighbour's fill does not hide them.
        for (const auto& [rn, rowTop] : placedRows) {
            for (int c = area.left; c <= area.right; ++c) {
                const Cell* cell = findCell(rn, c);
                if (!cell) {
                    continue;
                }
                const CellLook look = book_->styles().look(cell->style);
                if (!(look.border[0] || look.border[1] || look.border[2] || look.border[3])) {
                    continue;
                }
                const QRectF rect(toDevice(columnX(c), rowTop),
                                  QSizeF(columnWidthPoints(c) * scale * k, rowHeight(rn) * scale * k));
                painter.setPen(QPen(look.borderColor, std::max(1.0, 0.75 * k * scale)));
                if (look.border[0])
                    painter.drawLine(rect.topLeft(), rect.bottomLeft());
                if (look.border[1])
                    painter.drawLine(rect.topRight(), rect.bottomRight());
                if (look.border[2])
                    painter.drawLine(rect.topLeft(), rect.topRight());
                if (look.border[3])
                    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            }
        }
        if (drawing_) {
            for (const Drawing::PictureInfo& p : drawing_->pictures()) {
                const int fromRow = p.from.row + 1;
                if (p.mediaPart.isEmpty() || !rowY.contains(fromRow)) {
                    continue;
                }
                const double x1 = columnX(p.from.column + 1) + p.from.columnOffset / kEmuPerPoint;
                const double y1 = rowY.value(fromRow) + p.from.rowOffset / kEmuPerPoint;
                const double x2 = columnX(p.to.column + 1) + p.to.columnOffset / kEmuPerPoint;
                double y2 = y1;
                if (p.twoCell) {
                    y2 = rowY.value(fromRow) + sumHeights(fromRow, p.to.row + 1) + p.to.rowOffset / kEmuPerPoint;
                } else {
                    y2 = y1 + (p.to.rowOffset - p.from.rowOffset) / kEmuPerPoint;
                }
                if (!images.contains(p.mediaPart)) {
                    QImage image;
                    image.loadFromData(book_->package().bytes(p.mediaPart));
                    images.insert(p.mediaPart, image);
                }
                const QImage& image = images[p.mediaPart];
                if (!image.isNull()) {
                    painter.drawImage(QRectF(toDevice(x1, y1), toDevice(x2, y2)), image);
                }
            }
        }
        // Header and footer in the page's margins.
        QFont hfFont(QStringLiteral("宋体"));
        hfFont.setPointSizeF(9);
        painter.setFont(hfFont);
        painter.setPen(Qt::black);
        const QString file = QFileInfo(book_->fullName()).fileName();
        auto drawBand = [&](const QString& format, double bandTop, Qt::Alignment v) {
            if (format.isEmpty()) {
                return;
            }
            const HeaderText t =
                headerText(format, static_cast<int>(pageIndex) + 1, static_cast<int>(pages.size()), file, name_);
            const QRectF band(ml * k, bandTop * k, (paper.width() - ml - mr) * k, 14 * k);
            painter.drawText(band, int(Qt::AlignLeft | v), t.left);
            painter.drawText(band, int(Qt::AlignHCenter | v), t.centre);
            painter.drawText(band, int(Qt::AlignRight | v), t.right);
        };
        drawBand(header, mh, Qt::AlignTop);
        drawBand(footer, paper.height() - mf - 14, Qt::AlignBottom);
    }
    painter.end();
}

}  // namespace workbook
