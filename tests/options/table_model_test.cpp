/*
 * Tests TableModel, a Qt item model over one fixed grid table with the states Inactive, Browse,
 * Edit and Insert, along with DbNavigator and DbGrid, which drive it. The usual flow is open, then
 * insert, append, edit or setData, then post or cancel. Moving to another row posts the pending
 * one, and deleteCurrent asks through Messages first. LevelsFixture binds the model to the
 * prize-level table and keeps a QAbstractItemModelTester watching every change signal. The tests
 * read the jxmc table directly to see what was really written, because the model's own display
 * also shows edits that are still pending.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/table_model.h"
#include "platform/messages.h"
#include "support/temp_event.h"

using namespace options;
using platform::Answer;
using platform::Messages;
using State = TableModel::State;
namespace st = store::statements;

namespace {

// Each GridColumn gives a field name, a header title, a number and optionally a kind. amount is an
// Integer column, so typed text is converted and trimmed: " 3 " is stored as 3, and "abc" is
// refused before reaching the database.
QList<GridColumn> levelColumns() {
    return {
        {QStringLiteral("name"), QStringLiteral("名称"), 65},
        {QStringLiteral("amount"), QStringLiteral("最大抽奖数量(如果为0表示不限制)"), 41, GridColumn::Kind::Integer}};
}

// A model with the consistency checker attached for its whole life.
struct LevelsFixture {
    // Members are built in declaration order, so model exists before tester attaches to it. QtTest
    // reporting turns any inconsistency the tester finds into a test failure.
    explicit LevelsFixture(testing::TempEvent& event)
        : model(event.data.connection, st::GridTable::PrizeLevels, levelColumns()),
          tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest) {}
    TableModel model;
    QAbstractItemModelTester tester;

    // Imitates typing into a cell. setData with EditRole returns false when the model refuses the
    // text.
    bool type(int row, int column, const QString& text) {
        return model.setData(model.index(row, column), text, Qt::EditRole);
    }
    QString shown(int row, int column) const { return model.index(row, column).data().toString(); }
};

// Ordered by rowid, so rows appear in insertion order and a newly posted row is always last.
QList<QVariantList> levels(testing::TempEvent& event) {
    return event.rows(QStringLiteral("select name, amount from jxmc order by rowid"));
}

}  // namespace

class TableModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void opensWithTitlesAndRows() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', null)"));
        LevelsFixture f(event);
        // Before open() the model is Inactive and reports no rows. open() reads the table and
        // makes row 0 current, and close() empties the model again.
        QVERIFY(!f.model.isOpen());
        QCOMPARE(f.model.rowCount(), 0);
        QVERIFY(f.model.open());
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.columnCount(), 2);
        QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("最大抽奖数量(如果为0表示不限制)"));
        QCOMPARE(f.model.currentRow(), 0);
        QCOMPARE(f.shown(0, 0), QStringLiteral("一等奖"));
        QCOMPARE(f.shown(1, 1), QString());  // null shows empty
        // The vertical header marks the current row with ▶.
        QCOMPARE(f.model.headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));
        f.model.close();
        QCOMPARE(f.model.rowCount(), 0);
        QCOMPARE(f.model.state(), State::Inactive);
    }

    void insertPostAndCancel() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        LevelsFixture f(event);
        f.model.open();
        QSignalSpy posted(&f.model, &TableModel::posted);

        // insert() places the new row before the current one, so with row 0 current the new row
        // becomes row 0 and the count goes from 1 to 2.
        QVERIFY(f.model.insert());
        QCOMPARE(f.model.state(), State::Insert);
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.currentRow(), 0);  // before the current row
        QVERIFY(f.type(0, 0, QStringLiteral("特等奖")));
        QVERIFY(f.type(0, 1, QStringLiteral(" 3 ")));
        QCOMPARE(levels(event).size(), 1);  // nothing written before the post
        QVERIFY(f.model.post());
        QCOMPARE(f.model.state(), State::Browse);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(levels(event).last(), (QVariantList{QStringLiteral("特等奖"), qlonglong{3}}));

        // append() adds at the end, making row 2 current. cancel() drops the row and returns to
        // row 0, the row that was current before the append.
        QVERIFY(f.model.append());
        QCOMPARE(f.model.currentRow(), 2);
        QVERIFY(f.type(2, 0, QStringLiteral("不要")));
        f.model.cancel();
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.currentRow(), 0);  // back where it was
        QCOMPARE(levels(event).size(), 2);
    }

    void editPostCancelAndMoveSaves() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', 2)"));
        LevelsFixture f(event);
        f.model.open();

        // Typing into a Browse row switches it to Edit. cancel() then restores both the shown
        // value and the state without touching the database.
        QVERIFY(f.type(0, 1, QStringLiteral("5")));  // typing starts an edit
        QCOMPARE(f.model.state(), State::Edit);
        QCOMPARE(f.shown(0, 1), QStringLiteral("5"));
        f.model.cancel();
        QCOMPARE(f.shown(0, 1), QStringLiteral("1"));
        QCOMPARE(levels(event).first().at(1), QVariant(qlonglong{1}));

        QVERIFY(f.type(0, 0, QStringLiteral("头奖")));
        // next() posts the pending edit before moving, so the new name is already stored when it
        // returns true.
        QVERIFY(f.model.next());  // moving on saves the row left behind
        QCOMPARE(f.model.state(), State::Browse);
        QCOMPARE(levels(event).first().at(0), QVariant(QStringLiteral("头奖")));

        // Empty text in the Integer column is stored as SQL null rather than 0.
        QVERIFY(f.type(1, 1, QString()));  // an emptied number is stored as null
        QVERIFY(f.model.post());
        QVERIFY(levels(event).last().at(1).isNull());

        // An untouched new row is dropped when the grid moves away from it.
        QVERIFY(f.model.append());
        // The appended row was never typed into, so leaving it drops it instead of posting an
        // empty record, and the count returns to 2.
        QVERIFY(f.model.first());
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.currentRow(), 0);
    }

    // A value the database refuses: its message is shown and the change stays pending.
    void refusedPostKeepsTheEdit() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', 2)"));
        LevelsFixture f(event);
        f.model.open();
        // Fifty-one copies of one character, a name the table's CHECK constraint refuses. The
        // database's own error text reaches the message.
        const QString tooLong(51, QChar(0x5956));
        QVERIFY(f.type(0, 0, tooLong));
        QVERIFY(!f.model.post());
        QCOMPARE(Messages::recorded().size(), 1);
        QVERIFY(Messages::recorded().first().text.contains(QStringLiteral("CHECK constraint failed")));
        QCOMPARE(f.model.state(), State::Edit);
        QCOMPARE(f.shown(0, 0), tooLong);
        // A row that cannot be saved also cannot be left, because next() first tries to post,
        // fails, and keeps row 0 current.
        QVERIFY(!f.model.next());  // cannot leave the row while it cannot be saved
        QCOMPARE(f.model.currentRow(), 0);
        QCOMPARE(levels(event).first().at(0), QVariant(QStringLiteral("一等奖")));

        QVERIFY(f.type(0, 0, QStringLiteral("一等奖（改）")));
        QVERIFY(f.model.post());
        QCOMPARE(levels(event).first().at(0), QVariant(QStringLiteral("一等奖（改）")));

        // A new row the database refuses stays as a new row.
        QVERIFY(f.model.insert());
        QVERIFY(f.type(0, 0, tooLong));
        QVERIFY(!f.model.post());
        QCOMPARE(f.model.state(), State::Insert);
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(levels(event).size(), 2);

        // A number that is not a number never reaches the database.
        f.model.cancel();
        // Clears the earlier CHECK message so that the single message counted next is the
        // conversion error.
        Messages::clearRecorded();
        // Text that does not convert to an integer is refused in setData itself. No edit starts,
        // so the state stays Browse.
        QVERIFY(!f.type(0, 1, QStringLiteral("abc")));
        QCOMPARE(Messages::recorded().size(), 1);
        QCOMPARE(f.model.state(), State::Browse);
    }

    void deleteAsksFirst() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', 2), ('三等奖', 3)"));
        LevelsFixture f(event);
        f.model.open();
        QSignalSpy about(&f.model, &TableModel::aboutToDelete);
        f.model.last();

        Messages::setNextAnswer(Answer::No);
        // Answer No keeps the row and returns false. The only message recorded is the delete
        // question.
        QVERIFY(!f.model.deleteCurrent());
        QCOMPARE(Messages::recordedTexts(), QStringList{TableModel::deleteQuestion()});
        QCOMPARE(levels(event).size(), 3);

        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(f.model.deleteCurrent());
        QCOMPARE(about.size(), 1);
        QCOMPARE(f.model.rowCount(), 2);
        // After the last of three rows is deleted, the current row moves to the new last row,
        // index 1.
        QCOMPARE(f.model.currentRow(), 1);
        QCOMPARE(levels(event).size(), 2);
        QCOMPARE(levels(event).last().at(0), QVariant(QStringLiteral("二等奖")));

        // Deleting a row that is still new only drops it.
        QVERIFY(f.model.insert());
        // A row that was never posted is only removed from the model. aboutToDelete stays at one
        // emission and the table keeps 2 rows.
        QVERIFY(f.model.deleteCurrent(false));
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(levels(event).size(), 2);
        QCOMPARE(about.size(), 1);
    }

    void refreshKeepsTheCurrentRow() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('a', 1), ('b', 2)"));
        LevelsFixture f(event);
        f.model.open();
        f.model.last();
        event.exec(QStringLiteral("insert into jxmc values('c', 3)"));
        event.exec(QStringLiteral("delete from jxmc where name='a'"));
        // Row 'a' is deleted and 'c' added behind the model's back. After refresh, 'b' moves from
        // index 1 to 0 and is still current, so refresh follows the current row's record, not its
        // index.
        QVERIFY(f.model.refresh());
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.currentValue(QStringLiteral("name")), QVariant(QStringLiteral("b")));
    }

    // Rows are read a page at a time as they are shown, in any order.
    void readsLargeTablesInPages() {
        testing::TempEvent event;
        for (int i = 0; i < 450; ++i) {
            event.exec(QStringLiteral("insert into jxmc values(?, ?)"), {QStringLiteral("L%1").arg(i), i});
        }
        LevelsFixture f(event);
        QVERIFY(f.model.open());
        QCOMPARE(f.model.rowCount(), 450);
        // Row 449 is read before row 0, so rows can be fetched in any order.
        QCOMPARE(f.shown(449, 0), QStringLiteral("L449"));
        QCOMPARE(f.shown(0, 1), QStringLiteral("0"));
        // Deleting L300 after open shows how positions map to records. Row 300 now shows empty,
        // and row 301 still shows L301 rather than shifting to L302, so each position stays tied
        // to the row it had when the table was read.
        event.exec(QStringLiteral("delete from jxmc where name='L300'"));
        QCOMPARE(f.shown(250, 0), QStringLiteral("L250"));
        QCOMPARE(f.shown(300, 0), QString());  // gone since the table was read
        QCOMPARE(f.shown(301, 0), QStringLiteral("L301"));
        // refresh() reads the table again, so the count drops to 449 and L301 moves up to position
        // 300.
        QVERIFY(f.model.refresh());
        QCOMPARE(f.model.rowCount(), 449);
        QCOMPARE(f.shown(300, 0), QStringLiteral("L301"));
    }

    // Fields the grid does not show are still read, and new rows get the table's defaults back.
    void hiddenFieldsAndDefaults() {
        testing::TempEvent event;
        TableModel model(event.data.connection, st::GridTable::PresetTexts,
                         {{QStringLiteral("wz"), QStringLiteral("中奖文字"), 66}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.open();
        // On an empty table, edit() has no row to edit, so it adds one in Insert state.
        QVERIFY(model.edit());  // on an empty table this adds a row
        QCOMPARE(model.state(), State::Insert);
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("A001")));
        QVERIFY(model.post());
        // done is not a grid column, yet after the post the model holds the table's default for
        // it. It also has a positive rowid read back from the database.
        QCOMPARE(model.currentValue(QStringLiteral("done")), QVariant(qlonglong{0}));
        QVERIFY(model.rowId(0) > 0);
    }

    void navigatorFollowsTheModel() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('a', 1), ('b', 2)"));
        LevelsFixture f(event);
        DbNavigator navigator;
        navigator.setModel(&f.model);
        auto enabled = [&](DbNavigator::Button b) { return navigator.button(b)->isEnabled(); };
        // Buttons follow the model's state and position. On a closed model Insert is disabled. In
        // Browse on row 0, First is off, Next and Edit are on, and Post is off.
        QVERIFY(!enabled(DbNavigator::Insert));  // closed
        f.model.open();
        QVERIFY(!enabled(DbNavigator::First));
        QVERIFY(enabled(DbNavigator::Next));
        QVERIFY(enabled(DbNavigator::Edit));
        QVERIFY(!enabled(DbNavigator::Post));
        navigator.button(DbNavigator::Last)->click();
        QCOMPARE(f.model.currentRow(), 1);
        QVERIFY(enabled(DbNavigator::Prior));
        QVERIFY(!enabled(DbNavigator::Next));
        // In Insert state, Post and Cancel turn on and Edit turns off.
        navigator.button(DbNavigator::Insert)->click();
        QVERIFY(enabled(DbNavigator::Post));
        QVERIFY(enabled(DbNavigator::Cancel));
        QVERIFY(!enabled(DbNavigator::Edit));
        navigator.button(DbNavigator::Cancel)->click();
        QCOMPARE(f.model.state(), State::Browse);

        // kAllButtons minus Insert hides only Insert. show() is needed first because an unshown
        // widget never reports isVisible.
        navigator.setVisibleButtons(DbNavigator::kAllButtons & ~DbNavigator::Buttons(DbNavigator::Insert));
        navigator.show();
        QVERIFY(!navigator.button(DbNavigator::Insert)->isVisible());
        QVERIFY(navigator.button(DbNavigator::Refresh)->isVisible());
    }

    // What is still in the grid's editor is saved by the navigator's save button.
    void gridHandsItsEditorToTheSave() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('a', 1), ('b', 2)"));
        LevelsFixture f(event);
        f.model.open();
        DbGrid grid;
        grid.setTableModel(&f.model);
        DbNavigator navigator;
        navigator.setModel(&f.model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(f.model.index(1, 0));
        QCOMPARE(f.model.currentRow(), 1);
        // The typed "x" sits in the open cell editor and has not reached the model yet. Post is
        // disabled in Browse, so edit() puts the model in Edit first. The stored "x" then shows
        // that posting commits the grid's open editor.
        grid.edit(f.model.index(1, 0));
        QTest::keyClicks(grid.focusWidget(), QStringLiteral("x"));
        f.model.edit();
        navigator.button(DbNavigator::Post)->click();
        QCOMPARE(levels(event).last().at(0), QVariant(QStringLiteral("x")));

        // Moving the model also moves the grid's current index.
        f.model.first();
        QCOMPARE(grid.currentIndex().row(), 0);
    }

    // The keys of a data grid: Down on the last row adds one, leaving it untouched drops it again,
    // Insert adds one before the current row, Escape cancels, Ctrl+Delete deletes after asking.
    void gridKeys() {
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into jxmc values('a', 1), ('b', 2)"));
        LevelsFixture f(event);
        f.model.open();
        DbGrid grid;
        grid.setTableModel(&f.model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(f.model.currentRow(), 1);
        // Down on the last row appends a new row in Insert state. Up away from it, untouched,
        // drops it again.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(f.model.state(), State::Insert);
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(f.model.currentRow(), 2);
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.model.state(), State::Browse);
        QCOMPARE(f.model.currentRow(), 1);
        // The grid's current index catches up with the model asynchronously, hence QTRY_COMPARE.
        QTRY_COMPARE(grid.currentIndex().row(), 1);

        // Insert adds a row before the current row 1, so the new row takes index 1. Escape cancels
        // it.
        QTest::keyClick(&grid, Qt::Key_Insert);
        QCOMPARE(f.model.state(), State::Insert);
        QCOMPARE(f.model.currentRow(), 1);
        QTest::keyClick(&grid, Qt::Key_Escape);
        QCOMPARE(f.model.rowCount(), 2);

        Messages::setNextAnswer(Answer::Yes);
        // Ctrl+Delete asks first. With Yes queued, it deletes row 1, leaving one row with the grid
        // on row 0.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(Messages::recordedTexts(), QStringList{TableModel::deleteQuestion()});
        QCOMPARE(levels(event).size(), 1);
        QCOMPARE(grid.currentIndex().row(), 0);
    }

    // Grids name fields only from their table's fixed list.
    void gridStatementsRefuseOtherNames() {
        // Any field name outside the table's fixed list throws std::invalid_argument, including a
        // name with extra SQL after it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 st::gridUpdate(st::GridTable::PrizeLevels, {QStringLiteral("name; drop table wz")},
                                                {QStringLiteral("x")}, 1));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 st::gridInsert(st::GridTable::Texts, {QStringLiteral("prize")}, {}));
        // A single quote in a value is doubled in the generated statement, and the row is chosen
        // by its rowid.
        QCOMPARE(
            st::gridUpdate(st::GridTable::Texts, {QStringLiteral("wz")}, {QStringLiteral("O'Neil")}, 7).displayText(),
            QStringLiteral("update wz set wz='O''Neil' where rowid=7"));
        testing::TempEvent event;
        // The model's constructor applies the same check to its columns, so a field that Texts
        // does not list throws.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 TableModel(event.data.connection, st::GridTable::Texts,
                                            {{QStringLiteral("xm"), QStringLiteral("姓名"), 50}}));
    }
};

QTEST_MAIN(TableModelTest)
#include "table_model_test.moc"
