/*
 * Tests the prize-level editor LevelsPage and its rules dialog on a temporary event whose jxmc and
 * related tables are filled by SQL. Every edit on the page is expected to be stored at once. Tests
 * therefore read results back through the draw side's PrizeLevels, a second LevelsPage or direct
 * queries, not through the page that made the edit. Messages and FileDialogs record the texts they
 * would show and hand back answers or file names that a test queues in advance.
 */
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "dialog_event.h"
#include "draw/prize_levels.h"
#include "options/level_rules_dialog.h"
#include "options/levels_page.h"
#include "options/options_dialog.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "store/level_rules.h"
#include "support/fake_draw_screen.h"

using namespace options;
using namespace testing;
using platform::Answer;
using platform::Messages;

namespace {

// Turns UTF-8 literals into a QStringList for comparing with level names.
QStringList names(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list.append(QString::fromUtf8(text));
    }
    return list;
}

// The order the draw sees: a PrizeLevels built on the event's connection and a FakeDrawScreen
// fills its level list from what is stored.
QStringList drawOrder(DialogEvent& event) {
    FakeDrawScreen screen;
    draw::PrizeLevels levels(event.data.connection, screen, event.values);
    return levels.fillPrizeLevels();
}

// Reads the name column, column 1, of every row; column 0 holds the rank label.
QStringList shownNames(const QTableWidget* table) {
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        names.append(table->item(row, 1)->text());
    }
    return names;
}

}  // namespace

