/*
 * Drives the journal window and the photo winners window through widgets looked up by object name,
 * each against a temporary event database. Each test clears the scripted dialogs in init, writes
 * journal entries or photo rows, opens a window, then reads its grids back as text or clicks its
 * buttons. File and message dialogs answer from values queued beforehand with setNextFileName and
 * setNextAnswer. What the window opened or said is then read back from Shell and Messages.
 */
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "modal_watch.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "reports/journal_window.h"
#include "reports/photo_winners_window.h"
#include "reports/text_winners_window.h"
#include "store/journal.h"
#include "support/model_text.h"
#include "support/temp_event.h"

using platform::Answer;
using platform::FileDialogs;
using platform::Messages;
using platform::Shell;
using reports::JournalWindow;
using store::Journal;

namespace {

// Appends four entries in a fixed order: two draws, an absence and a reset. The tests read them
// back as grid rows 0 to 3 in this order. One name holds a comma and quotes, so the CSV export has
// to quote that detail.
void writeEvening(store::Connection& connection) {
    Journal journal(connection);
    // With false as the first argument the mode column reads 照片, and the closing true adds the
    // （含预设中奖者） note to the detail text.
    journal.appendStop(false, QStringLiteral("一等奖"), 60, {QStringLiteral("张三"), QStringLiteral("李, \"四\"")},
                       true);
    journal.appendStop(false, QStringLiteral("二等奖"), 58, {QStringLiteral("王五")}, false);
    journal.appendAbsence(false, QStringLiteral("一等奖"), QStringLiteral("张三"), true);
    // The reset shows as the fourth row, with kind 初始化.
    journal.appendReset(false, 3);
}

// Finds the grid by object name and returns its model as text, one string list per row, so the
// result follows whatever filters are set at the time.
QList<QStringList> shownRows(const JournalWindow& window) {
    return testing::modelRows(window.findChild<QTableView*>(QStringLiteral("journalGrid"))->model());
}

}  // namespace

class JournalWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Clears queued file names, answers and recorded messages, so one test's leftovers cannot
    // answer another test's dialog.
    void init() { testing::resetDialogs(); }

    void listsEntriesFiltersAndSaysTheChainIsIntact() {
        testing::TempEvent event;
        writeEvening(event.data.connection);
        JournalWindow window(event.values, event.data.connection);
        QCOMPARE(window.windowTitle(), QStringLiteral("抽奖记录"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("chainStatus"))->text(), QStringLiteral("记录完整"));
        const QList<QStringList> rows = shownRows(window);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).mid(2, 4),
                 (QStringList{QStringLiteral("抽奖"), QStringLiteral("照片"), QStringLiteral("一等奖"),
                              QStringLiteral("奖池60人，中奖2人：张三、李, \"四\"（含预设中奖者）")}));
        QCOMPARE(rows.at(3).at(2), QStringLiteral("初始化"));

        auto* level = window.findChild<QComboBox*>(QStringLiteral("levelFilter"));
        QCOMPARE(level->count(), 3);  // all, 一等奖, 二等奖
        // 一等奖 matches the first draw and the absence. With kind 弃奖 also set, only the absence is
        // left, and its detail in column 5 is the bare name.
        level->setCurrentText(QStringLiteral("一等奖"));
        QCOMPARE(shownRows(window).size(), 2);
        auto* kind = window.findChild<QComboBox*>(QStringLiteral("kindFilter"));
        kind->setCurrentText(QStringLiteral("弃奖"));
        QCOMPARE(shownRows(window).size(), 1);
        QCOMPARE(shownRows(window).first().at(5), QStringLiteral("张三"));
        // Index 0 is the unfiltered choice in each box, so resetting both brings all four entries
        // back.
        level->setCurrentIndex(0);
        kind->setCurrentIndex(0);
        QCOMPARE(shownRows(window).size(), 4);
    }

    void brokenChainIsNamed() {
        testing::TempEvent event;
        writeEvening(event.data.connection);
        // Rewrites the detail of entry 2 directly in the table. Its stored hash then no longer
        // matches, so the status label names entry 2 as the break.
        event.exec(QStringLiteral("update journal set detail=replace(detail,'王五','赵六') where seq=2"));
        JournalWindow window(event.values, event.data.connection);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("chainStatus"))->text(),
                 QStringLiteral("记录在第2条处断开：内容被改动"));
        QCOMPARE(shownRows(window).size(), 4);  // the entries are still shown, as they now stand
    }

    void exportsTheShownEntriesAsCsv() {
        testing::TempEvent event;
        writeEvening(event.data.connection);
        JournalWindow window(event.values, event.data.connection);
        // Filtering first shows that the export writes only the visible rows: entries 1 and 3, not
        // all four.
        window.findChild<QComboBox*>(QStringLiteral("levelFilter"))->setCurrentText(QStringLiteral("一等奖"));
        QTemporaryDir dir;
        // The dialog answers with a name that has no extension. The export adds .csv and then
        // opens the file, and Shell records that path.
        FileDialogs::setNextFileName(dir.filePath(QStringLiteral("记录")));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("exportButton")), Qt::LeftButton);
        const QString path = dir.filePath(QStringLiteral("记录.csv"));
        QCOMPARE(Shell::opened(), QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The first three marker bytes are cut off before decoding, and lines are split on CRLF.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4);  // titles, two entries, the final line end
        QCOMPARE(lines.at(0), QStringLiteral("序号,时间,类别,模式,奖级,内容,上一条校验码,校验码"));
        const QList<store::JournalEntry> entries = Journal(event.data.connection).entries();
        // The detail holds a comma, so it is wrapped in quotes and its inner quotes are doubled.
        // The empty field after it is the first entry's previous-hash column.
        QVERIFY(lines.at(1).startsWith(
            QStringLiteral("1,") + entries.at(0).at +
            QStringLiteral(",抽奖,照片,一等奖,\"奖池60人，中奖2人：张三、李, \"\"四\"\"（含预设中奖者）\",,")));
        QVERIFY(lines.at(1).endsWith(entries.at(0).hash));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("3,")));
    }

    void printOpensAPreview() {
        testing::TempEvent event;
        writeEvening(event.data.connection);
        JournalWindow window(event.values, event.data.connection);
        bool seen = false;
        // The watch must exist before the click, because the click blocks until the preview
        // closes. The watch rejects the preview and sets seen.
        const auto watch = testing::whenModal<QPrintPreviewDialog>([](QPrintPreviewDialog*) {}, &seen);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton);
        QVERIFY(seen);
    }

    // In the winners window: the selected winner is marked absent, listed with the time, counted apart, and
    // restored again.
    void winnersWindowMarksAndRestores() {
        testing::TempEvent event;
        // One level with two places, and two photo rows that already hold it, so both people count
        // as winners without any draw.
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',2)"));
        event.exec(
            QStringLiteral("insert into photo(xm,class,filename) values('甲','一等奖','/a.jpg'),"
                           "('乙','一等奖','/b.jpg')"));
        reports::PhotoWinnersWindow window(event.values, event.data);
        auto* absent = window.findChild<QPushButton*>(QStringLiteral("absentButton"));
        auto* restore = window.findChild<QPushButton*>(QStringLiteral("restoreButton"));
        // The first winner, 甲, is current and not absent, so only marking is possible.
        QVERIFY(absent->isEnabled());
        QVERIFY(!restore->isEnabled());
        // Queues Yes for the confirmation the button asks for before it changes anything.
        Messages::setNextAnswer(Answer::Yes);
        QTest::mouseClick(absent, Qt::LeftButton);
        const QList<QStringList> winners = testing::modelRows(window.winnersGrid()->model());
        QCOMPARE(testing::modelTitles(window.winnersGrid()->model()).at(2), QStringLiteral("备注"));
        QCOMPARE(winners.at(0).at(0), QStringLiteral("乙"));  // the absent go last in their level
        QCOMPARE(winners.at(1).at(0), QStringLiteral("甲"));
        QVERIFY(winners.at(1).at(2).startsWith(QStringLiteral("弃奖 ")));
        QVERIFY(winners.at(0).at(2).isEmpty());
        // While someone is absent, the counts row carries a third column, here one winner and one
        // absent.
        QCOMPARE(testing::modelRows(window.countsGrid()->model()),
                 (QList<QStringList>{{QStringLiteral("一等奖"), QStringLiteral("1"), QStringLiteral("1")}}));
        // Selecting row 1, which is now the absent 甲, swaps which of the two buttons is enabled.
        window.winnersGrid()->setCurrentIndex(window.winnersGrid()->model()->index(1, 0));
        QVERIFY(!absent->isEnabled());
        QVERIFY(restore->isEnabled());
        Messages::setNextAnswer(Answer::Yes);
        QTest::mouseClick(restore, Qt::LeftButton);
        // With nobody absent, the counts grid falls back to two columns. The mark and the restore
        // each left one journal entry.
        QCOMPARE(testing::modelTitles(window.countsGrid()->model()).size(), 2);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from journal")), 2);
    }
};

// Creates the application object that widget tests need and runs each private slot as a test
// function.
QTEST_MAIN(JournalWindowTest)
#include "journal_window_test.moc"
