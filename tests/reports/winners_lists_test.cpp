/*
 * Tests that the text and photo winners windows, their print window and the photo export list
 * winners by the stops that recorded them, and show a department column only when a listed winner
 * has a non-blank one. Each test builds a temporary event database, fills it by SQL or through a
 * real draw session, then opens a window and reads its grids' models as rows of strings. printOf
 * catches the modal print window that print() opens and copies its grid while it is open. Two
 * tests also check that emptying or resetting the winners leaves the order tables empty.
 */
#include <QTableView>
#include <QTest>

#include "modal_watch.h"
#include "platform/messages.h"
#include "reports/grid_print_window.h"
#include "reports/photo_winners_window.h"
#include "reports/text_winners_window.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "support/draw_stop.h"
#include "support/fake_draw_screen.h"
#include "support/model_text.h"
#include "support/temp_event.h"

using namespace reports;
using testing::whenModal;
namespace st = store::statements;

namespace {

// QStringList::value gives an empty string for a row shorter than index, so a missing column shows
// up as blanks in the comparison instead of an out-of-range access.
QStringList column(const QList<QStringList>& rows, int index) {
    QStringList values;
    for (const QStringList& row : rows) {
        values.append(row.value(index));
    }
    return values;
}

QList<QStringList> gridRows(const QTableView* grid) {
    return testing::modelRows(grid->model());
}

QStringList titles(const QTableView* grid) {
    return testing::modelTitles(grid->model());
}

// The rows and titles of the list the window's print command shows.
struct Printed {
    QStringList titles;
    QList<QStringList> rows;
};

// The callback reads the print grid while the modal window is up, so titles and rows are copied
// before it closes. If it never opens, only a warning is printed and an empty Printed comes back,
// so the caller's comparison is what fails.
Printed printOf(WinnersWindow& form) {
    Printed printed;
    bool seen = false;
    const auto watch = whenModal<GridPrintWindow>(
        [&](GridPrintWindow* print) {
            printed.titles = titles(print->grid());
            printed.rows = gridRows(print->grid());
        },
        &seen);
    form.print();
    if (!seen) {
        qWarning("the print window did not open");
    }
    return printed;
}

// The photo export's rows: level, name (with its marks), file.
QList<QStringList> photoExportRows(testing::TempEvent& event) {
    store::Query query(&event.data.connection);
    QList<QStringList> rows;
    // When the statement does not open, the list comes back empty and the caller's comparison
    // fails.
    if (store::openSql(st::photoWinnersExport(), query)) {
        for (const QVariantList& row : query.rows()) {
            rows.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString()});
        }
    }
    return rows;
}

// A text event driven through the real draw: twelve tickets, a preset, and a winner from before stops were
// numbered (the upgrade gives such rows no number).
struct TextEvening {
    // OLD gets a text_order row with a null seq, as an upgraded event has. The tickets are
    // zero-padded (i=1 gives T01, i=12 gives T12), so their names sort in the order of their rows.
    // VIP in zb1 is the preset winner for 一等奖.
    TextEvening() {
        event.values.drawMode = store::DrawMode::Texts;
        event.exec(QStringLiteral("insert into wz(wz,prize) values('OLD','一等奖')"));
        event.exec(QStringLiteral("insert into text_order(wz_id,seq) select id,null from wz where wz='OLD'"));
        for (int i = 1; i <= 12; ++i) {
            event.exec(QStringLiteral("insert into wz(wz) values(?)"),
                       {QStringLiteral("T%1").arg(i, 2, 10, QChar(u'0'))});
        }
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0),('二等奖',0)"));
        event.exec(QStringLiteral("insert into zb1(wz,prize) values('VIP','一等奖')"));
    }

    QStringList draw(const QString& level, int perDraw) { return testing::drawOnce(session, level, perDraw); }

    testing::TempEvent event;
    testing::FakeDrawScreen screen;
    // Declared after event and screen because members are built in declaration order and the
    // session takes event's connection and values and the screen.
    draw::DrawSession session{event.data.connection, screen, event.values};
};

void addPhotos(testing::TempEvent& event, const QStringList& names) {
    for (const QString& name : names) {
        // Each photo's file is its name plus .jpg, e.g. 甲 gives 甲.jpg.
        event.exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"),
                   {name, QString(name + QStringLiteral(".jpg"))});
    }
}

