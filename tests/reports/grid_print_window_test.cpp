/*
 * Tests for GridPrintWindow and showGridPrintWindow against a throwaway event database. Each test
 * builds a testing::TempEvent, fills its photo table with addWinners, then either calls
 * showGridPrintWindow or builds a store::Query and a GridPrintWindow by hand. Opening the query
 * before building the window is the order the tests follow. Where the window is shown modally, a
 * whenModal watcher runs checks on it while it is up, and the `seen` flag tells the test whether
 * the window appeared at all. The cases cover the failure paths, sizing and centring, the look
 * menu, row colours, the filter row and printing.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "modal_watch.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/multi_level_header.h"
#include "store/query.h"
#include "support/temp_event.h"

using namespace reports;
using platform::Messages;
using testing::whenModal;

namespace {

// Adds one photo row per (name, level) pair and builds the filename from the name, so "张三" is
// stored with "/p/张三.jpg". A default QString level still passes kPrint's `class is not null` test,
// as the later row counts expect.
void addWinners(testing::TempEvent& event, const QList<std::pair<QString, QString>>& winners) {
    for (const auto& [name, level] : winners) {
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"),
                   {name, level, QString(QStringLiteral("/p/") + name + QStringLiteral(".jpg"))});
    }
}

// These helpers find the form's widgets by object name. menuOf dereferences the menu it finds, so
// it needs a form that has a "lookMenu".
QTableView* gridOf(const GridPrintWindow* form) {
    return form->findChild<QTableView*>(QStringLiteral("grid"));
}

MultiLevelHeader* titlesOf(const GridPrintWindow* form) {
    return form->findChild<MultiLevelHeader*>(QStringLiteral("titles"));
}

QList<QAction*> menuOf(const GridPrintWindow* form) {
    return form->findChild<QMenu*>(QStringLiteral("lookMenu"))->actions();
}

// The column aliases become the grid's titles. Ordering by class puts a row with an empty level
// ahead of any named level, which the row checks below rely on.
const store::Statement kPrint(
    QStringLiteral("select class as 奖项级别,xm as 姓名 from photo where class is not null "
                   "order by class"));

}  // namespace

class GridPrintWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before every test function, so resetDialogs runs ahead of each case.
    void init() { testing::resetDialogs(); }

    void unusableDatabaseShowsNoWindow() {
        testing::TempEvent event;
        // Points the connection at a database file inside a folder that does not exist, so the
        // connection attempt fails before any window is built.
        event.data.connection.setConnectionString(
            store::Connection::buildConnectionString(event.file(QStringLiteral("no/such/folder/db.mdb")), {}));
        bool seen = false;
        const auto watch = whenModal<GridPrintWindow>([](GridPrintWindow*) {}, &seen);
        QVERIFY(!showGridPrintWindow(event.data, event.data.connection.connectionString(), kPrint,
                                     QStringLiteral("中奖名单"), nullptr));
        QVERIFY(!seen);
        // Exactly one message is expected, and the busy cursor must have been restored even on
        // this early return.
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("无法连接数据库!")});
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void failingStatementShowsTheErrorText() {
        testing::TempEvent event;
        bool seen = false;
        const auto watch = whenModal<GridPrintWindow>([](GridPrintWindow*) {}, &seen);
        // Here the database opens but the statement fails. The SQLite error text must reach the
        // single recorded message.
        QVERIFY(!showGridPrintWindow(event.data, event.data.connection.connectionString(),
                                     store::Statement(QStringLiteral("select x from nowhere")),
                                     QStringLiteral("中奖名单"), nullptr));
        QVERIFY(!seen);
        QCOMPARE(Messages::recordedTexts().size(), 1);
        QVERIFY(Messages::recordedTexts().first().contains(QStringLiteral("no such table: nowhere")));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void showsTheRowsOnTheReportQueryCentredOverItsParent() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")}, {QStringLiteral("李四"), QString()}});
        // Called from a window away from the middle of the draw window: centred over the caller.
        QWidget mainWindow;
        // The caller's client area starts at (100, 80) and is 688 x 453, so its centre is near
        // (444, 306). It is placed away from the 1600 x 1000 main window's centre, so centring
        // over the main window would fail the check.
        mainWindow.setGeometry(0, 0, 1600, 1000);
        mainWindow.show();
        QDialog caller(&mainWindow);
        caller.setGeometry(100, 80, 688, 453);
        caller.show();
        bool seen = false;
        const auto watch = whenModal<GridPrintWindow>(
            [&](GridPrintWindow* form) {
                QCOMPARE(form->windowTitle(), QStringLiteral("中奖名单"));
                QCOMPARE(form->size(), QSize(832, 602));
                // Frame centres may differ by window decorations, hence the tolerance of 40 in
                // Manhattan distance rather than equality.
                QVERIFY((form->frameGeometry().center() - caller.frameGeometry().center()).manhattanLength() < 40);
                QVERIFY(!QGuiApplication::overrideCursor());
                const QAbstractItemModel* model = gridOf(form)->model();
                QCOMPARE(model->rowCount(), 2);
                QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("奖项级别"));
                // Row 0 is the empty-level row because of kPrint's ordering. Row 1 holds the named
                // level.
                QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("李四"));  // the empty level first
                QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("一等奖"));
                QVERIFY(event.data.reportQuery.isOpen());
                // The report query is left open on its own connection object, not on the event's
                // main connection.
                QVERIFY(event.data.reportQuery.connection() != &event.data.connection);
            },
            &seen);
        QVERIFY(showGridPrintWindow(event.data, event.data.connection.connectionString(), kPrint,
                                    QStringLiteral("中奖名单"), &caller));
        QVERIFY(seen);
        QVERIFY(Messages::recorded().isEmpty());
    }

    void underscoresMakeTitlesOfSeveralLevels() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")}});
        store::Query& query = event.data.reportQuery;
        // Builds the window directly on the event's report query. The query must already be open
        // when GridPrintWindow is constructed.
        query.setConnection(&event.data.connection);
        query.setStatement(store::Statement(
            QStringLiteral("select class as 获奖_奖级, xm as 获奖_姓名, filename as 照片 from photo")));
        query.open();
        GridPrintWindow form(query);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QAbstractItemModel* model = gridOf(&form)->model();
        // Each underscore in an alias becomes a "|" in the header text. The header then draws one
        // level per part, and a title without an underscore spans all levels.
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("获奖|奖级"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("获奖|姓名"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("照片"));
        MultiLevelHeader* titles = titlesOf(&form);
        QCOMPARE(titles->levelCount(), 2);
        // Two levels make the header exactly twice one level's height.
        QCOMPARE(titles->height(), 2 * titles->levelHeight());
        // Columns fit their content at opening: the long file path is wider than the short level.
        QVERIFY(titles->sectionSize(2) > titles->sectionSize(0));
    }

    // The window as it opens: the menu's marks match the grid it shows.
    void opensFlatFittedWithWholeRowsAndMarksToMatch() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")}, {QStringLiteral("李四"), QString()}});
        store::Query query(&event.data.connection);
        query.setStatement(kPrint);
        query.open();
        GridPrintWindow form(query);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The menu has ten entries. Three of them, at indices 2, 5 and 9, are separators with
        // empty text.
        const QList<QAction*> actions = menuOf(&form);
        QCOMPARE(actions.size(), 10);
        const QStringList texts{QStringLiteral("3D显示风格"),
                                QStringLiteral("平面显示风格"),
                                QString(),
                                QStringLiteral("自适应列宽"),
                                QStringLiteral("整页显示"),
                                QString(),
                                QStringLiteral("交叉颜色"),
                                QStringLiteral("显示活动行"),
                                QStringLiteral("自动过虑"),
                                QString()};
        // The window opens flat, fitted to content, with the active row shown, so only entries 1,
        // 3 and 7 are checked.
        const QList<bool> checked{false, true, false, true, false, false, false, true, false, false};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions.at(i)->isSeparator(), texts.at(i).isEmpty());
            QCOMPARE(actions.at(i)->text(), texts.at(i));
            QCOMPARE(actions.at(i)->isChecked(), checked.at(i));
        }
        QVERIFY(form.isFlat());
        QVERIFY(!form.fitsToWindow());
        QVERIFY(!form.alternateColours());

        // What is on screen: the toolbar's print button and menu button, the grid below filling the rest,
        // with titles and row indicator, no filter row, and the first row selected whole.
        const auto* toolBar = form.findChild<QToolBar*>(QStringLiteral("toolBar"));
        QVERIFY(toolBar->isVisible());
        auto* printButton = qobject_cast<QToolButton*>(
            toolBar->widgetForAction(form.findChild<QAction*>(QStringLiteral("printAction"))));
        QVERIFY(printButton && printButton->isVisible());
        QCOMPARE(printButton->defaultAction()->text(), QStringLiteral("打印&P"));
        QCOMPARE(printButton->text(), QStringLiteral("打印"));
        QVERIFY(form.findChild<QToolButton*>(QStringLiteral("menuButton"))->isVisible());
        QTableView* grid = gridOf(&form);
        // The grid starts one pixel below the toolbar's bottom edge, runs the full width, and
        // takes the remaining height.
        QCOMPARE(grid->geometry(), QRect(0, toolBar->geometry().bottom() + 1, form.width(),
                                         form.height() - toolBar->geometry().bottom() - 1));
        QVERIFY(grid->verticalHeader()->isVisible());
        QVERIFY(titlesOf(&form)->isVisible());
        QVERIFY(!titlesOf(&form)->isFilterRowVisible());
        QCOMPARE(grid->frameShape(), QFrame::Box);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->currentIndex().row(), 0);
        // Whole-row selection on a two-column grid selects both cells of row 0, hence two indexes.
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 2);
    }

    // Each entry chosen from the menu (the action triggered, as a click does) sets the grid and the marks.
    void menuEntriesSetTheLookAndTheirMarks() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")},
                           {QStringLiteral("李四四四四四四四四四四"), QStringLiteral("二等奖")}});
        store::Query query(&event.data.connection);
        query.setStatement(kPrint);
        query.open();
        GridPrintWindow form(query);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<QAction*> menu = menuOf(&form);
        // Reads the check marks of the seven non-separator entries in menu order: 3D, flat, fit to
        // content, whole page, alternating colours, active row, auto filter.
        auto marks = [&] {
            QList<bool> m;
            for (int i : {0, 1, 3, 4, 6, 7, 8}) {
                m.append(menu.at(i)->isChecked());
            }
            return m;
        };
        QHeaderView* titles = titlesOf(&form);
        const int fitted0 = titles->sectionSize(0);
        const int fitted1 = titles->sectionSize(1);

        // Choosing 3D unchecks flat and leaves the other marks as they were at opening.
        menu.at(0)->trigger();  // 3D
        QVERIFY(!form.isFlat());
        QCOMPARE(marks(), (QList<bool>{true, false, true, false, false, true, false}));
        // 3D and flat act as an exclusive pair, so triggering the entry that is already checked
        // keeps it checked.
        menu.at(0)->trigger();  // 3D again stays 3D
        QVERIFY(!form.isFlat());
        QCOMPARE(marks().mid(0, 2), (QList<bool>{true, false}));
        menu.at(1)->trigger();  // flat
        QVERIFY(form.isFlat());
        QCOMPARE(marks().mid(0, 2), (QList<bool>{false, true}));

        menu.at(4)->trigger();  // fit to the window
        QVERIFY(form.fitsToWindow());
        QCOMPARE(marks().mid(2, 2), (QList<bool>{false, true}));
        QCOMPARE(titles->sectionResizeMode(0), QHeaderView::Stretch);
        // Whole-page mode stretches the sections until the two widths add up to the viewport
        // width.
        QCOMPARE(titles->sectionSize(0) + titles->sectionSize(1), titles->viewport()->width());
        menu.at(3)->trigger();  // back to the content
        QVERIFY(!form.fitsToWindow());
        QCOMPARE(marks().mid(2, 2), (QList<bool>{true, false}));
        // Going back to content fit restores the exact widths measured when the window opened.
        QCOMPARE(titles->sectionSize(0), fitted0);
        QCOMPARE(titles->sectionSize(1), fitted1);

        menu.at(6)->trigger();  // alternating colours on
        QVERIFY(form.alternateColours());
        QVERIFY(menu.at(6)->isChecked());
        menu.at(6)->trigger();
        QVERIFY(!form.alternateColours());
        QVERIFY(!menu.at(6)->isChecked());

        QTableView* grid = gridOf(&form);
        // Turning the active row off switches to single-cell selection, so the current selection
        // shrinks from two indexes to one.
        menu.at(7)->trigger();  // single-cell highlight
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectItems);
        QVERIFY(!menu.at(7)->isChecked());
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1);
        menu.at(7)->trigger();
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(menu.at(7)->isChecked());
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 2);

        auto* header = titlesOf(&form);
        // The filter entry shows and hides the header's filter row together with its editors.
        menu.at(8)->trigger();  // filter row shown
        QVERIFY(header->isFilterRowVisible());
        QVERIFY(menu.at(8)->isChecked());
        QVERIFY(header->filterEditor(0)->isVisible());
        menu.at(8)->trigger();
        QVERIFY(!header->isFilterRowVisible());
        QVERIFY(!menu.at(8)->isChecked());
        QVERIFY(!header->filterEditor(0)->isVisible());
    }

    void alternatingColoursStartWhiteThenPaleGreen() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("a"), QStringLiteral("1")},
                           {QStringLiteral("b"), QStringLiteral("1")},
                           {QStringLiteral("c"), QStringLiteral("1")},
                           {QStringLiteral("d"), QStringLiteral("1")}});
        store::Query query(&event.data.connection);
        query.setStatement(store::Statement(QStringLiteral(
            "select class, xm, '                                        ' as pad from photo order by xm")));
        query.open();
        GridPrintWindow form(query);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QColor white(255, 255, 255);
        const QColor green(192, 220, 192);
        // rowColour counts rows from 1. Before the toggle every row is white.
        QCOMPARE(form.rowColour(1), white);
        QCOMPARE(form.rowColour(2), white);
        form.toggleAlternateColours();
        QCOMPARE(form.rowColour(1), white);
        // After the toggle, odd rows stay white and even rows turn (192, 220, 192).
        QCOMPARE(form.rowColour(2), green);
        QCOMPARE(form.rowColour(3), white);
        QCOMPARE(form.rowColour(4), green);

        // And the grid draws them: rows 2 to 4 (row 1 is the highlighted current row), in the blank column.
        QTableView* grid = gridOf(&form);
        const QImage image = grid->viewport()->grab().toImage();
        // View rows 1 to 3 correspond to rowColour rows 2 to 4. An odd view row is therefore an
        // even rowColour row and should be green. View row 0 is skipped because the current-row
        // highlight covers it.
        for (int row : {1, 2, 3}) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 2));
            QCOMPARE(QColor(image.pixel(cell.center())), row % 2 == 1 ? green : white);
        }
    }

    void filterRowOffersTheColumnsOwnValues() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")},
                           {QStringLiteral("李四"), QStringLiteral("特一等奖")},
                           {QStringLiteral("王五"), QStringLiteral("二等奖")},
                           {QStringLiteral("赵六"), QString()}});
        store::Query query(&event.data.connection);
        query.setStatement(kPrint);
        query.open();
        GridPrintWindow form(query);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.toggleFilterRow();
        QComboBox* levelFilter = titlesOf(&form)->filterEditor(0);
        QStringList offered;
        for (int i = 0; i < levelFilter->count(); ++i) {
            offered.append(levelFilter->itemText(i));
        }
        // The combo offers one empty entry first, then each distinct level once. The empty-level
        // row adds no second blank entry.
        QCOMPARE(offered, (QStringList{QString(), QStringLiteral("一等奖"), QStringLiteral("二等奖"),
                                       QStringLiteral("特一等奖")}));
        const QAbstractItemModel* model = gridOf(&form)->model();
        // Picking a listed value matches it exactly, so "特一等奖" is excluded and only 张三 remains.
        levelFilter->setCurrentIndex(1);  // a value of the column: exactly that value
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("张三"));
        // Typed text matches by containment, so "一等" keeps both "一等奖" and "特一等奖".
        levelFilter->setEditText(QStringLiteral("一等"));  // typed text: rows containing it
        QCOMPARE(model->rowCount(), 2);
        // Clearing the text shows all four rows again, including the empty-level one.
        levelFilter->setEditText(QString());
        QCOMPARE(model->rowCount(), 4);
    }

    void printOpensAPreviewOfTheGrid() {
        testing::TempEvent event;
        addWinners(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")}});
        store::Query query(&event.data.connection);
        query.setStatement(kPrint);
        query.open();
        GridPrintWindow form(query);
        form.setWindowTitle(QStringLiteral("中奖名单"));
        form.show();
        bool seen = false;
        int pages = 0;
        const auto watch = whenModal<QPrintPreviewDialog>(
            [&](QPrintPreviewDialog* preview) {
                auto* widget = preview->findChild<QPrintPreviewWidget*>();
                QVERIFY(widget);
                // Forces the preview to render before it is read, so pageCount reflects the
                // printed grid. One row fits on a single page.
                widget->updatePreview();
                pages = widget->pageCount();
            },
            &seen);
        form.print();
        QVERIFY(seen);
        QCOMPARE(pages, 1);
    }

    void emptyResultShowsAnEmptyGridAndPrintsItsTitles() {
        testing::TempEvent event;
        // No winners are added, so the query returns no rows. The PDF goes into a temporary folder
        // that is removed when the test ends.
        QTemporaryDir dir;
        bool seen = false;
        int pages = 0;
        const auto watch = whenModal<GridPrintWindow>(
            [&](GridPrintWindow* form) {
                QCOMPARE(gridOf(form)->model()->rowCount(), 0);
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(dir.filePath(QStringLiteral("empty.pdf")));
                // printGrid returns the number of pages it drew. The test expects one page holding
                // the titles even with no rows.
                pages = form->printGrid(&printer);
            },
            &seen);
        QVERIFY(showGridPrintWindow(event.data, event.data.connection.connectionString(), kPrint,
                                    QStringLiteral("中奖名单"), nullptr));
        QVERIFY(seen);
        QCOMPARE(pages, 1);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("empty.pdf"))).size() > 0);
    }
};

// QTEST_MAIN creates the application object and runs every private slot above as a test.
QTEST_MAIN(GridPrintWindowTest)
#include "grid_print_window_test.moc"
