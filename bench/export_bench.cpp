// Export benchmark: the template report engine fills a one-row band (level, name and a picture cell) from
// 1 000 and 10 000 winners with 640 px photos and saves the workbook.
// Prints `export rows=1000 s: <a>`, `export rows=10000 s: <b>`, `export scaling 10000/1000: <r>`.
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "reports/query_row_source.h"
#include "store/connection.h"
#include "store/query.h"
#include "workbook/application.h"
#include "workbook/report_generator.h"
#include "workbook/workbook.h"
#include "workbook/worksheet.h"

namespace {

// Builds the template the engine fills: a title in row 1, headers in row 2, the band in row 3 with
// placeholders [class], [name] and [filename], and a closing cell in row 4.
void writeTemplate(const QString& path) {
    workbook::Application app;
    workbook::Workbook* book = app.workbooks().add();
    workbook::Worksheet* s = book->sheet(1);
    s->cells(1, 2).setValue(QStringLiteral("获奖名单"));
    s->cells(2, 2).setValue(QStringLiteral("奖项"));
    s->cells(2, 3).setValue(QStringLiteral("姓名"));
    s->cells(2, 4).setValue(QStringLiteral("照片"));
    s->cells(3, 1).setValue(QStringLiteral("<细节,5>"));
    // The level column gets the "@" text number format before its placeholder is written, so the
    // filled class values are kept as text.
    s->cells(3, 2).setNumberFormat(QStringLiteral("@"));
    s->cells(3, 2).setValue(QStringLiteral("[class]"));
    s->cells(3, 3).setValue(QStringLiteral("[name]"));
    s->cells(3, 4).setValue(QStringLiteral("[filename]图片"));
    // Row 3 is made tall and column 4 wide, so the band has room for the picture cell.
    s->cells(3, 1).setRowHeight(124);
    s->cells(3, 4).setColumnWidth(17);
    s->cells(4, 2).setValue(QStringLiteral("完"));
    book->saveAs(path);
}

// A few distinct 640 px portraits; every winner gets a file of its own (hard links), as real photos are.
QStringList makePhotos(const QString& folder, int count) {
    // Only 50 portraits are painted and encoded, so the image setup cost stays the same at 1 000
    // and at 10 000 rows. The hue steps with i, so neighbouring sources differ.
    QStringList sources;
    for (int i = 0; i < 50; ++i) {
        QImage image(640, 853, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 7 % 360, 120, 220));
        QPainter p(&image);
        p.setBrush(QColor::fromHsv((i * 37) % 360, 200, 150));
        p.drawEllipse(QRect(170, 150, 300, 380));
        p.end();
        const QString path = folder + QStringLiteral("/src%1.jpg").arg(i);
        image.save(path, "JPEG", 85);
        sources.append(path);
    }
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/p%1.jpg").arg(i);
        // Winner i gets a hard link to source i % 50, so p123 links to src23. When link returns
        // nonzero, the file is copied instead, so every row still has a path of its own.
        if (::link(QFile::encodeName(sources.at(i % sources.size())).constData(),
                   QFile::encodeName(path).constData()) != 0) {
            QFile::copy(sources.at(i % sources.size()), path);
        }
        photos.append(path);
    }
    return photos;
}

// Builds a fresh folder, template, photos and database for `rows` winners, then times
// generateReport alone. Setup stays outside the measured span, and the seconds are returned even
// when the export fails.
double runExport(int rows) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString tpl = folder + QStringLiteral("/md.xlsx");
    writeTemplate(tpl);
    const QStringList photos = makePhotos(folder, rows);
    store::Connection connection;
    connection.setConnectionString(
        store::Connection::buildConnectionString(folder + QStringLiteral("/db.mdb"), QStringLiteral("bench")));
    {
        // All inserts share one transaction and are committed once at the end.
        store::Transaction transaction(connection);
        store::Query insert(&connection);
        for (int i = 0; i < rows; ++i) {
            insert.setStatement(
                store::Statement(QStringLiteral("insert into photo(xm, class, filename) values(?, ?, ?)"),
                                 {QStringLiteral("人%1").arg(i), QStringLiteral("奖%1").arg(i / 100), photos.at(i)}));
            insert.exec();
        }
        transaction.commit();
    }
    store::Query reportQuery;
    // The select aliases xm to name, so its columns match the template's placeholders; ordering by
    // class keeps each level's rows together.
    reports::QueryRowSource winners(
        connection, reportQuery, connection.connectionString(),
        store::Statement(
            QStringLiteral("select class,xm as name,filename from photo where class is not null order by class")));
    workbook::ReportOptions options;
    options.templateFile = tpl;
    options.templateSheet = QStringLiteral("Sheet1");
    options.outputFile = folder + QStringLiteral("/中奖名单.xlsx");
    options.outputSheet = QStringLiteral("Sheet1");
    // Lets the generator write over an existing output file.
    options.replaceOutput = true;
    workbook::ReportGenerator generator(folder);
    QElapsedTimer timer;
    timer.start();
    const workbook::ReportOutcome outcome = generator.generateReport(winners, options);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!outcome.done) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(outcome.messages().join(u'\n')));
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Chosen before the QGuiApplication exists, because the platform is picked at construction;
    // offscreen lets the painting and export run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double small = runExport(1000);
    std::printf("export rows=1000 s: %.3f\n", small);
    // Pushes the first result out before the much longer 10 000-row run starts.
    std::fflush(stdout);
    const double large = runExport(10000);
    std::printf("export rows=10000 s: %.3f\n", large);
    // Linear scaling would give about 10.
    std::printf("export scaling 10000/1000: %.2f\n", large / small);
    return 0;
}
