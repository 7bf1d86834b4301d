/*
 * Exercises the photo list page of the options dialog through a PhotoEvent fixture. It checks the
 * navigator buttons and labels, which paths count as reduced copies, and that deleting a row or
 * clearing the list removes copies in TempPhoto but never source photos. It also covers how
 * winners' edits and the clear are journaled, how the preview scales pictures, and how a
 * ten-thousand-row list opens. ListEvent inserts photo rows directly with SQL, so every test
 * writes its rows first and calls reopen before touching the model. Messages::setNextAnswer queues
 * the answer to the next confirmation, so it must come before each click that asks one.
 */
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "options/db_grid.h"
#include "options/db_navigator.h"
#include "options/photo_list.h"
#include "options/photo_preview.h"
#include "options/table_model.h"
#include "photo_event.h"
#include "platform/messages.h"
#include "pool/photo_import.h"
#include "store/journal.h"
#include "support/photos.h"

using platform::Messages;
using testing::PhotoEvent;

namespace {

// The count label shows this hint alone when no count is added, as on a fresh event or after
// clearing; countText(3) is the same hint followed by the count text with 3 in it.
const QString kHint = QStringLiteral("提示：抽奖照片必须为JPG格式，扩展名必须为jpg");

QString countText(int count) {
    return kHint + QStringLiteral("  当前照片数量：%1张").arg(count);
}

// An event whose photo list holds rows made by hand: copies in TempPhoto, sources elsewhere.
struct ListEvent : PhotoEvent {
    // Writes a red picture into the import's copy folder for this event, making the folder first.
    // The returned absolute path is stored as a row's filename and later checked for deletion.
    // qFatal stops the whole run, since every later check would rest on the missing fixture.
    QString copy(const QString& name) {
        const QString tempFolder = pool::PhotoImport::copyFolder(path());
        QDir().mkpath(tempFolder);
        if (!testing::writePhoto(tempFolder + name, Qt::red)) {
            qFatal("cannot write the fixture");
        }
        return tempFolder + name;
    }
    // Writes a blue picture under the event's photos folder; rows pointing here stand for
    // originals that deleting or clearing must leave on disk.
    QString source(const QString& name) {
        const QString file = folder(QStringLiteral("photos")) + name;
        if (!testing::writePhoto(file, Qt::blue)) {
            qFatal("cannot write the fixture");
        }
        return file;
    }
    // Inserts straight into the photo table, bypassing the import, so the already-built model does
    // not see the row until reopen is called.
    void addRow(const QString& name, const QString& file) {
        exec(QStringLiteral("insert into photo(xm,filename) values(?,?)"), {name, file});
    }
    // The dialog made before the rows were added reads them again.
    void reopen() { list()->photoModel()->reopen(); }
};

}  // namespace

class PhotoListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test slot, so each test starts from reset dialog state.
    void init() { testing::resetDialogs(); }

    // Of the navigator, only Insert and Refresh are hidden, while First, Delete and Post stay
    // visible. A fresh event shows the bare hint with no count.
    void controls() {
        PhotoEvent e;
        auto* navigator = e.child<options::DbNavigator>("photoNavigator");
        for (auto button : {options::DbNavigator::Insert, options::DbNavigator::Refresh}) {
            QVERIFY(navigator->button(button)->isHidden());
        }
        for (auto button : {options::DbNavigator::First, options::DbNavigator::Delete, options::DbNavigator::Post}) {
            QVERIFY(!navigator->button(button)->isHidden());
        }
        QCOMPARE(e.child<QPushButton>("clearPhotosButton")->text(), QStringLiteral("清空"));
        QCOMPARE(e.child<options::DbGrid>("photoGrid")->toolTip(),
                 QStringLiteral("提示：您可以在这里修改姓名,修改后按对号保存。"));
        QCOMPARE(e.list()->photoModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        QCOMPARE(e.list()->countLabel()->text(), kHint);
    }

    // The rows expect isReducedCopy to claim only a file lying directly in TempPhoto, spelled in
    // that letter case, whose name has the imported-copy form of an underscore and eight
    // characters before .jpg. A plain name in TempPhoto, a subfolder, other letter case, or the
    // same name in the source folder are all refused.
    void reducedCopies_data() {
        QTest::addColumn<QString>("relative");  // to the event folder; "<abs>" marks a path elsewhere
        QTest::addColumn<bool>("owned");
        QTest::newRow("copy the import made") << QStringLiteral("TempPhoto/张三_0a1b2c3d.jpg") << true;
        QTest::newRow("other file in TempPhoto") << QStringLiteral("TempPhoto/张三.jpg") << false;
        QTest::newRow("below TempPhoto") << QStringLiteral("TempPhoto/sub/x_0a1b2c3d.jpg") << false;
        QTest::newRow("letter case differs") << QStringLiteral("tempphoto/x_0a1b2c3d.jpg") << false;
        QTest::newRow("source folder") << QStringLiteral("photos/x_0a1b2c3d.jpg") << false;
    }

    void reducedCopies() {
        QFETCH(QString, relative);
        QFETCH(bool, owned);
        PhotoEvent e;
        QCOMPARE(e.list()->isReducedCopy(e.path() + relative), owned);
        // A TempPhoto folder outside this event's folder is refused too, so the check depends on
        // the event path and not on the folder name alone.
        QVERIFY(!e.list()->isReducedCopy(QStringLiteral("/elsewhere/TempPhoto/x_0a1b2c3d.jpg")));
    }

    // Deleting a row removes its reduced copy once no other row shows it; sources are never touched; the
    // count follows.
    void deleteRemovesOwnCopies() {
        ListEvent e;
        // 甲's copy is stored in two rows: the first delete must keep the file and the second must
        // remove it.
        const QString shared = e.copy(QStringLiteral("甲_00000001.jpg"));
        const QString own = e.copy(QStringLiteral("乙_00000002.jpg"));
        const QString source = e.source(QStringLiteral("丙.jpg"));
        e.addRow(QStringLiteral("甲"), shared);
        e.addRow(QStringLiteral("甲"), shared);
        e.addRow(QStringLiteral("乙"), own);
        e.addRow(QStringLiteral("丙"), source);
        e.reopen();
        options::TableModel* model = e.list()->photoModel();
        // Makes the row current, queues Yes for the confirmation, then clicks Delete. Row 0 is
        // used each time because each delete shifts the rest up, so the four calls remove 甲, 甲, 乙
        // and 丙 in insert order.
        auto remove = [&](int row) {
            QVERIFY(model->setCurrentRow(row));
            Messages::setNextAnswer(platform::Answer::Yes);
            e.child<options::DbNavigator>("photoNavigator")->button(options::DbNavigator::Delete)->click();
        };
        remove(0);
        QVERIFY(QFile::exists(shared));  // the second row still shows it
        // After the first delete, four rows become three.
        QCOMPARE(e.list()->countLabel()->text(), countText(3));
        remove(0);
        QVERIFY(!QFile::exists(shared));
        remove(0);
        QVERIFY(!QFile::exists(own));
        remove(0);
        // 丙's row points at a source outside TempPhoto, so deleting it leaves the file.
        QVERIFY(QFile::exists(source));
        QCOMPARE(e.list()->countLabel()->text(), countText(0));
        // Each of the four deletes asked its question exactly once.
        QCOMPARE(Messages::recordedTexts().count(QStringLiteral("删除记录吗？")), 4);
    }

    void clearAsksThenEmptiesEverything() {
        ListEvent e;
        const QString copy = e.copy(QStringLiteral("甲_00000001.jpg"));
        const QString source = e.source(QStringLiteral("乙.jpg"));
        e.addRow(QStringLiteral("甲"), copy);
        e.addRow(QStringLiteral("乙"), source);
        // 乙 is made a winner, recorded by a stop entry in the journal, and a zb row points at its
        // source. The clear must drop the winner's photo row but keep the zb row.
        e.exec(QStringLiteral("update photo set class='一等奖' where xm='乙'"));
        store::Journal(e.data.connection).appendStop(false, QStringLiteral("一等奖"), 2, {QStringLiteral("乙")}, false);
        e.exec(QStringLiteral("insert into zb(filename,class,rq) values(?,?,?)"),
               {source, QStringLiteral("一等奖"), QStringLiteral("x")});
        e.reopen();
        // The preview shows the first row's picture before clearing, so the null check afterwards
        // proves that the clear blanked it.
        QVERIFY(!e.list()->preview()->picture().isNull());

        // A No answer cancels the clear: both rows and the copy stay.
        Messages::setNextAnswer(platform::Answer::No);
        e.child<QPushButton>("clearPhotosButton")->click();
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), 2);
        QVERIFY(QFile::exists(copy));

        Messages::setNextAnswer(platform::Answer::Yes);
        e.child<QPushButton>("clearPhotosButton")->click();
        QCOMPARE(Messages::recorded().last().text, QStringLiteral("您确定要清空抽奖照片吗？"));
        QCOMPARE(Messages::recorded().last().kind, platform::MessageKind::Warning);
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), 0);  // winners too
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from zb")), 1);     // presets stay
        QVERIFY(!QFile::exists(copy));
        QVERIFY(QFile::exists(source));
        QCOMPARE(e.list()->countLabel()->text(), kHint);
        QVERIFY(e.list()->preview()->picture().isNull());
        QCOMPARE(e.list()->photoModel()->recordCount(), 0);
        // Journaled: the check afterwards knows where the winner went.
        store::Journal journal(e.data.connection);
        // The clear is journaled with the number of rows it deleted, 2 here. verify still reports
        // the journal whole because the winner's removal is accounted for.
        const store::JournalEntry last = journal.entries().last();
        QCOMPARE(store::Journal::summary(last), QStringLiteral("清空照片名单，删除2张"));
        QCOMPARE(journal.verify().text, QStringLiteral("记录完整"));
    }

    // A winner renamed and another deleted in the list: each write is journaled with it, and the check
    // afterwards is intact; a row that never won is written without an entry.
    void winnersEditedInTheListKeepTheJournalWhole() {
        ListEvent e;
        e.addRow(QStringLiteral("甲"), e.copy(QStringLiteral("甲_00000001.jpg")));
        e.addRow(QStringLiteral("乙"), e.copy(QStringLiteral("乙_00000002.jpg")));
        e.addRow(QStringLiteral("丙"), e.copy(QStringLiteral("丙_00000003.jpg")));
        // 甲 and 乙 won in one stop entry; 丙 never won, so renaming 丙 must add no entry.
        e.exec(QStringLiteral("update photo set class='一等奖' where xm in ('甲','乙')"));
        store::Journal journal(e.data.connection);
        journal.appendStop(false, QStringLiteral("一等奖"), 3, {QStringLiteral("甲"), QStringLiteral("乙")}, false);
        e.reopen();
        options::TableModel* model = e.list()->photoModel();
        // setData edits the grid cell, and savePendingChange writes it as the check mark would.
        auto rename = [&](int row, const QString& name) {
            QVERIFY(model->setCurrentRow(row));
            QVERIFY(model->setData(model->index(row, 0), name));
            QVERIFY(model->savePendingChange());
        };
        rename(0, QStringLiteral("甲一"));
        rename(2, QStringLiteral("丙一"));
        // Row 1 is still 乙 after the renames; deleting it through the navigator journals a winner
        // deletion.
        QVERIFY(model->setCurrentRow(1));
        Messages::setNextAnswer(platform::Answer::Yes);
        e.child<options::DbNavigator>("photoNavigator")->button(options::DbNavigator::Delete)->click();
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), 2);
        QStringList summaries;
        for (const store::JournalEntry& entry : journal.entries()) {
            summaries.append(store::Journal::summary(entry));
        }
        // mid(1) skips the stop entry appended above, leaving only the rename of 甲 and the delete
        // of 乙.
        QCOMPARE(summaries.mid(1), (QStringList{QStringLiteral("中奖者“甲”改为“甲一”（一等奖）"),
                                                QStringLiteral("删除中奖者“乙”（一等奖）")}));
        QCOMPARE(journal.verify().text, QStringLiteral("记录完整"));
    }

    // An emptying the database refuses leaves every row, every copy and no journal entry.
    void failedClearKeepsEverythingUnjournaled() {
        ListEvent e;
        const QString copy = e.copy(QStringLiteral("甲_00000001.jpg"));
        e.addRow(QStringLiteral("甲"), copy);
        // The trigger makes every delete on photo abort with the text 'kept', so the clear's
        // delete fails. The test expects that text to reach the user, with nothing removed and
        // nothing journaled.
        e.exec(QStringLiteral("create trigger keep before delete on photo begin select raise(abort,'kept'); end"));
        e.reopen();
        Messages::setNextAnswer(platform::Answer::Yes);
        e.child<QPushButton>("clearPhotosButton")->click();
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from photo")), 1);
        QCOMPARE(e.scalar(QStringLiteral("select count(*) from journal")), 0);
        QVERIFY(QFile::exists(copy));
        QVERIFY(Messages::recordedTexts().join(u'\n').contains(QStringLiteral("kept")));
    }

    // The preview shows a larger picture scaled down with its proportions, a smaller one at its own size, and
    // stays blank for a missing or broken file while the list goes on working.
    void preview() {
        ListEvent e;
        const QString big = e.folder(QStringLiteral("photos")) + QStringLiteral("big.jpg");
        // A 2000×1000 picture is larger than the preview, so it must be scaled down keeping its
        // 2:1 proportions.
        QVERIFY(testing::writePhoto(big, Qt::red, QSize(2000, 1000)));
        const QString broken = e.folder(QStringLiteral("photos")) + QStringLiteral("broken.jpg");
        QVERIFY(testing::writeBytes(broken, "no picture"));
        e.addRow(QStringLiteral("big"), big);
        e.addRow(QStringLiteral("small"), e.source(QStringLiteral("small.jpg")));
        e.addRow(QStringLiteral("gone"), e.path() + QStringLiteral("photos/gone.jpg"));
        e.addRow(QStringLiteral("broken"), broken);
        e.reopen();
        options::PhotoPreview* preview = e.list()->preview();
        preview->resize(400, 300);
        const QSize shown = preview->shownSize();
        // The test allows at most 396×296 inside the 400×300 widget; a 2:1 picture scaled to fit
        // has a width exactly twice its height.
        QVERIFY(shown.width() <= 396 && shown.height() <= 296);
        QCOMPARE(shown.width(), shown.height() * 2);
        QVERIFY(e.list()->photoModel()->next());
        // small.jpg, written by source() with no size given, fits the preview and is expected at
        // its own 60×80.
        QCOMPARE(preview->shownSize(), QSize(60, 80));
        QVERIFY(e.list()->photoModel()->next());
        // gone.jpg was never written: the preview stays blank, but next() still succeeds.
        QVERIFY(preview->picture().isNull());
        QVERIFY(e.list()->photoModel()->next());
        // broken.jpg holds text, not an image, so it is blank as well.
        QVERIFY(preview->picture().isNull());
        QVERIFY(e.list()->photoModel()->first());
        // Going back to the first row shows a picture again, so a failed load does not stick.
        QVERIFY(!preview->picture().isNull());
    }

    // A name corrected in the grid is saved with the check mark; the count shows when the page is shown.
    void editNameAndCountOnShow() {
        ListEvent e;
        e.addRow(QStringLiteral("旧名"), e.source(QStringLiteral("a.jpg")));
        e.reopen();
        options::TableModel* model = e.list()->photoModel();
        // setData leaves the change pending; clicking Post writes it to the xm column.
        QVERIFY(model->setData(model->index(0, 0), QStringLiteral("新名")));
        e.child<options::DbNavigator>("photoNavigator")->button(options::DbNavigator::Post)->click();
        QCOMPARE(e.rows(QStringLiteral("select xm from photo")).first().first().toString(), QStringLiteral("新名"));
        // The count label is checked only after the page is shown and the dialog opened.
        e.dialog->pages()->setCurrentWidget(e.page());
        e.dialog->show();
        QCOMPARE(e.list()->countLabel()->text(), countText(1));
    }

    // Ten thousand candidates open and scroll to the end; only the rows shown are read.
    void tenThousandRows() {
        ListEvent e;
        // A recursive CTE inserts 10000 rows, p1 to p10000, whose files do not exist, so no
        // picture loads. The test only needs the list to open and scroll.
        e.exec(
            QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<10000) "
                           "insert into photo(xm,filename) select 'p'||i, '/nowhere/p'||i||'.jpg' from n"));
        e.reopen();
        options::TableModel* model = e.list()->photoModel();
        QCOMPARE(model->recordCount(), 10000);
        e.dialog->pages()->setCurrentWidget(e.page());
        e.dialog->show();
        auto* grid = e.child<options::DbGrid>("photoGrid");
        // Moving the scrollbar to its maximum makes the grid reach the last rows. last() then
        // lands on p10000, the final inserted row.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QVERIFY(model->last());
        QCOMPARE(model->currentValue(QStringLiteral("xm")).toString(), QStringLiteral("p10000"));
        QCOMPARE(e.list()->countLabel()->text(), countText(10000));
    }
};

// Builds a main that creates the application object and runs the private test slots in declaration
// order.
QTEST_MAIN(PhotoListTest)
#include "photo_list_test.moc"
