// PrintOut: the sheet laid out on pages as Excel prints it (print area, repeated title rows, manual row
// breaks, margins, centring, header and footer), planned by planPages and painted by SheetPainter on a QPrinter.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "workbook/application.h"
#include "workbook/error.h"
#include "workbook/page_planner.h"
#include "workbook/sheet_painter.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace workbook {

namespace {

// Maps the sheet's paper code to a Qt page size: codes 1, 5, 8, 11 and 13 have their own size, and
// every other code prints on A4.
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

}  // namespace

// Output goes to a PDF file when the application names one, and to the system's default printer
// otherwise. With no printer at all it throws before any page is planned.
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
    const PageSetup setup = PageSetup::of(*this);
    // Full-page mode with zero margins puts the device origin at the paper corner. SheetPainter
    // then places the margins itself, from the plan's points measured on the full paper size.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(paperSize(setup.paperCode)),
                                      setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size();
    const PagePlan plan = planPages(*this, setup, PrintRanges::of(*this), paper);
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Error(QStringLiteral("无法开始打印工作表 %1").arg(name_));
    }
    // A high-resolution device has many dots per point: at 1200 dpi the factor is 1200 / 72 ≈
    // 16.7.
    SheetPainter pages(*this, plan, setup, painter, printer.resolution() / 72.0);
    for (int i = 0; i < static_cast<int>(plan.pages.size()); ++i) {
        // newPage comes between pages and never before the first, so the print has no blank
        // leading page.
        if (i > 0) {
            printer.newPage();
        }
        pages.paintPage(i);
    }
    painter.end();
}

}  // namespace workbook
