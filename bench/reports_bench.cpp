// Times the winners windows, the grid print window, printing and the spreadsheet export on an event of
// 10 000 winners. The baseline is the same list put into a grid that holds one item widget per cell
// (QTableWidget), measured in the same run.

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPrinter>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/grid_printer.h"
#include "reports/photo_winners_window.h"
#include "reports/snapshot_model.h"
#include "reports/sylk_export.h"
#include "reports/text_winners_window.h"
#include "store/connection.h"
#include "store/event_database.h"
#include "store/program_values.h"
#include "store/query.h"
#include "store/settings.h"
#include "store/statements.h"

namespace {

// Each winner is one photo row and one wz row, so this count is both the list length and the
// "winners:" figure printed by main.
constexpr int kWinners = 10000;

// Everything is inserted in one transaction, before any timer starts. Levels rotate by i % 4, so
// each of the four gets 2500 winners; for example, i = 5 gives 二等奖. The file names point under
// /no/such/, so no photo file exists for any winner. The wz value pads i to four digits: i = 7
// gives 13800000007. The largest i here is 9999, so every value has the same length.
void fill(store::EventDatabase& data) {
    store::Query query(&data.connection);
    store::Transaction transaction(data.connection);
    const QStringList levels{QStringLiteral("一等奖"), QStringLiteral("二等奖"), QStringLiteral("三等奖"),
                             QStringLiteral("纪念奖")};
    for (int i = 0; i < kWinners; ++i) {
        const QString name = QStringLiteral("员工%1号").arg(i);
        const QString& level = levels.at(i % levels.size());
        query.setStatement(
            store::Statement(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"),
                             {name, level, QString(QStringLiteral("/no/such/") + name + QStringLiteral(".jpg"))}));
        query.exec();
        query.setStatement(store::Statement(QStringLiteral("insert into wz(wz,prize) values(?,?)"),
                                            {QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')), level}));
        query.exec();
    }
    transaction.commit();
}

// Turns the elapsed nanoseconds into milliseconds: 2 500 000 ns gives 2.5.
double ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void line(const char* label, double value) {
    std::printf("%s: %.1f\n", label, value);
}

// The list grid alone, read by the same statement: over the snapshot, and with an item per cell.
double snapshotGrid(store::EventDatabase& data) {
    QElapsedTimer t;
    // The timer covers opening the statement and loading the model as well as showing the grid, so
    // the figure is the whole cost of putting the list on screen.
    t.start();
    store::Query query(&data.connection);
    query.setStatement(store::statements::textWinnersList());
    query.open();
    reports::SnapshotModel model;
    model.load(query);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(688, 478);
    grid.show();
    // Runs the events that show() queued, so the layout and first paint fall inside the measured
    // time.
    QApplication::processEvents();
    return ms(t);
}

double itemGrid(store::EventDatabase& data) {
    QElapsedTimer t;
    t.start();
    store::Query query(&data.connection);
    query.setStatement(store::statements::textWinnersList());
    query.open();
    // The grid is sized from the query's record count. Fields 1 and 2 of each record fill its two
    // columns, one heap item per cell. Field 0 is not shown.
    QTableWidget grid(query.recordCount(), 2);
    int row = 0;
    for (const QVariantList& record : query.rows()) {
        grid.setItem(row, 0, new QTableWidgetItem(record.at(1).toString()));
        grid.setItem(row, 1, new QTableWidgetItem(record.at(2).toString()));
        ++row;
    }
    grid.resize(688, 478);
    grid.show();
    QApplication::processEvents();
    return ms(t);
}

void timeListGrids(store::EventDatabase& data) {
    snapshotGrid(data);  // warm-up: fonts, styles, the statement cache
    itemGrid(data);
    QList<double> ours;
    QList<double> baseline;
    // The two grids alternate, so a slow spell on the machine hits both of them rather than one.
    for (int i = 0; i < 5; ++i) {
        ours.append(snapshotGrid(data));
        baseline.append(itemGrid(data));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(baseline.begin(), baseline.end());
    // After sorting, index 2 of the five timings is the median.
    line("list grid over the snapshot, median (ms)", ours.at(2));
    line("baseline item-per-cell grid, median (ms)", baseline.at(2));
    // A result above 1 means the item grid is slower: 300 ms against 100 ms prints 3.00.
    std::printf("ratio baseline/snapshot: %.2f\n", baseline.at(2) / ours.at(2));
}

void timeWinnersWindows(store::ProgramValues& values, store::EventDatabase& data) {
    QElapsedTimer timer;
    timer.start();
    {
        reports::TextWinnersWindow form(values, data);
        form.show();
        QApplication::processEvents();
        line("text winners window open (ms)", ms(timer));
    }
    // The first window's block has closed, so its destruction is not counted in the photo window's
    // time.
    timer.restart();
    {
        reports::PhotoWinnersWindow form(values, data);
        form.show();
        QApplication::processEvents();
        line("photo winners window open (ms)", ms(timer));
    }
}

// The grid print window over the photo winners, printing it to PDF, and its SYLK export.
void timeGridPrint(const QTemporaryDir& dir, store::EventDatabase& data) {
    // The report query is opened on the event's connection before the timer starts, so the
    // window's figure excludes running the statement.
    data.reportQuery.setConnectionString(data.connection.connectionString());
    data.reportQuery.setStatement(store::statements::photoWinnersPrint());
    data.reportQuery.open();
    QElapsedTimer timer;
    timer.start();
    reports::GridPrintWindow show(data.reportQuery);
    show.show();
    QApplication::processEvents();
    line("grid print window open, columns fitted (ms)", ms(timer));

    timer.restart();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    // The returned page count is printed below, so output size can be compared between runs.
    const int pages = show.printGrid(&printer);
    line("print to PDF (ms)", ms(timer));
    std::printf("pages: %d\n", pages);

    const QTableView* grid = show.grid();
    timer.restart();
    // The export reads from the print window's own grid. An empty returned path is reported as
    // "no".
    const QString file =
        reports::exportGridAsSpreadsheet(*grid, QStringLiteral("中奖名单"), dir.filePath(QStringLiteral("x")));
    line("SYLK export (ms)", ms(timer));
    std::printf("exported: %s\n", file.isEmpty() ? "no" : "yes");
}

}  // namespace

int main(int argc, char* argv[]) {
    // The offscreen platform is chosen only when none is set, so a real display can still be
    // requested.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    platform::Messages::setAutomatic(true);
    QTemporaryDir dir;
    store::ProgramValues values;
    values.appPath = store::withTrailingSeparator(dir.path());
    store::EventDatabase data;
    data.connection.setConnectionString(store::eventConnectionString(values.appPath));
    // The database lives in the temporary folder, which QTemporaryDir removes when main returns.
    fill(data);
    std::printf("winners: %d\n", kWinners);
    timeListGrids(data);
    timeWinnersWindows(values, data);
    timeGridPrint(dir, data);
    return 0;
}
