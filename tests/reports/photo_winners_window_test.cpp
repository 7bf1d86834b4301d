/*
 * Tests the photo winners window against a temporary event. The tests cover its winners and counts
 * grids, the picture that follows the current row, printing through GridPrintWindow, and export
 * into a workbook built from the md.xlsx or md.xls template in the event folder. Helpers insert
 * photo rows with generated JPEGs, read grids back as text, convert the template with LibreOffice,
 * and match the pictures in the exported sheet to their winners by bytes. Modal windows are
 * inspected with whenModal, whose returned timer must outlive the blocking call, and progress
 * dialogs with ProgressWatch, which polls the top-level widgets.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "modal_watch.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/photo_winners_window.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "support/model_text.h"
#include "support/temp_event.h"
#include "widgets/picture_box.h"
#include "workbook/legacy_template.h"
#include "workbook/workbook_fixtures.h"

using namespace reports;
using platform::Messages;
using testing::whenModal;

namespace {

// One photo row to insert. The level goes into class as given, so a null QVariant stores null
// while an empty QString stores an empty level that still counts as won. An invalid colour means
// no image is written, even when a file name is set.
struct Winner {
    QString name;
    QVariant level;  // null: has not won
    QString file;    // "" : no picture file on disk
    QColor colour;
};

// Photo candidates; each with a colour gets a one-colour JPEG of its own.
void addPhotos(testing::TempEvent& event, const QList<Winner>& photos) {
    for (const Winner& w : photos) {
        // An empty file name still yields a path, name-missing.jpg in the event folder. No image
        // is written there, so the row points at a file that does not exist.
        const QString path = event.file(w.file.isEmpty() ? w.name + QStringLiteral("-missing.jpg") : w.file);
        if (w.colour.isValid()) {
            QImage image(30, 40, QImage::Format_RGB32);
            image.fill(w.colour);
            // Saved at full quality. A failed save marks the test failed and leaves this helper
            // before the remaining rows are added.
            QVERIFY(image.save(path, "JPG", 100));
        }
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values(?,?,?)"), {w.name, w.level, path});
    }
}

QList<QStringList> gridRows(const QTableView* grid) {
    return testing::modelRows(grid->model());
}

QStringList titles(const QTableView* grid) {
    return testing::modelTitles(grid->model());
}

QString shownFile(const PhotoWinnersWindow& form) {
    return QFileInfo(form.photoBox()->fileName()).fileName();
}

// A twenty-character name of one repeated character, used to check that long names reach the grid
// whole.
const QString kLongName(20, QChar(0x9F99));

// md.xlsx as the asset tool writes it beside the program.
QString generatedTemplate() {
    return qEnvironmentVariable("LUMORA_BIN") + QStringLiteral("/md.xlsx");
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a template that is absent compares
    // equal before and after an export.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same template saved by LibreOffice in the legacy binary format.
workbook::LegacyConversion toLegacy(const QString& xlsxPath, const QString& folder) {
    // A throwaway profile folder, removed when the function returns, keeps the conversion apart
    // from any existing office profile.
    QTemporaryDir profile;
    QProcess office;
    office.start(workbook::officeProgram(),
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
                  QStringLiteral("--outdir"), folder, xlsxPath});
    workbook::LegacyConversion result;
    result.outputPath = QDir(folder).filePath(QStringLiteral("md.xls"));
    // Waits up to 120000 ms. Success needs both a finished process and md.xls in the folder,
    // because the converter names its output after the input file.
    result.ok = office.waitForFinished(120000) && QFile::exists(result.outputPath);
    result.error = QString::fromLocal8Bit(office.readAllStandardError());
    return result;
}

// Seven winners with photos over three levels, one without a photo, and one who has not won.
QList<Winner> shippedTemplateWinners() {
    QList<Winner> photos;
    const QStringList levels{QStringLiteral("二等奖"), QStringLiteral("一等奖"), QStringLiteral("三等奖")};
    // Level i % 3 gives 二等奖 to 员工0, 3 and 6, 一等奖 to 员工1 and 4, and 三等奖 to 员工2 and 5. The hue steps
    // by 50, so each picture has a different colour.
    for (int i = 0; i < 7; ++i) {
        photos.append({QStringLiteral("员工%1").arg(i), levels.at(i % 3), QStringLiteral("p%1.jpg").arg(i),
                       QColor::fromHsv(i * 50, 200, 220)});
    }
    // 无照片 brings 一等奖 to three winners and has no image. 未中奖 has a picture but no level, so the
    // export must leave that person out.
    photos.append({QStringLiteral("无照片"), QStringLiteral("一等奖"), QString(), QColor()});
    photos.append({QStringLiteral("未中奖"), QVariant(), QStringLiteral("x.jpg"), Qt::gray});
    return photos;
}

// Notes the first progress dialog that shows: its object name, title and maximum.
class ProgressWatch {
public:
    ProgressWatch() {
        // Scans the top-level widgets and records only the first visible progress dialog, so a
        // later one cannot overwrite what was seen.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            for (auto* dialog : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(dialog);
                if (progress && progress->isVisible() && seen.isEmpty()) {
                    seen << progress->objectName() << progress->windowTitle() << QString::number(progress->maximum());
                }
            }
        });
        // An interval of 0 fires on each pass of the event loop, including the loop the export
        // runs while the click blocks.
        timer_.start(0);
    }
    void stop() { timer_.stop(); }
    QStringList seen;

private:
    QTimer timer_;
};

// Rows 3..10 hold the winners ordered by level (none is in jxmc here, so by name); each photo lies over its own
// winner's C cell.
void checkWinnersWithTheirPhotos(const testing::TempEvent& event, const QList<Winner>& photos,
                                 const workbook::Workbook& book, const workbook::Worksheet& sheet,
                                 const QStringList& dump) {
    // Expected bytes per name, taken from each file on disk. Names without a file name are
    // skipped.
    QHash<QString, QByteArray> photoOf;
    for (const Winner& w : photos) {
        if (!w.file.isEmpty()) {
            photoOf.insert(w.name, fileBytes(event.file(w.file)));
        }
    }
    // Keyed by one-based row: the drawing anchors count rows from zero, while readText and the
    // dump count from one.
    QHash<int, QByteArray> pictureInRow;
    QStringList expectedAnchors;
    for (const auto& picture : sheet.drawing()->pictures()) {
        pictureInRow.insert(picture.from.row + 1, book.package().bytes(picture.mediaPart));
        expectedAnchors.append(QStringLiteral("picture C%1").arg(picture.from.row + 1));
    }
    // Seven pictures for eight winners, because 无照片 has no image.
    QCOMPARE(pictureInRow.size(), 7);
    // Each covers its cell and nothing beyond; no markup is left, not even under a picture.
    QCOMPARE(dump.filter(QStringLiteral("picture")), expectedAnchors);
    QCOMPARE(dump.filter(QStringLiteral("[")), QStringList());
    QStringList levelColumn;
    QStringList names;
    // Rows 3 to 10 hold the eight winners. Columns 1 to 3 are the level, the name and the cell
    // under the picture.
    for (int row = 3; row <= 10; ++row) {
        QString level;
        QString name;
        QString pictureCell;
        sheet.readText(row, 1, &level);
        sheet.readText(row, 2, &name);
        sheet.readText(row, 3, &pictureCell);
        levelColumn.append(level);
        names.append(name);
        if (name == QStringLiteral("无照片")) {
            QVERIFY(!pictureInRow.contains(row));
            QCOMPARE(pictureCell, QString());
        } else {
            // Comparing bytes shows that each embedded image is that winner's own file, stored
            // unchanged.
            QVERIFY2(pictureInRow.value(row) == photoOf.value(name), qPrintable(name));
        }
    }
    // With no jxmc rows, levels sort by their text. 一等奖, 三等奖 and 二等奖 follow in character order,
    // and each group is as large as shippedTemplateWinners made it.
    QCOMPARE(levelColumn, QStringList(3, QStringLiteral("一等奖")) + QStringList(2, QStringLiteral("三等奖")) +
                              QStringList(3, QStringLiteral("二等奖")));
    QVERIFY(!names.contains(QStringLiteral("未中奖")));
    // Eight distinct names means no winner was written twice or dropped.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 8);
}

}  // namespace

class PhotoWinnersWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears scripted answers, file names and recorded messages before each test.
    void init() { testing::resetDialogs(); }

    void listsWinnersByLevelTextWithCounts() {
        testing::TempEvent event;
        // The names include a quote, a formula-like text and the long name. 未中 has a null level
        // and O'Neil an empty one.
        addPhotos(event, {{QStringLiteral("张三"), QStringLiteral("二等奖"), QStringLiteral("a.jpg"), Qt::red},
                          {QStringLiteral("未中"), QVariant(), QStringLiteral("b.jpg"), Qt::red},
                          {kLongName, QStringLiteral("一等奖"), QStringLiteral("c.jpg"), Qt::red},
                          {QStringLiteral("O'Neil"), QString(), QStringLiteral("d.jpg"), Qt::red},
                          {QStringLiteral("=1+1;\"x\""), QStringLiteral("一等奖"), QStringLiteral("e.jpg"), Qt::red}});
        PhotoWinnersWindow form(event.values, event.data);
        QCOMPARE(form.windowTitle(), QStringLiteral("获奖名单"));
        QCOMPARE(form.size(), QSize(688, 453));
        const auto* winners = form.findChild<QTableView*>(QStringLiteral("winnersGrid"));
        // Readable columns: no raw ids, no empty "photo" column, the file's name without its folder.
        QCOMPARE(titles(winners),
                 (QStringList{QStringLiteral("姓名"), QStringLiteral("奖级"), QStringLiteral("照片文件")}));
        const QList<QStringList> rows = gridRows(winners);
        // Five rows go in and one is left out, so the grid shows four.
        QCOMPARE(rows.size(), 4);  // the one who has not won is left out; the empty level counts as won
        QStringList names;
        QStringList levels;
        for (const QStringList& row : rows) {
            names.append(row.at(0));
            levels.append(row.at(1));
        }
        // The empty level sorts before the named ones, which puts O'Neil first.
        QCOMPARE(levels, (QStringList{QString(), QStringLiteral("一等奖"), QStringLiteral("一等奖"),
                                      QStringLiteral("二等奖")}));
        QCOMPARE(names.first(), QStringLiteral("O'Neil"));
        QVERIFY(names.contains(kLongName));
        QVERIFY(names.contains(QStringLiteral("=1+1;\"x\"")));
        QCOMPARE(rows.first().at(2), QStringLiteral("d.jpg"));
        // The cell shows only the file's name, while its tooltip gives the full path with native
        // separators.
        QCOMPARE(winners->model()->index(0, 2).data(Qt::ToolTipRole).toString(),
                 QDir::toNativeSeparators(event.file(QStringLiteral("d.jpg"))));

        const auto* counts = form.findChild<QTableView*>(QStringLiteral("countsGrid"));
        QCOMPARE(titles(counts), (QStringList{QStringLiteral("奖级"), QStringLiteral("中奖人数")}));
        QCOMPARE(gridRows(counts), (QList<QStringList>{{QString(), QStringLiteral("1")},
                                                       {QStringLiteral("一等奖"), QStringLiteral("2")},
                                                       {QStringLiteral("二等奖"), QStringLiteral("1")}}));
        QCOMPARE(counts->toolTip(), QStringLiteral("中奖统计"));
        QCOMPARE(counts->height(), 150);
        QCOMPARE(counts->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(winners->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("exportButton"))->text(), QStringLiteral("导出为电子表"));
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("printButton"))->text(), QStringLiteral("打印"));

        // A snapshot: a draw recorded after opening does not show until the window opens again.
        event.exec(QStringLiteral("update photo set class='三等奖' where xm='未中'"));
        // The update makes 未中 a winner in the database, yet the grid keeps its four rows.
        QCOMPARE(gridRows(winners).size(), 4);
        QVERIFY(Messages::recorded().isEmpty());
    }

    // Every list follows the prize order (the stored order of the levels, or the order set in the level
    // editor), then the rows' order; an absent winner is marked "弃奖" in the list, the print and the
    // export, after the others of the level. The printed list says what it is and where it stands.
    void listsFollowThePrizeOrderThenTheDraw() {
        testing::TempEvent event;
        // The stored order is 特等奖, 一等奖, 二等奖. 二等奖 has zero places but still orders its winner.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('特等奖',1),('一等奖',3),('二等奖',0)"));
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                    QStringLiteral("丁"), QStringLiteral("戊")}) {
            event.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"), {name, event.file(name)});
        }
        // The updates run in an order unlike the rows' insertion, so the list can show it follows
        // prize order rather than the order of these updates.
        const std::pair<const char*, const char*> draws[] = {
            {"戊", "二等奖"}, {"丁", "一等奖"}, {"乙", "特等奖"}, {"甲", "一等奖"}, {"丙", "一等奖"}};
        for (const auto& [name, level] : draws) {
            event.exec(QStringLiteral("update photo set class=? where xm=?"),
                       {QString::fromUtf8(level), QString::fromUtf8(name)});
        }
        // Marks 丁 absent directly in photo_absence with a fixed time, so the remark text can be
        // compared exactly.
        event.exec(
            QStringLiteral("insert into photo_absence(photo_id,level,at) select id,class,'2026-12-17 20:15:00'"
                           " from photo where xm='丁'"));
        const auto names = [](const QList<QStringList>& rows, int column) {
            QStringList out;
            for (const QStringList& row : rows) {
                out.append(row.at(column));
            }
            return out;
        };
        {
            PhotoWinnersWindow form(event.values, event.data);
            const QList<QStringList> rows = gridRows(form.winnersGrid());
            // Within 一等奖, 甲 and 丙 keep their row order. 丁 is absent, so it comes after them even
            // though it was updated first.
            QCOMPARE(names(rows, 0), (QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙"),
                                                  QStringLiteral("丁"), QStringLiteral("戊")}));
            QCOMPARE(rows.at(3).at(2), QStringLiteral("弃奖 2026-12-17 20:15:00"));
            QCOMPARE(names(gridRows(form.countsGrid()), 0),
                     (QStringList{QStringLiteral("特等奖"), QStringLiteral("一等奖"), QStringLiteral("二等奖")}));
            QList<QStringList> printed;
            QStringList heading;
            bool seen = false;
            // The watch lives to the end of the block, past the blocking print call, and copies
            // the grid and heading out before the window is rejected.
            const auto watch = whenModal<GridPrintWindow>(
                [&](GridPrintWindow* print) {
                    printed = gridRows(print->grid());
                    heading = print->headingLines();
                },
                &seen);
            form.print();
            QVERIFY(seen);
            // Each printed row has the level, the name and the remark, which is empty for someone
            // present.
            QCOMPARE(printed.at(0), (QStringList{QStringLiteral("特等奖"), QStringLiteral("乙"), QString()}));
            QCOMPARE(printed.at(3), (QStringList{QStringLiteral("一等奖"), QStringLiteral("丁"),
                                                 QStringLiteral("弃奖 2026-12-17 20:15:00")}));
            QCOMPARE(heading.size(), 4);
            QCOMPARE(heading.at(0), QDir(event.values.appPath).dirName() + QStringLiteral(" · 中奖名单"));
            QCOMPARE(heading.at(1), QStringLiteral("奖项：特等奖、一等奖、二等奖"));
            QVERIFY(
                heading.at(2).startsWith(QStringLiteral("打印时间：") + QDate::currentDate().toString(Qt::ISODate)));
            // The journal's own verdict (these winners were written without it), and how many entries it holds.
            QVERIFY(heading.at(3).startsWith(QStringLiteral("抽奖记录：")));
            // The winners were written straight into the tables, so the journal holds no entries.
            QVERIFY(heading.at(3).endsWith(QStringLiteral("共 0 条")));
        }
        store::Query query(&event.data.connection);
        // The export query, run on its own, gives the same names in the same order, with the
        // absent one suffixed （弃奖）.
        QVERIFY(store::openSql(store::statements::photoWinnersExport(), query));
        QStringList exported;
        for (const QVariantList& row : query.rows()) {
            exported.append(row.at(1).toString());
        }
        QCOMPARE(exported, (QStringList{QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙"),
                                        QStringLiteral("丁（弃奖）"), QStringLiteral("戊")}));

        // The level editor's order comes first; a level drawn again later keeps its place in that order.
        event.exec(QStringLiteral("insert into level_rank(name,rank) values('二等奖',0),('特等奖',1),('一等奖',2)"));
        PhotoWinnersWindow reordered(event.values, event.data);
        QCOMPARE(names(gridRows(reordered.winnersGrid()), 0),
                 (QStringList{QStringLiteral("戊"), QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙"),
                              QStringLiteral("丁")}));
    }

    void pictureFollowsTheCurrentWinner() {
        testing::TempEvent event;
        // All four share the level 1, so they list in insertion order. 丙 has no image file.
        addPhotos(event, {{QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("red.jpg"), Qt::red},
                          {QStringLiteral("乙"), QStringLiteral("1"), QStringLiteral("green.jpg"), Qt::green},
                          {QStringLiteral("丙"), QStringLiteral("1"), QString(), QColor()},
                          {QStringLiteral("丁"), QStringLiteral("1"), QStringLiteral("blue.jpg"), Qt::blue}});
        PhotoWinnersWindow form(event.values, event.data);
        form.show();
        QCOMPARE(shownFile(form), QStringLiteral("red.jpg"));  // the first winner's picture at once
        // The keyboard starts on the export button and goes on to print, then the winners.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const QString& name :
             {QStringLiteral("exportButton"), QStringLiteral("printButton"), QStringLiteral("winnersGrid")}) {
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const widgets::PictureBox* picture = form.photoBox();
        // The box holds the decoded red image, not only its file name.
        QVERIFY(qRed(picture->picture().pixel(5, 5)) > 200);

        auto* next = form.findChild<QToolButton*>(QStringLiteral("Next"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("green.jpg"));
        QTest::mouseClick(next, Qt::LeftButton);  // 丙's file is missing: 乙's picture stays
        QCOMPARE(shownFile(form), QStringLiteral("green.jpg"));
        auto* grid = form.findChild<QTableView*>(QStringLiteral("winnersGrid"));
        // The current row did move to 丙, even though the picture did not change.
        QCOMPARE(grid->currentIndex().row(), 2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(shownFile(form), QStringLiteral("blue.jpg"));
        // Next is disabled at the last row.
        QVERIFY(!next->isEnabled());
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("First")), Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("red.jpg"));
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("Last")), Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("blue.jpg"));
        // The file is deleted after it was first shown. Going back to 甲 cannot load it again, so
        // the blue picture stays.
        QFile::remove(event.file(QStringLiteral("red.jpg")));
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("First")), Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("blue.jpg"));  // deleted since: the last picture stays
    }

    void withoutWinnersEverythingIsEmptyAndPrintStillRuns() {
        testing::TempEvent event;
        addPhotos(event, {{QStringLiteral("未中"), QVariant(), QStringLiteral("a.jpg"), Qt::red}});
        PhotoWinnersWindow form(event.values, event.data);
        form.show();
        // With only a non-winner, both grids are empty, no picture loads, and all four navigation
        // buttons are disabled.
        QCOMPARE(form.findChild<QTableView*>(QStringLiteral("winnersGrid"))->model()->rowCount(), 0);
        QCOMPARE(form.findChild<QTableView*>(QStringLiteral("countsGrid"))->model()->rowCount(), 0);
        QVERIFY(form.photoBox()->picture().isNull());
        for (const char* name : {"First", "Prior", "Next", "Last"}) {
            QVERIFY(!form.findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled());
        }
        bool seen = false;
        int rows = -1;
        // Printing still opens its window, with a model of zero rows.
        const auto watch = whenModal<GridPrintWindow>(
            [&](GridPrintWindow* print) { rows = print->grid()->model()->rowCount(); }, &seen);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(rows, 0);
    }

    void printShowsLevelThenNameInTheGridPrintWindow() {
        testing::TempEvent event;
        // No colour, so no images are written. Printing does not need them.
        addPhotos(event, {{QStringLiteral("李四"), QStringLiteral("二等奖"), QStringLiteral("a.jpg"), QColor()},
                          {QStringLiteral("张三"), QStringLiteral("一等奖"), QStringLiteral("b.jpg"), QColor()}});
        PhotoWinnersWindow form(event.values, event.data);
        form.show();
        bool seen = false;
        QString caption;
        QList<QStringList> rows;
        QStringList columnTitles;
        const auto watch = whenModal<GridPrintWindow>(
            [&](GridPrintWindow* print) {
                caption = print->windowTitle();
                const auto* grid = print->grid();
                rows = gridRows(grid);
                columnTitles = titles(grid);
            },
            &seen);
        form.print();
        QVERIFY(seen);
        QCOMPARE(caption, QStringLiteral("中奖名单"));
        QCOMPARE(columnTitles, (QStringList{QStringLiteral("奖项级别"), QStringLiteral("姓名")}));
        // Without jxmc rows the levels order by text, so 一等奖 prints before 二等奖 even though it was
        // inserted second.
        QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("一等奖"), QStringLiteral("张三")},
                                           {QStringLiteral("二等奖"), QStringLiteral("李四")}}));
    }

    // Each way the export stops before the engine runs, with what the operator reads.
    void exportStopsWithAClearMessage_data() {
        QTest::addColumn<QString>("templateFile");  // what lies beside the program
        QTest::addColumn<bool>("withoutOffice");
        QTest::addColumn<QString>("chosen");  // the name picked in the event folder; "" cancels
        QTest::addColumn<QString>("expected");
        // With no template, the message comes before any save dialog is shown.
        QTest::newRow("no template") << QString() << false << QString()
                                     << QStringLiteral("没有发现导出模板md.xlsx，请确认系统的完整性");
        QTest::newRow("save location cancelled")
            << QStringLiteral("md.xlsx") << false << QString() << QStringLiteral("无法选择保存位置");
        // Choosing the template's own path is refused, and the template's bytes must stay as they
        // were.
        QTest::newRow("saved over the template")
            << QStringLiteral("md.xlsx") << false << QStringLiteral("md.xlsx")
            << QStringLiteral("不能把中奖名单保存为导出模板 md.xlsx 本身，请另选文件名。");
        // PATH points at an empty folder, so no office program is found to convert md.xls.
        QTest::newRow("legacy template, no LibreOffice")
            << QStringLiteral("md.xls") << true << QString()
            << QStringLiteral(
                   "模板 md.xls 是旧的 Excel 97-2003 格式，需要安装 LibreOffice（软件包 libreoffice-calc）"
                   "才能转换；也可以用 Excel 另存为 .xlsx 后再导出。");
    }

    void exportStopsWithAClearMessage() {
        QFETCH(QString, templateFile);
        QFETCH(bool, withoutOffice);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        testing::TempEvent event;
        addPhotos(event, {{QStringLiteral("张三"), QStringLiteral("一等奖"), QStringLiteral("a.jpg"), Qt::red}});
        // Copies the generated template under this row's file name. In the no-template case the
        // folder stays without one.
        if (!templateFile.isEmpty()) {
            QVERIFY(QFile::copy(generatedTemplate(), event.file(templateFile)));
        }
        QTemporaryDir emptyPath;
        // PATH is saved here and restored right after the click, before any check can end the test
        // early, so later tests keep the real search path.
        const QByteArray path = qgetenv("PATH");
        if (withoutOffice) {
            qputenv("PATH", QFile::encodeName(emptyPath.path()));
        }
        // Read before the export, so the test can prove the template file is never written.
        const QByteArray templateBytes = fileBytes(event.file(templateFile));
        // Without a queued name the save dialog comes back empty, which is how a cancel is
        // scripted.
        if (!chosen.isEmpty()) {
            platform::FileDialogs::setNextFileName(event.file(chosen));
        }
        PhotoWinnersWindow form(event.values, event.data);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        qputenv("PATH", path);
        QCOMPARE(fileBytes(event.file(templateFile)), templateBytes);
        // One message and nothing more: a stop before the save dialog does not ask for a place.
        QCOMPARE(Messages::recordedTexts(), QStringList{expected});
        QVERIFY(platform::Shell::opened().isEmpty());
    }

    // A stop inside the engine reaches the operator as the engine's text, once, and nothing is opened.
    void exportShowsTheEnginesStop() {
        testing::TempEvent event;
        addPhotos(event, {{QStringLiteral("张三"), QStringLiteral("一等奖"), QStringLiteral("a.jpg"), Qt::red}});
        // A template with only a title cell and no field definitions, so the engine itself stops.
        testing::TemplateLayout withoutBand;
        withoutBand.cells = {{QStringLiteral("A1"), QStringLiteral("获奖名单")}};
        testing::writeTemplate(event.file(QStringLiteral("md.xlsx")), withoutBand);
        platform::FileDialogs::setNextFileName(event.file(QStringLiteral("out.xlsx")));
        PhotoWinnersWindow form(event.values, event.data);
        // Called directly instead of through the button. The engine's text must appear once, and
        // nothing is opened.
        form.exportWorkbook();
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！")});
        QVERIFY(platform::Shell::opened().isEmpty());
    }

    // The shipped template end to end: a level per column cell, the photo in its own row, five winners a page.
    void exportFillsTheShippedTemplate() {
        testing::TempEvent event;
        QVERIFY(QFile::copy(generatedTemplate(), event.file(QStringLiteral("md.xlsx"))));
        const QList<Winner> photos = shippedTemplateWinners();
        addPhotos(event, photos);
        const QByteArray templateBytes = fileBytes(event.file(QStringLiteral("md.xlsx")));

        // A stale file of that name is replaced.
        QTemporaryDir desktop;
        // A file under the output name that is not a workbook. The export must replace it and then
        // open it.
        const QString output = desktop.filePath(QStringLiteral("年会 中奖名单.xlsx"));
        QFile stale(output);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("not a workbook");
        stale.close();

        // Created before the window, so its polling already runs when the export shows its
        // progress dialog.
        ProgressWatch progress;
        PhotoWinnersWindow form(event.values, event.data);
        form.show();
        platform::FileDialogs::setNextFileName(output);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        // Stopped once the blocking click returns, so no later dialog is noted.
        progress.stop();

        QCOMPARE(Messages::recordedTexts(), QStringList());
        QCOMPARE(platform::Shell::opened(), QStringList{output});
        // The template beside the event is read, never written.
        QCOMPARE(fileBytes(event.file(QStringLiteral("md.xlsx"))), templateBytes);
        // Shown with the rows to fill (eight winners) plus the three closing steps.
        QCOMPARE(progress.seen, (QStringList{QStringLiteral("reportProgressDialog"),
                                             QStringLiteral("Excel报表生成进度"), QStringLiteral("11")}));

        // Reopens the result to confirm it is a workbook holding the single Sheet1.
        workbook::Application app;
        workbook::Workbook* book = app.workbooks().open(output);
        QCOMPARE(book->worksheetCount(), 1);
        workbook::Worksheet* sheet = book->sheet(QStringLiteral("Sheet1"));
        QVERIFY(sheet);
        const QStringList dump = testing::dumpSheet(output, QStringLiteral("Sheet1"));
        // Headers sit in row 2, and the footer in row 11 right after the winners in rows 3 to 10.
        // The single page break line names row 8.
        for (const QString& line : {QStringLiteral("A1=获奖名单"), QStringLiteral("A2=奖项"), QStringLiteral("B2=姓名"),
                                    QStringLiteral("C2=照片"), QStringLiteral("D2=领奖签字"),
                                    QStringLiteral("A11=本名单由 Lumora 抽奖软件导出"), QStringLiteral("break 8")}) {
            QVERIFY2(dump.contains(line), qPrintable(line + QStringLiteral(" not in ") + dump.join(u' ')));
        }
        QCOMPARE(dump.filter(QStringLiteral("break")).size(), 1);  // eight winners: one full page and the rest
        QCOMPARE(dump.filter(QStringLiteral("细节")), QStringList());
        checkWinnersWithTheirPhotos(event, photos, *book, *sheet, dump);
    }

    // A legacy md.xls is converted through LibreOffice and then exported like md.xlsx.
    void exportConvertsALegacyTemplate() {
        // Skips rather than fails where no office program is found.
        if (workbook::officeProgram().isEmpty()) {
            QSKIP("LibreOffice is not installed");
        }
        testing::TempEvent event;
        QTemporaryDir work;
        // Converts the generated md.xlsx into md.xls in a work folder, then copies it into the
        // event folder as the only template there.
        const workbook::LegacyConversion legacy = toLegacy(generatedTemplate(), work.path());
        QVERIFY2(legacy.ok, qPrintable(legacy.error));
        QVERIFY(QFile::copy(legacy.outputPath, event.file(QStringLiteral("md.xls"))));
        addPhotos(event, {{QStringLiteral("张三"), QStringLiteral("一等奖"), QStringLiteral("a.jpg"), Qt::red},
                          {QStringLiteral("李四"), QStringLiteral("二等奖"), QStringLiteral("b.jpg"), Qt::blue}});
        PhotoWinnersWindow form(event.values, event.data);
        const QString output = work.filePath(QStringLiteral("中奖名单.xlsx"));
        platform::FileDialogs::setNextFileName(output);
        form.exportWorkbook();
        QCOMPARE(Messages::recordedTexts(), QStringList());
        QCOMPARE(platform::Shell::opened(), QStringList{output});
        const QStringList dump = testing::dumpSheet(output, QStringLiteral("Sheet1"));
        for (const QString& line : {QStringLiteral("A3=一等奖"), QStringLiteral("B3=张三"), QStringLiteral("A4=二等奖"),
                                    QStringLiteral("B4=李四")}) {
            QVERIFY2(dump.contains(line), qPrintable(line + QStringLiteral(" not in ") + dump.join(u' ')));
        }
        // Both winners had images, so two pictures are anchored.
        QCOMPARE(dump.filter(QStringLiteral("picture")).size(), 2);
        QVERIFY(!QFile::exists(event.file(QStringLiteral("md.xlsx"))));  // converted aside, the event untouched
    }
};

// Creates the application object that widget tests need and runs each private slot as a test
// function.
QTEST_MAIN(PhotoWinnersWindowTest)
#include "photo_winners_window_test.moc"