// The level editor: an ordered list whose order the draw follows, every change stored at once.
class LevelsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs init before every test function, so each one starts after resetDialogs.
    void init() { testing::resetDialogs(); }

    // An older event without ranks shows its stored order; the first level is marked as the grand prize.
    void showsTheStoredOrderAndMarksTheGrandPrize() {
        DialogEvent event;
        // No level_rank rows exist, so the page shows jxmc rows in insertion order and 特等奖 comes
        // last. The second level has a null quota.
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', null), ('特等奖', 2)"));
        LevelsPage page(event.data.connection, event.path());
        QVERIFY(page.open());
        const QTableWidget* table = page.levelsTable();
        QCOMPARE(shownNames(table), names({"一等奖", "二等奖", "特等奖"}));
        // Only the first row's label carries the grand-prize mark; the others show just their
        // place.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("1 最高奖"));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("2"));
        // A quota of 1 is read through the line edit inside the column 2 spin box.
        QCOMPARE(table->cellWidget(0, 2)->findChild<QLineEdit*>()->text(), QStringLiteral("1"));
        // A null quota comes out as 0, which the spin box shows as the unlimited text.
        const auto* unlimited = qobject_cast<QSpinBox*>(table->cellWidget(1, 2));
        QCOMPARE(unlimited->value(), 0);
        QCOMPARE(unlimited->text(), QStringLiteral("不限"));
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from level_rank")), 0);  // reading writes nothing
    }

    // Add goes below the current level, moves reorder, and the draw's level box follows at once; jxmc keeps
    // its rows and columns, the order lives beside it.
    void addMoveAndRenameAreWhatTheDrawFollows() {
        DialogEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', 2)"));
        LevelsPage page(event.data.connection, event.path());
        QVERIFY(page.open());
        // Starting from 一等奖, 二等奖 with the first level current, add puts 新奖项 at 1 and makes it
        // current. Renamed 三等奖 and moved down one, the order becomes 一等奖, 二等奖, 三等奖.
        page.setCurrentLevel(0);
        const bool added = page.addLevel();
        QVERIFY2(added, qPrintable(Messages::recordedTexts().join(QLatin1Char('|'))));
        QCOMPARE(page.levelNames(), names({"一等奖", "新奖项", "二等奖"}));
        QCOMPARE(page.currentLevel(), 1);
        QVERIFY(page.renameLevel(1, QStringLiteral("三等奖")));
        QVERIFY(page.moveLevel(1));
        QCOMPARE(page.levelNames(), names({"一等奖", "二等奖", "三等奖"}));
        // With the last level current, add appends at 3. Three moves up lift 特等奖 to the top, and a
        // fourth move is refused.
        page.setCurrentLevel(2);
        QVERIFY(page.addLevel());  // below the last
        QVERIFY(page.renameLevel(3, QStringLiteral("特等奖")));
        QVERIFY(page.moveLevel(-1) && page.moveLevel(-1) && page.moveLevel(-1));
        QVERIFY(!page.moveLevel(-1));  // already the grand prize
        const QStringList expected = names({"特等奖", "一等奖", "二等奖", "三等奖"});
        QCOMPARE(page.levelNames(), expected);
        QCOMPARE(drawOrder(event), expected);
        QCOMPARE(page.levelsTable()->item(0, 0)->text(), QStringLiteral("1 最高奖"));

        // A rename keeps the place; a fresh page reads the same order back.
        QVERIFY(page.renameLevel(0, QStringLiteral("头奖")));
        LevelsPage again(event.data.connection, event.path());
        QVERIFY(again.open());
        QCOMPARE(again.levelNames(), names({"头奖", "一等奖", "二等奖", "三等奖"}));
        // jxmc keeps its rows in insertion order, with the new levels appended at amount 0. The
        // rename to 头奖 changes that row's name in place, and only the separate order follows the
        // moves.
        QCOMPARE(event.rows(QStringLiteral("select name, amount from jxmc order by rowid")),
                 (QList<QVariantList>{{QStringLiteral("一等奖"), qlonglong{1}},
                                      {QStringLiteral("二等奖"), qlonglong{2}},
                                      {QStringLiteral("三等奖"), qlonglong{0}},
                                      {QStringLiteral("头奖"), qlonglong{0}}}));
        // The adds, renames and moves above are journalled under kind levels, and at least 8 such
        // entries are required.
        QVERIFY(event.scalar(QStringLiteral("select count(*) from journal where kind='levels'")) >= 8);
    }

    void namesThatAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Empty and blank names share one message. A name already used by the other level gets its
        // own message, and so does a name of 51 characters, one past the 50 allowed.
        QTest::newRow("empty") << QString() << QStringLiteral("奖项名称不能为空。");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("奖项名称不能为空。");
        QTest::newRow("taken") << QStringLiteral("二等奖") << QStringLiteral("已有名为“二等奖”的奖项，请换一个名称。");
        QTest::newRow("too long") << QString(51, QChar(0x5956)) << QStringLiteral("奖项名称最多 50 个字。");
    }

    // A refused name is told in Chinese, the old name stays shown and stored.
    void namesThatAreRefused() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        DialogEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', 2)"));
        LevelsPage page(event.data.connection, event.path());
        QVERIFY(page.open());
        // Setting the item text is what the cell editor does on commit, and the page checks the
        // new name when that change arrives.
        page.levelsTable()->item(0, 1)->setText(name);  // as the cell editor hands it over
        // Exactly one message is recorded; the cell returns to the old name and the draw order
        // stays as it was.
        QCOMPARE(Messages::recordedTexts(), QStringList{message});
        QCOMPARE(page.levelsTable()->item(0, 1)->text(), QStringLiteral("一等奖"));
        QCOMPARE(drawOrder(event), names({"一等奖", "二等奖"}));
    }

    // The quota is a number box written when the number is finished; OK ends a name still being typed.
    void quotaAndANameStillBeingTyped() {
        DialogEvent event;
        // The delivered settings give the dialog the three catalog choices it needs.
        event.writeIni(kDelivered);
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1)"));
        const auto dialog = event.dialog();
        dialog->pages()->setCurrentWidget(dialog->levelsPage());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTableWidget* table = dialog->levelsPage()->levelsTable();
        auto* quota = qobject_cast<QSpinBox*>(table->cellWidget(0, 2));
        // Changing the spin box writes the amount straight away, before OK is pressed.
        quota->setValue(7);
        QCOMPARE(event.scalar(QStringLiteral("select amount from jxmc")), 7);

        // An editor is opened on the name cell and typed into without being committed. Clicking OK
        // must commit that text before the dialog closes, so the draw sees 特等奖 and no message is
        // shown.
        table->setCurrentCell(0, 1);
        table->editItem(table->item(0, 1));
        auto* editor = table->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("特等奖"));
        button(dialog.get(), "okButton")->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(drawOrder(event), names({"特等奖"}));
        QVERIFY(Messages::recorded().isEmpty());
    }

    // The picture is checked, copied into the event folder once, and found by the draw side; deleting a level
    // asks first.
    void pictureAndDelete() {
        DialogEvent event;
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 1), ('二等奖', 2)"));
        const QString source = event.file(QStringLiteral("outside/car.png"));
        touch(source);
        LevelsPage page(event.data.connection, event.path());
        QVERIFY(page.open());
        platform::FileDialogs::setNextFileName(source);
        // touch wrote only the bytes RIFF, which no image reader accepts, so the choice is refused
        // with a message naming the file in native separators.
        QVERIFY(!page.choosePicture());  // "RIFF" is no picture
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("不是可用的图片文件：") + QDir::toNativeSeparators(source)});

        // The same path then holds a 32x20 PNG.
        QImage car(32, 20, QImage::Format_RGB32);
        car.fill(Qt::red);
        QVERIFY(car.save(source));
        platform::FileDialogs::setNextFileName(source);
        const bool chosen = page.choosePicture();
        QVERIFY2(chosen, qPrintable(Messages::recordedTexts().join(QLatin1Char('|'))));
        FakeDrawScreen screen;
        draw::PrizeLevels levels(event.data.connection, screen, event.values);
        const QString stored = levels.picturePath(QStringLiteral("一等奖"));
        // The picture is copied under levels/ in the event folder, where the draw side's
        // picturePath finds it, and column 3 shows it as an icon.
        QVERIFY(stored.startsWith(event.path() + QStringLiteral("levels/")));
        QVERIFY(!QImage(stored).isNull());
        QVERIFY(!page.levelsTable()->item(0, 3)->icon().isNull());

        page.setCurrentLevel(0);
        Messages::clearRecorded();
        // Answering No keeps both levels; the question names the level and says that winners
        // already drawn are not affected.
        Messages::setNextAnswer(Answer::No);
        QVERIFY(!page.deleteLevel());
        QCOMPARE(Messages::recordedTexts(),
                 QStringList{QStringLiteral("删除奖项“一等奖”吗？已抽出的中奖名单不受影响。")});
        QCOMPARE(drawOrder(event).size(), 2);
        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(page.deleteLevel());
        // After Yes only 二等奖 remains, and the deleted level no longer has a picture path.
        QCOMPARE(drawOrder(event), names({"二等奖"}));
        QCOMPARE(levels.picturePath(QStringLiteral("一等奖")), QString());
        QVERIFY(QFileInfo::exists(stored));  // the copy stays for whatever else names it
    }

    // A level's rules: stored with their journal entry, shown with the pool they leave, a level that cannot be
    // filled flagged in red with what to do; renaming keeps them, deleting drops them.
    void rulesShowTheirPoolAndFlagALevelThatCannotBeFilled() {
        DialogEvent event;
        // 一等奖 has 3 places to fill. Of five photo rows, only photos 1 and 2 are in 财务部, so
        // limiting to that department leaves a pool of 2.
        event.exec(QStringLiteral("insert into jxmc values('一等奖', 3), ('二等奖', 0)"));
        for (int i = 1; i <= 5; ++i) {
            event.exec(QStringLiteral("insert into photo(id,xm,filename) values(?,?,?)"),
                       {i, QStringLiteral("人%1").arg(i), QStringLiteral("p%1.jpg").arg(i)});
        }
        event.exec(
            QStringLiteral("insert into photo_person(photo_id,employee_no,department) values"
                           "(1,'E1','财务部'),(2,'E2','财务部'),(3,'E3','研发部')"));
        LevelsPage page(event.data.connection, event.path());
        QVERIFY(page.open());
        QTableWidget* table = page.levelsTable();
        // Column 4 shows the rule summary and column 5 the pool size; with no rules, all 5 people
        // may win.
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("所有人"));
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("5"));
        QVERIFY(page.shortageText().isEmpty());

        const store::LevelRules finance{store::RuleMode::Only,
                                        {{store::RuleKind::Department, QStringLiteral("财务部")}}};
        QVERIFY(page.setRules(0, finance));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("仅限：财务部"));
        // The pool of 2 is shown with a note that it falls short of 3, and the shortage text and
        // its label report the same.
        QCOMPARE(table->item(0, 5)->text(), QStringLiteral("2（不够 3）"));
        QVERIFY(page.shortageText().contains(QStringLiteral("“一等奖”可抽 2 人，少于剩余名额 3 人")));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("levelsShortage"))->isVisibleTo(&page));
        // Storing the rules adds one journal entry whose detail names the department.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from journal where kind='levels' and detail like"
                                             " '%财务部%'")),
                 1);
        // Lowering the quota to 2 makes the pool large enough and clears the shortage.
        QVERIFY(page.setQuota(0, 2));  // two places, two who may win them
        QVERIFY(page.shortageText().isEmpty());

        QVERIFY(page.renameLevel(0, QStringLiteral("特等奖")));
        // The rules are read back under the new name, and deleting the level then leaves no
        // level_rule rows.
        QCOMPARE(store::readLevelRules(event.data.connection, QStringLiteral("特等奖")), finance);
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("仅限：财务部"));
        page.setCurrentLevel(0);
        Messages::setNextAnswer(Answer::Yes);
        QVERIFY(page.deleteLevel());
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from level_rule")), 0);
    }

    // The rules dialog: departments come from the pool, people from a search; "only" with nobody is refused.
    void rulesDialogBuildsTheRules() {
        DialogEvent event;
        for (int i = 1; i <= 3; ++i) {
            // Three wz rows are named 张1 to 张3. text_person gives 张1 an employee number and 财务部,
            // gives 张2 研发部 without a number, and gives 张3 no row.
            event.exec(QStringLiteral("insert into wz(id,wz) values(?,?)"), {i, QStringLiteral("张%1").arg(i)});
        }
        event.exec(
            QStringLiteral("insert into text_person(wz_id,employee_no,department) values"
                           "(1,'E1','财务部'),(2,null,'研发部')"));
        LevelRulesDialog dialog(event.data.connection, true, QStringLiteral("一等奖"), {});
        // Given empty rules, the dialog starts with rules equal to a default LevelRules.
        QCOMPARE(dialog.rules(), store::LevelRules());
        dialog.setMode(store::RuleMode::Only);
        QVERIFY(!dialog.findChild<QListWidget*>(QStringLiteral("ruleDepartments"))->isHidden());
        // Only with no entries is refused: accept leaves the dialog rejected and records one
        // message.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Messages::recordedTexts().size(), 1);

        dialog.setDepartmentChecked(QStringLiteral("研发部"), true);
        dialog.search(QStringLiteral("张"));
        QVERIFY(dialog.addFound(0));  // 张1, by employee number
        QVERIFY(dialog.addFound(2));  // 张3, without a roster row: by row
        QVERIFY(dialog.addFound(0));  // once only
        const store::LevelRules expected{store::RuleMode::Only,
                                         {{store::RuleKind::Department, QStringLiteral("研发部")},
                                          {store::RuleKind::Employee, QStringLiteral("E1")},
                                          {store::RuleKind::TextRow, QStringLiteral("3")}}};
        // The checked department comes first, then the people in the order they were added, with
        // E1 present once despite the repeated add.
        QCOMPARE(dialog.rules(), expected);
        // Removing the first person drops E1 and leaves two entries.
        dialog.removePerson(0);
        QCOMPARE(dialog.rules().entries.size(), 2);

        // Stored rules come back, a department nobody has any more among them.
        const store::LevelRules stored{store::RuleMode::Except,
                                       {{store::RuleKind::Department, QStringLiteral("已撤销部")},
                                        {store::RuleKind::Employee, QStringLiteral("E1")}}};
        LevelRulesDialog again(event.data.connection, true, QStringLiteral("一等奖"), stored);
        // The stored rules come back unchanged, including a department that no row in the pool
        // names any more.
        QCOMPARE(again.rules(), stored);
    }
};

// A full application is needed because the dialog test shows a window.
QTEST_MAIN(LevelsPageTest)
#include "levels_page_test.moc"