// What a stop writes for the winners: their level, then the stop's number.
void photoStop(testing::TempEvent& event, const QString& level, const QStringList& names) {
    // Ids are looked up in the order the names are given. A failed QVERIFY returns only from this
    // helper, but the test is still marked failed.
    QList<qint64> ids;
    for (const QString& name : names) {
        ids.append(event.scalar(QStringLiteral("select id from photo where xm=?"), {name}));
    }
    store::Query query(&event.data.connection);
    QVERIFY(store::execSql(st::recordPhotoWinners(level, ids), query));
    QVERIFY(store::execSql(st::recordPhotoDrawOrder(level), query));
}

}  // namespace

class WinnersListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    // Stops in an order unlike the rows' (a preset's new row comes first, a winner from before the numbering
    // last): the list, the export grid and the print follow the stops within each level.
    void textListsFollowTheStops() {
        TextEvening e;
        // The preset comes out of the first 一等奖 draw ahead of any ticket.
        const QStringList first = e.draw(QStringLiteral("一等奖"), 1);
        QCOMPARE(first, QStringList{QStringLiteral("VIP")});
        // One stop's winners share its number and keep the rows' order (the tickets' names sort as their rows).
        QStringList second = e.draw(QStringLiteral("二等奖"), 2);
        QStringList third = e.draw(QStringLiteral("一等奖"), 2);
        const QStringList fourth = e.draw(QStringLiteral("一等奖"), 1);
        // Sorting puts each stop's winners in their rows' order, which is the order the lists use
        // within one stop.
        second.sort();
        third.sort();
        // Three draws of 2, 2 and 1 must give five winners in all.
        QCOMPARE(second.size() + third.size() + fourth.size(), 5);
        // Within 一等奖 the stops come in drawn order and OLD, with no number, comes last; the 二等奖
        // stop follows.
        const QStringList expected = first + third + fourth + QStringList{QStringLiteral("OLD")} + second;

        TextWinnersWindow form(e.event.values, e.event.data);
        QCOMPARE(column(gridRows(form.winnersGrid()), 0), expected);
        // The export grid holds the names in column 1.
        QCOMPARE(column(gridRows(form.findChild<QTableView*>(QStringLiteral("exportGrid"))), 1), expected);
        QCOMPARE(column(printOf(form).rows, 0), expected);

        // Emptying the list takes the numbers with the rows.
        e.event.exec(QStringLiteral("delete from wz"));
        // No text_order rows remain once every wz row is deleted.
        QCOMPARE(e.event.scalar(QStringLiteral("select count(*) from text_order")), 0);
    }

    void photoListsFollowTheStops() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',0)"));
        addPhotos(event, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                          QStringLiteral("戊")});
        photoStop(event, QStringLiteral("一等奖"), {QStringLiteral("丁")});
        // 戊 is passed before 乙, but 乙's row comes first, so the expected list has 乙 before 戊
        // within this stop.
        photoStop(event, QStringLiteral("一等奖"), {QStringLiteral("戊"), QStringLiteral("乙")});
        photoStop(event, QStringLiteral("一等奖"), {QStringLiteral("甲")});
        const QStringList expected{QStringLiteral("丁"), QStringLiteral("乙"), QStringLiteral("戊"),
                                   QStringLiteral("甲")};
        {
            // The window lives only inside this block, so it is destroyed before the export is
            // read.
            PhotoWinnersWindow form(event.values, event.data);
            QCOMPARE(column(gridRows(form.winnersGrid()), 0), expected);
            // The print holds the names in column 1, after the level.
            QCOMPARE(column(printOf(form).rows, 1), expected);
        }
        QCOMPARE(column(photoExportRows(event), 1), expected);

        // A reset frees the winners and forgets their stops.
        store::Query query(&event.data.connection);
        QVERIFY(store::execSql(st::resetPhotoWinners(), query));
        // After the reset photo_order is empty.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from photo_order")), 0);
    }

    // An event from before the numbering: its winners get no number when it is opened, and list after the
    // stops drawn since.
    void winnersFromBeforeTheNumberingListLast() {
        testing::TempEvent event;
        addPhotos(event, {QStringLiteral("旧"), QStringLiteral("新")});
        // The triggers go before the tables they belong to, leaving the event without numbering.
        for (const char* name : {"photo_order_ends", "text_order_ends"}) {
            event.exec(QStringLiteral("drop trigger %1").arg(QLatin1String(name)));
        }
        for (const char* name : {"photo_order", "text_order"}) {
            event.exec(QStringLiteral("drop table %1").arg(QLatin1String(name)));
        }
        event.exec(QStringLiteral("update photo set class='一等奖' where xm='旧'"));
        // The connection is closed so the event is opened again for the following read.
        event.data.connection.close();
        // On reopening, photo_order holds a single row for 旧, and its seq is null.
        QCOMPARE(event.rows(QStringLiteral("select seq from photo_order")), (QList<QVariantList>{{QVariant()}}));
        photoStop(event, QStringLiteral("一等奖"), {QStringLiteral("新")});
        // 新, drawn in a numbered stop, lists before 旧.
        QCOMPARE(column(photoExportRows(event), 1), (QStringList{QStringLiteral("新"), QStringLiteral("旧")}));
    }

    // The department shows as a column of its own in the lists, the print and the export only once a listed
    // winner has one (blank is none); the photo template's name cell takes it on a second line.
    void departmentColumnOnlyWhenAWinnerHasOne_data() {
        QTest::addColumn<QString>("department");
        QTest::newRow("none") << QString();
        QTest::newRow("blank") << QStringLiteral("  ");
        QTest::newRow("given") << QStringLiteral("市场部");
    }

    void departmentColumnOnlyWhenAWinnerHasOne() {
        QFETCH(QString, department);
        // A blank department counts as none: "  " trims to empty, so shown is false both for it
        // and for the null row.
        const bool shown = !department.trimmed().isEmpty();
        testing::TempEvent event;
        addPhotos(event, {QStringLiteral("张三"), QStringLiteral("李四")});
        event.exec(QStringLiteral("update photo set class='一等奖'"));
        event.exec(QStringLiteral("insert into wz(wz,prize) values('张三','一等奖'),('李四','一等奖')"));
        // In the none case no person rows are written at all; blank still writes its whitespace
        // value.
        if (!department.isNull()) {
            event.exec(QStringLiteral("insert into photo_person(photo_id,department) select id,? from photo"
                                      " where xm='张三'"),
                       {department});
            event.exec(QStringLiteral("insert into text_person(wz_id,department) select id,? from wz where wz='张三'"),
                       {department});
        }
        const QString dept = QStringLiteral("部门");
        {
            PhotoWinnersWindow form(event.values, event.data);
            const QStringList listed =
                shown ? QStringList{QStringLiteral("姓名"), dept, QStringLiteral("奖级"), QStringLiteral("照片文件")}
                      : QStringList{QStringLiteral("姓名"), QStringLiteral("奖级"), QStringLiteral("照片文件")};
            QCOMPARE(titles(form.winnersGrid()), listed);
            const Printed printed = printOf(form);
            // In the print the level comes first, then the name, then the department.
            QCOMPARE(printed.titles, shown ? (QStringList{QStringLiteral("奖项级别"), QStringLiteral("姓名"), dept})
                                           : (QStringList{QStringLiteral("奖项级别"), QStringLiteral("姓名")}));
            if (shown) {
                QCOMPARE(printed.rows.at(0).at(2), department);
                // Only 张三 has a department, so 李四's cell is empty.
                QCOMPARE(printed.rows.at(1).at(2), QString());
            }
        }
        // With a department, the export's name cell is the name, a newline and the department,
        // e.g. 张三 then 市场部.
        QCOMPARE(photoExportRows(event).at(0).at(1),
                 shown ? QStringLiteral("张三\n") + department : QStringLiteral("张三"));

        TextWinnersWindow form(event.values, event.data);
        QCOMPARE(titles(form.winnersGrid()), shown
                                                 ? (QStringList{QStringLiteral("中奖人"), dept, QStringLiteral("奖级")})
                                                 : (QStringList{QStringLiteral("中奖人"), QStringLiteral("奖级")}));
        const auto* exportGrid = form.findChild<QTableView*>(QStringLiteral("exportGrid"));
        // The export grid puts the level first, unlike the winners grid.
        QCOMPARE(titles(exportGrid), shown ? (QStringList{QStringLiteral("奖级"), QStringLiteral("中奖人"), dept})
                                           : (QStringList{QStringLiteral("奖级"), QStringLiteral("中奖人")}));
        const Printed printed = printOf(form);
        QCOMPARE(printed.titles, shown ? (QStringList{QStringLiteral("中奖人"), dept, QStringLiteral("奖项级别")})
                                       : (QStringList{QStringLiteral("中奖人"), QStringLiteral("奖项级别")}));
        if (shown) {
            QCOMPARE(gridRows(exportGrid).at(0).at(2), department);
        }
    }
};

QTEST_MAIN(WinnersListsTest)
#include "winners_lists_test.moc"
