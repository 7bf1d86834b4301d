#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "modal_watch.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/photo_winners_window.h"
#include "support/model_text.h"
#include "support/temp_event.h"
#include "widgets/picture_box.h"

using namespace reports;
using platform::Messages;
using testing::whenModal;

namespace {

struct Winner {
    QString name;
    QVariant level;  // null: has not won
    QString file;    // "" : no picture file on disk
    QColor colour;
};

// Photo candidates; each with a colour gets a one-colour JPEG of its own.
void addPhotos(testing::TempEvent& event, const QList<Winner>& photos) {
    for (const Winner& w : photos) {
        const QString path = event.file(w.file.isEmpty() ? w.name + QStringLiteral("-missing.jpg") : w.file);
        if (w.colour.isValid()) {
            QImage image(30, 40, QImage::Format_RGB32);
            image.fill(w.colour);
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

const QString kLongName(20, QChar(0x9F99));

}  // namespace

class PhotoWinnersWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void listsWinnersByLevelTextWithCounts() {
        testing::TempEvent event;
        addPhotos(event, {{QStringLiteral("张三"), QStringLiteral("二等奖"), QStringLiteral("a.jpg"), Qt::red},
                          {QStringLiteral("未中"), QVariant(), QStringLiteral("b.jpg"), Qt::red},
                          {kLongName, QStringLiteral("一等奖"), QStringLiteral("c.jpg"), Qt::red},
                          {QStringLiteral("O'Neil"), QString(), QStringLiteral("d.jpg"), Qt::red},
                          {QStringLiteral("=1+1;\"x\""), QStringLiteral("一等奖"), QStringLiteral("e.jpg"), Qt::red}});
        PhotoWinnersWindow form(event.values, event.data);
        QCOMPARE(form.windowTitle(), QStringLiteral("获奖名单"));
        QCOMPARE(form.size(), QSize(688, 453));
        const auto* winners = form.findChild<QTableView*>(QStringLiteral("winnersGrid"));
        QCOMPARE(titles(winners), (QStringList{QStringLiteral("姓名"), QStringLiteral("奖级"), QStringLiteral("photo"),
                                               QStringLiteral("filename")}));
        const QList<QStringList> rows = gridRows(winners);
        QCOMPARE(rows.size(), 4);  // the one who has not won is left out; the empty level counts as won
        QStringList names;
        QStringList levels;
        for (const QStringList& row : rows) {
            names.append(row.at(0));
            levels.append(row.at(1));
            QCOMPARE(row.at(2), QString());
        }
        QCOMPARE(levels, (QStringList{QString(), QStringLiteral("一等奖"), QStringLiteral("一等奖"),
                                      QStringLiteral("二等奖")}));
        QCOMPARE(names.first(), QStringLiteral("O'Neil"));
        QVERIFY(names.contains(kLongName));
        QVERIFY(names.contains(QStringLiteral("=1+1;\"x\"")));
        QCOMPARE(rows.first().at(3), event.file(QStringLiteral("d.jpg")));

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
        QCOMPARE(gridRows(winners).size(), 4);
        QVERIFY(Messages::recorded().isEmpty());
    }

    void pictureFollowsTheCurrentWinner() {
        testing::TempEvent event;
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
        QVERIFY(qRed(picture->picture().pixel(5, 5)) > 200);

        auto* next = form.findChild<QToolButton*>(QStringLiteral("Next"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("green.jpg"));
        QTest::mouseClick(next, Qt::LeftButton);  // 丙's file is missing: 乙's picture stays
        QCOMPARE(shownFile(form), QStringLiteral("green.jpg"));
        auto* grid = form.findChild<QTableView*>(QStringLiteral("winnersGrid"));
        QCOMPARE(grid->currentIndex().row(), 2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(shownFile(form), QStringLiteral("blue.jpg"));
        QVERIFY(!next->isEnabled());
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("First")), Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("red.jpg"));
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("Last")), Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("blue.jpg"));
        QFile::remove(event.file(QStringLiteral("red.jpg")));
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("First")), Qt::LeftButton);
        QCOMPARE(shownFile(form), QStringLiteral("blue.jpg"));  // deleted since: the last picture stays
    }

    void withoutWinnersEverythingIsEmptyAndPrintStillRuns() {
        testing::TempEvent event;
        addPhotos(event, {{QStringLiteral("未中"), QVariant(), QStringLiteral("a.jpg"), Qt::red}});
        PhotoWinnersWindow form(event.values, event.data);
        form.show();
        QCOMPARE(form.findChild<QTableView*>(QStringLiteral("winnersGrid"))->model()->rowCount(), 0);
        QCOMPARE(form.findChild<QTableView*>(QStringLiteral("countsGrid"))->model()->rowCount(), 0);
        QVERIFY(form.photoBox()->picture().isNull());
        for (const char* name : {"First", "Prior", "Next", "Last"}) {
            QVERIFY(!form.findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled());
        }
        bool seen = false;
        int rows = -1;
        const auto watch = whenModal<GridPrintWindow>(
            [&](GridPrintWindow* print) { rows = print->grid()->model()->rowCount(); }, &seen);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(rows, 0);
    }

    void printShowsLevelThenNameInTheGridPrintWindow() {
        testing::TempEvent event;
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
        QCOMPARE(rows, (QList<QStringList>{{QStringLiteral("一等奖"), QStringLiteral("张三")},
                                           {QStringLiteral("二等奖"), QStringLiteral("李四")}}));
    }

    void exportWithoutTheTemplateEngineSaysTheTemplateIsMissing() {
        testing::TempEvent event;
        PhotoWinnersWindow form(event.values, event.data);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        QCOMPARE(Messages::recordedTexts(), QStringList{QStringLiteral("没有发现导出模板md.xls，请确认系统的完整性")});
        QVERIFY(platform::Shell::opened().isEmpty());
    }
};

QTEST_MAIN(PhotoWinnersWindowTest)
#include "photo_winners_window_test.moc"
