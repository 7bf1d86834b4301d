/*
 * Tests GridPrinter by printing QTableViews over SnapshotModel rows into A4 PDFs with 15 mm
 * margins, then reading the text back with pdftotext. printToPdf returns both the page count
 * GridPrinter reports and the text of each page. pdfPages splits that text on form feeds, and
 * words splits a page on whitespace. The cases check that titles repeat on each page with a "page
 * / total" footer, that a heading sits above the titles, and how columns are ordered, hidden,
 * sized in millimetres, spread across the paper, shared between title levels, wrapped and scaled.
 */
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "reports/grid_printer.h"
#include "reports/snapshot_model.h"

using namespace reports;

namespace {

// The text of each page of a PDF, in the order it was drawn.
QStringList pdfPages(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext this returns an empty list after a warning. The text comparisons then fail
    // rather than pass on nothing.
    if (tool.isEmpty()) {
        qWarning("pdftotext is missing; scripts/install-deps.sh installs poppler-utils");
        return {};
    }
    QProcess process;
    process.start(tool,
                  {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    // pdftotext ends each page with a form feed. Splitting therefore leaves a blank last piece,
    // which is dropped next.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QStringList words(const QString& page) {
    return page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

struct Printed {
    int pages = 0;
    QStringList text;
};

Printed printToPdf(const QTableView& grid, const QString& path, const QStringList& heading = {}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // The heading is set even when empty, so every call prints through the same path.
    GridPrinter gridPrinter(grid);
    gridPrinter.setHeading(heading);
    Printed printed;
    printed.pages = gridPrinter.print(&printer);
    printed.text = pdfPages(path);
    return printed;
}

}  // namespace

class GridPrinterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsFollowTheTitlesInOrderOnNumberedPages() {
        QTemporaryDir dir;
        QList<QVariantList> rows;
        for (int i = 1; i <= 150; ++i) {
            rows.append(
                {QStringLiteral("级别%1").arg(i / 50), QStringLiteral("名字%1").arg(i, 3, 10, QLatin1Char('0'))});
        }
        SnapshotModel model;
        model.setRows({QStringLiteral("奖项级别"), QStringLiteral("姓名")}, rows);
        QTableView grid;
        grid.setModel(&model);
        grid.setColumnWidth(0, 150);
        grid.setColumnWidth(1, 200);

        const Printed printed = printToPdf(grid, dir.filePath(QStringLiteral("list.pdf")));
        QVERIFY(printed.pages >= 3);
        QCOMPARE(printed.text.size(), printed.pages);
        QStringList names;
        for (int p = 0; p < printed.pages; ++p) {
            const QStringList w = words(printed.text.at(p));
            // Titles first on every page, the page number last.
            QCOMPARE(w.mid(0, 2), (QStringList{QStringLiteral("奖项级别"), QStringLiteral("姓名")}));
            // The last three words are the footer, for example "2 / 3" on the second of three
            // pages.
            QCOMPARE(w.mid(w.size() - 3),
                     (QStringList{QString::number(p + 1), QStringLiteral("/"), QString::number(printed.pages)}));
            // The words between the two titles and the footer form level/name pairs, and the loop
            // keeps every second word as a name.
            for (int i = 2; i + 1 < w.size() - 3; i += 2) {
                QVERIFY(w.at(i).startsWith(QStringLiteral("级别")));
                names.append(w.at(i + 1));
            }
        }
        QStringList expected;
        for (int i = 1; i <= 150; ++i) {
            expected.append(QStringLiteral("名字%1").arg(i, 3, 10, QLatin1Char('0')));
        }
        // Names gathered across pages must run from 001 to 150 with no gap, repeat or reorder at
        // page breaks.
        QCOMPARE(names, expected);
    }

    // A printed list names itself on every page above its titles, and a narrow grid is widened to the paper
    // (its columns keep their proportions) instead of standing small in the corner.
    void headingOnEveryPageAndColumnsFillThePaper() {
        QTemporaryDir dir;
        QList<QVariantList> rows;
        for (int i = 1; i <= 120; ++i) {
            rows.append({QStringLiteral("一等奖"), QStringLiteral("名字%1").arg(i)});
        }
        SnapshotModel model;
        model.setRows({QStringLiteral("奖项级别"), QStringLiteral("姓名")}, rows);
        QTableView grid;
        grid.setModel(&model);
        grid.setColumnWidth(0, 100);
        grid.setColumnWidth(1, 100);
        const QString pdf = dir.filePath(QStringLiteral("heading.pdf"));
        const Printed printed = printToPdf(grid, pdf,
                                           {QStringLiteral("年会 · 中奖名单"), QStringLiteral("奖项：一等奖"),
                                            QStringLiteral("抽奖记录：记录完整，共 3 条")});
        QVERIFY(printed.pages >= 2);
        QCOMPARE(printed.text.size(), printed.pages);
        for (const QString& page : printed.text) {
            const QStringList w = words(page);
            // The heading's first line splits into three words at the spaces around the middle
            // dot.
            QCOMPARE(w.mid(0, 3),
                     (QStringList{QStringLiteral("年会"), QStringLiteral("·"), QStringLiteral("中奖名单")}));
            // The heading's last line must precede the titles on every page.
            QVERIFY(page.indexOf(QStringLiteral("抽奖记录")) < page.indexOf(QStringLiteral("奖项级别")));
        }
        // The second column starts at half the paper's width: both columns share it evenly.
        QProcess process;
        // -bbox gives each word's box, and -f 1 -l 1 limits the output to page 1.
        process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                      {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                       QStringLiteral("1"), pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(60000));
        const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
        const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
        // The closing tag right after the name means only the exact word 名字1 matches, not 名字10 and
        // onwards.
        const QRegularExpression name(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>名字1</word>"));
        const double width = page.match(boxes).captured(1).toDouble();
        const double nameLeft = name.match(boxes).captured(1).toDouble();
        // Two equal 100 px columns widened to the 180 mm printable width each take 90 mm. The
        // second column then starts at 15 + 90 = 105 mm, half of A4's 210 mm, and the 45% to 60%
        // window allows for cell padding.
        QVERIFY2(width > 0 && nameLeft > width * 0.45 && nameLeft < width * 0.6, qPrintable(boxes.left(400)));
    }

    void printsShownColumnsInScreenOrderWithWidthsInMillimetres() {
        QTemporaryDir dir;
        SnapshotModel model;
        model.setRows({QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b")},
                      {{1, QStringLiteral("x1"), QStringLiteral("y1")}});
        QTableView grid;
        grid.setModel(&model);
        // The hidden id column must not print.
        grid.setColumnHidden(0, true);
        // Moves column b from visual position 2 to 1, so the visible order becomes b, a.
        grid.horizontalHeader()->moveSection(2, 1);
        grid.setColumnWidth(1, 96);
        grid.setColumnWidth(2, 192);

        GridPrinter printer(grid);
        // Converts pixels to millimetres at the view's logical DPI. At 96 dpi, 96 px is 25.4 mm
        // and 192 px is 50.8 mm.
        const double perPixel = 25.4 / grid.logicalDpiX();
        QCOMPARE(printer.columnWidthsMm().size(), 2);
        // columnWidthsMm lists only shown columns, in screen order.
        QCOMPARE(printer.columnWidthsMm().at(0), 192 * perPixel);  // b, moved first
        QCOMPARE(printer.columnWidthsMm().at(1), 96 * perPixel);
        const Printed printed = printToPdf(grid, dir.filePath(QStringLiteral("cols.pdf")));
        QCOMPARE(words(printed.text.value(0)).mid(0, 4),
                 (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("y1"), QStringLiteral("x1")}));
    }

    void titleLevelsShareTheirUpperCell() {
        QTemporaryDir dir;
        SnapshotModel model;
        model.setRows({QStringLiteral("获奖|奖级"), QStringLiteral("获奖|姓名"), QStringLiteral("备注")},
                      {{QStringLiteral("一等奖"), QStringLiteral("张三"), QStringLiteral("无")}});
        QTableView grid;
        grid.setModel(&model);
        const Printed printed = printToPdf(grid, dir.filePath(QStringLiteral("levels.pdf")));
        const QString page = printed.text.value(0);
        // The shared upper title appears once, spanning both of its columns above their lower
        // titles.
        QCOMPARE(page.count(QStringLiteral("获奖")), 1);
        QVERIFY(page.indexOf(QStringLiteral("获奖")) < page.indexOf(QStringLiteral("奖级")));
        QVERIFY(page.indexOf(QStringLiteral("奖级")) < page.indexOf(QStringLiteral("一等奖")));
        QVERIFY(page.contains(QStringLiteral("备注")));
    }

    void longTextsWrapInsteadOfBeingCut() {
        QTemporaryDir dir;
        // The name far exceeds the 60 px column, so it has to wrap across lines to print whole.
        const QString longName(20, QChar(0x9F99));  // 20 CJK characters
        // Quotes, a semicolon and a leading "=" must print as plain text.
        const QString quoted = QStringLiteral("O'Neil \"Jr\"; =1+1");
        SnapshotModel model;
        model.setRows({QStringLiteral("奖级"), QStringLiteral("姓名")},
                      {{QStringLiteral("一等奖"), longName}, {QString(), quoted}});
        QTableView grid;
        grid.setModel(&model);
        grid.setColumnWidth(0, 80);
        grid.setColumnWidth(1, 60);  // far narrower than the name
        const Printed printed = printToPdf(grid, dir.filePath(QStringLiteral("wrap.pdf")));
        QCOMPARE(printed.pages, 1);
        QString flat = printed.text.value(0);
        // Whitespace is stripped because wrapping splits the name over lines in the extracted
        // text.
        flat.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(flat.contains(longName), qPrintable(flat));
        QVERIFY2(flat.contains(QStringLiteral("O'Neil\"Jr\";=1+1")), qPrintable(flat));
    }

    void emptyGridPrintsItsTitlesOnOnePage() {
        QTemporaryDir dir;
        SnapshotModel model;
        model.setRows({QStringLiteral("奖项级别"), QStringLiteral("姓名")}, {});
        QTableView grid;
        grid.setModel(&model);
        const Printed printed = printToPdf(grid, dir.filePath(QStringLiteral("empty.pdf")));
        QCOMPARE(printed.pages, 1);
        // An empty grid yields only the two titles and the "1 / 1" footer.
        QCOMPARE(words(printed.text.value(0)),
                 (QStringList{QStringLiteral("奖项级别"), QStringLiteral("姓名"), QStringLiteral("1"),
                              QStringLiteral("/"), QStringLiteral("1")}));
    }

    void gridWiderThanThePaperIsScaledToFit() {
        QTemporaryDir dir;
        SnapshotModel model;
        model.setRows({QStringLiteral("左"), QStringLiteral("右")}, {{QStringLiteral("L"), QStringLiteral("R")}});
        QTableView grid;
        grid.setModel(&model);
        // 3000 px of columns is far wider than the printable width. Both cells appearing on one
        // page shows the grid was scaled rather than cut or split.
        grid.setColumnWidth(0, 1500);
        grid.setColumnWidth(1, 1500);
        const Printed printed = printToPdf(grid, dir.filePath(QStringLiteral("wide.pdf")));
        QCOMPARE(printed.pages, 1);
        QVERIFY(printed.text.value(0).contains(QStringLiteral("右")));
        QVERIFY(printed.text.value(0).contains(QStringLiteral("R")));
    }
};

// QTEST_MAIN runs the private slots above as the test cases.
QTEST_MAIN(GridPrinterTest)
#include "grid_printer_test.moc"
