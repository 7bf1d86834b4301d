/*
 * Exercises TextWinnersWindow, which lists winners kept in the wz table as a text with a prize
 * level, against a fresh TempEvent database. The window builds three grids from that data: the
 * list, the counts per level, and a hidden export grid with the level column first. Buttons switch
 * which of the first two grids is shown, print through a modal GridPrintWindow, and export the
 * export grid as a SYLK .xls file that is then opened. File names come from
 * FileDialogs::setNextFileName. Results are read from the messages and opened files the platform
 * layer records, which init clears before each test.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "modal_watch.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/text_winners_window.h"
#include "store/connection.h"
#include "support/model_text.h"
#include "support/temp_event.h"

using namespace reports;
using platform::FileDialogs;
using platform::Messages;
using platform::Shell;
using testing::whenModal;

namespace {

// Inserts one wz row per pair; an invalid QVariant level binds NULL, which the window treats as
// not having won.
void addTexts(testing::TempEvent& event, const QList<std::pair<QString, QVariant>>& texts) {
    for (const auto& [text, level] : texts) {
        event.exec(QStringLiteral("insert into wz(wz,prize) values(?,?)"), {text, level});
    }
}

// Rows and titles are read as the grid's model shows them, through the shared test helpers.
QList<QStringList> gridRows(const QTableView* grid) {
    return testing::modelRows(grid->model());
}

QStringList titles(const QTableView* grid) {
    return testing::modelTitles(grid->model());
}

// Returns an empty array when the file cannot be opened, so a missing export compares as empty
// instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TextWinnersWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void listsWinnersAndCountsPerLevel() {
        testing::TempEvent event;
        // Five texts: one with a NULL level, which must not be listed, and one with an empty
        // level, which is listed and counted like any other.
        addTexts(event, {{QStringLiteral("13800000001"), QStringLiteral("二等奖")},
                         {QStringLiteral("未中"), QVariant()},
                         {QStringLiteral("O'Neil"), QStringLiteral("一等奖")},
                         {QStringLiteral("空级别"), QString()},
                         {QStringLiteral("张三"), QStringLiteral("一等奖")}});
        TextWinnersWindow form(event.values, event.data);
        QCOMPARE(form.windowTitle(), QStringLiteral("获奖名单"));
        QCOMPARE(form.size(), QSize(688, 478));
        const auto* list = form.findChild<QTableView*>(QStringLiteral("winnersGrid"));
        const auto* counts = form.findChild<QTableView*>(QStringLiteral("countsGrid"));
        const auto* exportGrid = form.findChild<QTableView*>(QStringLiteral("exportGrid"));
        // The list is the grid shown when the window opens.
        QCOMPARE(form.shownGrid(), list);
        QCOMPARE(titles(list), (QStringList{QStringLiteral("中奖人"), QStringLiteral("奖级")}));
        // The empty level comes first, then 一等奖 with O'Neil before 张三 in insert order, then 二等奖;
        // the NULL row is absent.
        QCOMPARE(gridRows(list), (QList<QStringList>{{QStringLiteral("空级别"), QString()},
                                                     {QStringLiteral("O'Neil"), QStringLiteral("一等奖")},
                                                     {QStringLiteral("张三"), QStringLiteral("一等奖")},
                                                     {QStringLiteral("13800000001"), QStringLiteral("二等奖")}}));
        // The export grid swaps the columns so the level leads, and its rows follow the same order
        // as the list.
        QCOMPARE(titles(exportGrid), (QStringList{QStringLiteral("奖级"), QStringLiteral("中奖人")}));
        QCOMPARE(gridRows(exportGrid).at(1), (QStringList{QStringLiteral("一等奖"), QStringLiteral("O'Neil")}));
        QCOMPARE(titles(counts), (QStringList{QStringLiteral("奖级"), QStringLiteral("人数")}));
        // One count row per level, the empty level included.
        QCOMPARE(gridRows(counts), (QList<QStringList>{{QString(), QStringLiteral("1")},
                                                       {QStringLiteral("一等奖"), QStringLiteral("2")},
                                                       {QStringLiteral("二等奖"), QStringLiteral("1")}}));
        // The button bar, from the left.
        form.show();
        const QList<std::pair<QString, QString>> buttons{
            {QStringLiteral("printButton"), QStringLiteral("打印名单&P")},
            {QStringLiteral("exportButton"), QStringLiteral("导出名单&E")},
            {QStringLiteral("showListButton"), QStringLiteral("中奖名单&M")},
            {QStringLiteral("showCountsButton"), QStringLiteral("中奖统计&T")}};
        // Each button must lie to the right of the one before it, which gives the left-to-right
        // order listed.
        int left = -1;
        for (const auto& [name, text] : buttons) {
            const auto* button = form.findChild<QPushButton*>(name);
            QCOMPARE(button->text(), text);
            QVERIFY(button->x() > left);
            left = button->x();
        }
        // The keyboard starts on the first button and goes on through the bar, then the list.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const QString& name :
             {QStringLiteral("printButton"), QStringLiteral("exportButton"), QStringLiteral("showListButton"),
              QStringLiteral("showCountsButton"), QStringLiteral("winnersGrid")}) {
            // Each Tab press must move focus to the next name; a wrong tab order fails at the
            // first widget out of place.
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(Messages::recorded().isEmpty());
    }

    void switchesViewsAndTheNavigatorKeepsMovingTheList() {
        testing::TempEvent event;
        addTexts(event, {{QStringLiteral("a"), QStringLiteral("1")},
                         {QStringLiteral("b"), QStringLiteral("1")},
                         {QStringLiteral("c"), QStringLiteral("2")}});
        TextWinnersWindow form(event.values, event.data);
        form.show();
        auto* list = form.findChild<QTableView*>(QStringLiteral("winnersGrid"));
        auto* counts = form.findChild<QTableView*>(QStringLiteral("countsGrid"));
        // Showing the counts hides the list but keeps its current row.
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("showCountsButton")), Qt::LeftButton);
        QCOMPARE(form.shownGrid(), counts);
        QVERIFY(!list->isVisible());
        QVERIFY(Shell::opened().isEmpty());  // the counts button never exports

        QCOMPARE(list->currentIndex().row(), 0);
        // The navigator still moves the list while the counts are shown: two Next clicks take it
        // from row 0 to row 2, while the counts grid keeps row 0.
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("Next")), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("Next")), Qt::LeftButton);
        QCOMPARE(list->currentIndex().row(), 2);
        QCOMPARE(counts->currentIndex().row(), 0);

        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("showListButton")), Qt::LeftButton);
        QCOMPARE(form.shownGrid(), list);
        // Going back to the list shows the row the navigator reached.
        QCOMPARE(list->currentIndex().row(), 2);
    }

    // The list, the counts and the export follow the prize order (not the levels' text, where 特等奖 would come
    // last), then the rows' order; the absent are marked "弃奖" in the export too.
    void listsFollowThePrizeOrderAndMarkTheAbsent() {
        testing::TempEvent event;
        // The prize table gives the order 特等奖, 一等奖, 三等奖, which the list follows instead of text
        // order.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('特等奖',1),('一等奖',0),('三等奖',0)"));
        addTexts(event, {{QStringLiteral("A3"), QVariant()},
                         {QStringLiteral("A1"), QVariant()},
                         {QStringLiteral("A2"), QVariant()},
                         {QStringLiteral("A4"), QVariant()}});
        // Levels are set by updates run in another order than the inserts; A1 still lists before
        // A2, the order in which they were inserted.
        for (const auto& [text, level] : {std::pair{"A4", "三等奖"}, std::pair{"A2", "一等奖"},
                                          std::pair{"A1", "一等奖"}, std::pair{"A3", "特等奖"}}) {
            event.exec(QStringLiteral("update wz set prize=? where wz=?"),
                       {QString::fromUtf8(level), QString::fromUtf8(text)});
        }
        // An absence recorded for A2 adds a third column, 弃奖 followed by the stored time, in both
        // the list and the export grid.
        event.exec(QStringLiteral(
            "insert into text_absence(wz_id,level,at) select id,prize,'2026-12-17 21:00:00' from wz where wz='A2'"));
        TextWinnersWindow form(event.values, event.data);
        QCOMPARE(gridRows(form.winnersGrid()),
                 (QList<QStringList>{
                     {QStringLiteral("A3"), QStringLiteral("特等奖"), QString()},
                     {QStringLiteral("A1"), QStringLiteral("一等奖"), QString()},
                     {QStringLiteral("A2"), QStringLiteral("一等奖"), QStringLiteral("弃奖 2026-12-17 21:00:00")},
                     {QStringLiteral("A4"), QStringLiteral("三等奖"), QString()}}));
        // The counts follow the same prize order.
        QCOMPARE(gridRows(form.countsGrid()).at(0).at(0), QStringLiteral("特等奖"));
        const auto* exportGrid = form.findChild<QTableView*>(QStringLiteral("exportGrid"));
        QCOMPARE(gridRows(exportGrid).at(2), (QStringList{QStringLiteral("一等奖"), QStringLiteral("A2"),
                                                          QStringLiteral("弃奖 2026-12-17 21:00:00")}));
    }

    void exportWritesTheListAndOpensIt() {
        testing::TempEvent event;
        addTexts(event, {{QStringLiteral("张三"), QStringLiteral("一等奖")},
                         {QStringLiteral("=1+1;\"x\""), QStringLiteral("二等奖")}});
        QTemporaryDir dir;
        TextWinnersWindow form(event.values, event.data);
        form.show();
        QWidget* exportGrid = form.findChild<QTableView*>(QStringLiteral("exportGrid"));
        // The dialog answers with a name without an extension, so the window must add .xls.
        FileDialogs::setNextFileName(dir.filePath(QStringLiteral("名单")));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);

        const QString written = dir.filePath(QStringLiteral("名单.xls"));
        QCOMPARE(Shell::opened(), QStringList{written});
        // Title 中奖名单, headers 奖级 and 中奖人, then one numbered record per winner; the formula-like
        // text keeps its quotes and gets its semicolon doubled.
        QCOMPARE(QString::fromUtf8(readAll(written)), QStringLiteral("ID;PWXL;N;E\r\n"
                                                                     "B;Y4;X3;D0 0 3 2\r\n"
                                                                     "F;W1 1 4\r\n"
                                                                     "F;W2 2 8\r\n"
                                                                     "F;W3 3 10\r\n"
                                                                     "C;Y1;X1;K\"中奖名单\"\r\n"
                                                                     "C;Y2;X2;K\"奖级\"\r\n"
                                                                     "C;Y2;X3;K\"中奖人\"\r\n"
                                                                     "C;Y3;X1;K1\r\n"
                                                                     "C;Y3;X2;K\"一等奖\"\r\n"
                                                                     "C;Y3;X3;K\"张三\"\r\n"
                                                                     "C;Y4;X1;K2\r\n"
                                                                     "C;Y4;X2;K\"二等奖\"\r\n"
                                                                     "C;Y4;X3;K\"=1+1;;\"x\"\"\r\n"
                                                                     "E\r\n"));
        // Exporting does not put the export grid on screen.
        QVERIFY(!exportGrid->isVisible());
        QVERIFY(Messages::recorded().isEmpty());
    }

    void cancelledExportWritesNothing() {
        testing::TempEvent event;
        addTexts(event, {{QStringLiteral("a"), QStringLiteral("1")}});
        TextWinnersWindow form(event.values, event.data);
        form.show();
        form.showCounts();
        // The dialog answers with no name, as when it is cancelled: nothing is written or opened,
        // the counts stay shown and no message appears.
        FileDialogs::setNextFileName(QString());
        form.exportList();
        QVERIFY(Shell::opened().isEmpty());
        QCOMPARE(form.shownGrid(), form.findChild<QTableView*>(QStringLiteral("countsGrid")));
        QVERIFY(Messages::recorded().isEmpty());
    }

    void emptyListExportsTitlesAndPrints() {
        testing::TempEvent event;
        QTemporaryDir dir;
        TextWinnersWindow form(event.values, event.data);
        form.show();
        FileDialogs::setNextFileName(dir.filePath(QStringLiteral("empty.xls")));
        form.exportList();
        QCOMPARE(Shell::opened(), QStringList{dir.filePath(QStringLiteral("empty.xls"))});
        const QByteArray file = readAll(dir.filePath(QStringLiteral("empty.xls")));
        // With no winners the file ends right after the last header cell.
        QVERIFY(
            file.endsWith(QByteArray(QByteArray("C;Y2;X3;K\"") + QStringLiteral("中奖人").toUtf8() + "\"\r\nE\r\n")));

        bool seen = false;
        QStringList columnTitles;
        int rows = -1;
        // whenModal runs the lambda on the print window once it goes modal and sets seen, so the
        // grid it printed can be checked afterwards.
        const auto watch = whenModal<GridPrintWindow>(
            [&](GridPrintWindow* print) {
                const auto* grid = print->grid();
                columnTitles = titles(grid);
                rows = grid->model()->rowCount();
            },
            &seen);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY(seen);
        // The print grid titles the level column 奖项级别, not the list's 奖级.
        QCOMPARE(columnTitles, (QStringList{QStringLiteral("中奖人"), QStringLiteral("奖项级别")}));
        QCOMPARE(rows, 0);
    }

    // The window takes the look of the skin file; without one, the look the program already has.
    void takesTheSkinFileOrTheProgramsLook() {
        testing::TempEvent event;
        // A skin folder whose ini names a style sheet lying beside it.
        QVERIFY(QDir(event.path()).mkpath(QStringLiteral("skins/Orange")));
        QFile ini(event.file(QStringLiteral("skins/Orange/skin.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Skin]\nStyleSheet=skin.qss\n");
        ini.close();
        QFile sheet(event.file(QStringLiteral("skins/Orange/skin.qss")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("QPushButton { color: #123456; }");
        sheet.close();
        event.values.skinFile = ini.fileName();
        {
            // Scoped so this window is gone before the program's look is changed.
            const TextWinnersWindow skinned(event.values, event.data);
            QVERIFY(skinned.styleSheet().contains(QStringLiteral("#123456")));
        }
        const QString programLook = QStringLiteral("QPushButton { color: #654321; }");
        // The program's look is cleared right after the window is built. The comparison below
        // therefore shows that the window kept the sheet it took at construction, and later tests
        // see no look.
        platform::setSkinStyleSheet(programLook);
        // This ini does not exist, so the window falls back to the program's look.
        event.values.skinFile = event.file(QStringLiteral("skins/none/skin.ini"));
        const TextWinnersWindow plain(event.values, event.data);
        platform::setSkinStyleSheet(QString());
        QCOMPARE(plain.styleSheet(), programLook);
    }

    void tenThousandWinnersExportCompletely() {
        testing::TempEvent event;
        {
            // One transaction wraps all ten thousand inserts and is committed before the window
            // reads them.
            store::Transaction transaction(event.data.connection);
            for (int i = 0; i < 10000; ++i) {
                // Texts are 1380000 followed by a four-digit zero-padded number, from 13800000000
                // to 13800009999.
                event.exec(QStringLiteral("insert into wz(wz,prize) values(?,?)"),
                           {QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("奖")});
            }
            transaction.commit();
        }
        QTemporaryDir dir;
        TextWinnersWindow form(event.values, event.data);
        QCOMPARE(form.findChild<QTableView*>(QStringLiteral("winnersGrid"))->model()->rowCount(), 10000);
        FileDialogs::setNextFileName(dir.filePath(QStringLiteral("big")));
        form.exportList();
        const QByteArray file = readAll(dir.filePath(QStringLiteral("big.xls")));
        // Each cell record follows a line end, since the ID record always comes before them.
        QCOMPARE(file.count("\r\nC;Y"), 3 + 3 * 10000);  // title, two column titles, three cells a row
        // The last winner sits on row 10002, after the title and header rows, with record number
        // 10000.
        QVERIFY(file.contains("C;Y10002;X1;K10000\r\nC;Y10002;X2;K\""));
    }
};

QTEST_MAIN(TextWinnersWindowTest)
#include "text_winners_window_test.moc"
