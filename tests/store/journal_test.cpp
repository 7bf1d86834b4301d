/*
 * Checks Journal, the hash-chained record of the draw kept in the event database. It covers
 * entries read back with their summaries, verify naming the first broken link for each kind of
 * tampering, and the cross-check of recorded winners against the wz table. It also covers list
 * writes that carry a winner along, savepoints nesting in transactions, and upgrading a database
 * that lacks the journal and absence tables. Each test appends entries through Journal and then
 * edits tables directly with event.exec to act as an outside change.
 */
#include <QJsonObject>
#include <QTest>

#include "store/connection.h"
#include "store/journal.h"
#include "store/query.h"
#include "store/query_runner.h"
#include "store/savepoint.h"
#include "store/statements.h"
#include "support/temp_event.h"

using store::Journal;

namespace {

// Five entries of a small evening.
void writeEvening(Journal& journal) {
    // These five entries get seq 1 to 5 in this order, and the tamper rows refer to them by those
    // numbers.
    journal.appendTextPoolChange(QStringLiteral("generate"), 300, 0);
    journal.appendLevelChange(QStringLiteral("add"), {}, {{QStringLiteral("name"), QStringLiteral("一等奖")}});
    // One winner contains a quote, which the summary check later shows is stored and read back
    // unchanged.
    journal.appendStop(true, QStringLiteral("一等奖"), 300, {QStringLiteral("A001"), QStringLiteral("A'2")}, false);
    journal.appendAbsence(true, QStringLiteral("一等奖"), QStringLiteral("A001"), true);
    journal.appendReset(true, 2);
}

// The check's words, and whether it calls the journal intact.
void compareCheck(Journal& journal, const QString& told) {
    // intact must be true exactly when the text is the intact phrase, so text and flag cannot
    // disagree.
    const store::JournalCheck check = journal.verify();
    QCOMPARE(check.text, told);
    QCOMPARE(check.intact, told == QStringLiteral("记录完整"));
}

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void tamperingShowsWhereTheChainBreaks_data() {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<qint64>("brokenAt");
        QTest::addColumn<QString>("why");
        // A brokenAt of 0 with no reason means verify must call the chain intact.
        QTest::newRow("untouched") << QString() << qint64(0) << QString();
        QTest::newRow("winner renamed") << QStringLiteral(
                                               "update journal set detail=replace(detail,'A001','B001') "
                                               "where seq=3")
                                        << qint64(3) << QStringLiteral("内容被改动");
        QTest::newRow("time moved") << QStringLiteral("update journal set at='2000-01-01 00:00:00' where seq=4")
                                    << qint64(4) << QStringLiteral("内容被改动");
        // Deleting seq 2 is caught at seq 3, whose link no longer matches the entry before it.
        // Deleting the last entry has no successor to catch it, yet it is reported at seq 5 with a
        // reason of its own.
        QTest::newRow("entry deleted") << QStringLiteral("delete from journal where seq=2") << qint64(3)
                                       << QStringLiteral("前面的记录被删除或顺序被改动");
        QTest::newRow("last entry deleted")
            << QStringLiteral("delete from journal where seq=5") << qint64(5) << QStringLiteral("最后的记录被删除");
        // The swap passes through negative seq values, so the two updates never give two rows the
        // same seq. Entries 3 and 4 trade places, and the break shows at 3.
        QTest::newRow("entries swapped") << QStringLiteral(
                                                "update journal set seq=-seq where seq in (3,4);"
                                                "update journal set seq=case seq when -3 then 4 else 3 end where seq<0")
                                         << qint64(3) << QStringLiteral("与前一条记录接不上，记录被删除或顺序被改动");
        // Rewriting an entry with a fresh hash of its own still breaks the link to the next one.
        QTest::newRow("entry rewritten with its hash")
            << QStringLiteral("rehash 2") << qint64(3) << QStringLiteral("与前一条记录接不上，记录被删除或顺序被改动");
        // The forger also writes the fresh hash into the next entry's link: that entry's own hash covers its
        // link, so it no longer fits.
        QTest::newRow("entry rewritten, its hash carried into the next link")
            << QStringLiteral("rehash 2 relink 3") << qint64(3) << QStringLiteral("内容被改动");
        // Even with every later link rewritten, entry 3's own hash still covers its old link, so
        // the content check fails at 3.
        QTest::newRow("entry rewritten, every later link rewritten but no later hash")
            << QStringLiteral("rehash 2 relink 3 4 5") << qint64(3) << QStringLiteral("内容被改动");
    }

    void tamperingShowsWhereTheChainBreaks() {
        QFETCH(QString, tamper);
        QFETCH(qint64, brokenAt);
        QFETCH(QString, why);
        testing::TempEvent event;
        Journal journal(event.data.connection);
        writeEvening(journal);
        // For rehash rows, entry 2's level is changed and its hash recomputed with
        // Journal::hashOf, as a forger holding the hashing code could do. entries().at(1) is seq
        // 2.
        if (tamper.startsWith(QStringLiteral("rehash 2"))) {
            store::JournalEntry entry = journal.entries().at(1);
            entry.level = QStringLiteral("特等奖");
            event.exec(QStringLiteral("update journal set level=?,hash=? where seq=2"),
                       {entry.level, Journal::hashOf(entry)});
            // "relink n…": entry n's link becomes the hash its predecessor has now; its own hash stays.
            const QStringList relinked = tamper.section(QStringLiteral("relink "), 1).split(QLatin1Char(' '));
            for (const QString& seq : relinked) {
                if (!seq.isEmpty()) {
                    event.exec(QStringLiteral("update journal set prev_hash=(select hash from journal where seq=?-1)"
                                              " where seq=?"),
                               {seq.toInt(), seq.toInt()});
                }
            }
        } else {
            // Other rows may hold several statements separated by ';', and they run one at a time.
            for (const QString& statement : tamper.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                event.exec(statement);
            }
        }
        const store::JournalCheck check = journal.verify();
        QCOMPARE(check.intact, brokenAt == 0);
        QCOMPARE(check.brokenAt, brokenAt);
        // For example, the "winner renamed" row expects a break at 3 with the content-changed
        // reason filled into the message.
        QCOMPARE(check.text, brokenAt == 0 ? QStringLiteral("记录完整")
                                           : QStringLiteral("记录在第%1条处断开：%2").arg(brokenAt).arg(why));
    }

    // The chain cannot see a table changed beside it (a planted trigger, an outside edit): the check compares
    // the winners the entries record with the tables' and names the first disagreement.
    void winnersInTheTablesMustBeThoseRecorded_data() {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("told");
        QTest::newRow("as recorded") << QStringLiteral("update wz set prize='一等奖' where id in (1,2)")
                                     << QStringLiteral("记录完整");
        QTest::newRow("another person holds the place")
            << QStringLiteral("update wz set prize='一等奖' where id in (2,3)")
            << QStringLiteral("记录与中奖名单不一致：第3条记录“A”获得一等奖，中奖名单中没有");
        QTest::newRow("the level changed")
            << QStringLiteral("update wz set prize=case id when 1 then '二等奖' else '一等奖' end where id in (1,2)")
            << QStringLiteral("记录与中奖名单不一致：第3条记录“A”获得一等奖，中奖名单中没有");
        QTest::newRow("a winner never drawn")
            << QStringLiteral("update wz set prize='一等奖' where id in (1,2,3)")
            << QStringLiteral("记录与中奖名单不一致：中奖名单中的“C”（一等奖）在记录中没有");
        // Id 4 is a second "A", but only one A was recorded, so the extra one is reported.
        // Matching therefore counts each text, not just whether it appears.
        QTest::newRow("an equal text won along")
            << QStringLiteral("update wz set prize='一等奖' where id in (1,2,4)")
            << QStringLiteral("记录与中奖名单不一致：中奖名单中的“A”（一等奖）在记录中没有");
    }

    void winnersInTheTablesMustBeThoseRecorded() {
        QFETCH(QString, tables);
        QFETCH(QString, told);
        testing::TempEvent event;
        // Ids 1 to 4 hold A, B, C and a second A. The stop recorded below names A and B, so only
        // prize on ids 1 and 2 agrees with it.
        event.exec(QStringLiteral("insert into wz(wz) values('A'),('B'),('C'),('A')"));
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values('甲','三等奖','/p/1.jpg')"));
        Journal journal(event.data.connection);
        // The photo stop and its reset take seq 1 and 2, so the text stop is seq 3, the number the
        // mismatch messages use.
        journal.appendStop(false, QStringLiteral("三等奖"), 1, {QStringLiteral("甲")}, false);
        journal.appendReset(false, 1);  // a reset of the photos clears that stop
        event.exec(QStringLiteral("update photo set class=null"));
        journal.appendStop(true, QStringLiteral("一等奖"), 4, {QStringLiteral("A"), QStringLiteral("B")}, false);
        event.exec(tables);
        compareCheck(journal, told);
    }

    // A winner renamed or deleted in a list is journaled with the write (the options' grids do it); the check
    // then follows the winner. The same change behind the journal's back is still caught.
    void listWritesFollowTheWinner_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("journaled");  // what the list's write hands the journal
        QTest::addColumn<QString>("told");
        // Here the stop is the only entry, seq 1, so an unjournaled change is reported at the
        // first entry.
        const QString missing = QStringLiteral("记录与中奖名单不一致：第1条记录“A”获得一等奖，中奖名单中没有");
        const QString rename = QStringLiteral("update wz set wz='A2' where id=1");
        const QString remove = QStringLiteral("delete from wz where id=1");
        QTest::newRow("renamed") << rename << QStringLiteral("rename") << QStringLiteral("记录完整");
        QTest::newRow("renamed unjournaled") << rename << QString() << missing;
        QTest::newRow("deleted") << remove << QStringLiteral("remove") << QStringLiteral("记录完整");
        QTest::newRow("deleted unjournaled") << remove << QString() << missing;
        // Ids 1 and 4 are both "A" and the stop recorded A twice. Deleting id 4 with a journaled
        // remove leaves one A recorded and one in the table.
        QTest::newRow("one of two equal winners deleted")
            << QStringLiteral("delete from wz where id=4") << QStringLiteral("remove") << QStringLiteral("记录完整");
        // C never won. The write carries no prize on either side, so appendListRowWrite adds no
        // entry, as the size check below confirms.
        QTest::newRow("a row that never won") << QStringLiteral("update wz set wz='C2' where id=3")
                                              << QStringLiteral("plain") << QStringLiteral("记录完整");
    }
    void listWritesFollowTheWinner() {
        QFETCH(QString, change);
        QFETCH(QString, journaled);
        QFETCH(QString, told);
        testing::TempEvent event;
        event.exec(QStringLiteral("insert into wz(wz) values('A'),('B'),('C'),('A')"));
        event.exec(QStringLiteral("update wz set prize='一等奖' where id in (1,2,4)"));
        Journal journal(event.data.connection);
        journal.appendStop(true, QStringLiteral("一等奖"), 4,
                           {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}, false);
        // The row's values before the change, keyed by the wz table's columns.
        const QVariantMap winner{{QStringLiteral("wz"), QStringLiteral("A")},
                                 {QStringLiteral("prize"), QStringLiteral("一等奖")}};
        event.exec(change);
        if (journaled == QLatin1String("rename")) {
            journal.appendListRowWrite(
                true, winner,
                {{QStringLiteral("wz"), QStringLiteral("A2")}, {QStringLiteral("prize"), QStringLiteral("一等奖")}});
            QCOMPARE(Journal::summary(journal.entries().last()), QStringLiteral("中奖者“A”改为“A2”（一等奖）"));
        } else if (journaled == QLatin1String("remove")) {
            // An empty map for the new values marks the row as deleted.
            journal.appendListRowWrite(true, winner, {});
            QCOMPARE(Journal::summary(journal.entries().last()), QStringLiteral("删除中奖者“A”（一等奖）"));
        } else if (journaled == QLatin1String("plain")) {
            journal.appendListRowWrite(
                true, {{QStringLiteral("wz"), QStringLiteral("C")}, {QStringLiteral("prize"), QString()}},
                {{QStringLiteral("wz"), QStringLiteral("C2")}, {QStringLiteral("prize"), QString()}});
            QCOMPARE(journal.entries().size(), 1);  // nothing to follow
        }
        compareCheck(journal, told);
    }

    void entriesReadBackAsWritten() {
        testing::TempEvent event;
        Journal journal(event.data.connection);
        writeEvening(journal);
        const QList<store::JournalEntry> entries = journal.entries();
        QCOMPARE(entries.size(), 5);
        // Entries are numbered from 1, so the third entry written has seq 3.
        QCOMPARE(entries.at(2).seq, 3);
        QCOMPARE(Journal::kindText(entries.at(2).kind), QStringLiteral("抽奖"));
        QCOMPARE(Journal::summary(entries.at(2)), QStringLiteral("奖池300人，中奖2人：A001、A'2"));
        QCOMPARE(Journal::summary(entries.at(0)), QStringLiteral("生成300条，未能写入0条，名单共0条"));
        QCOMPARE(Journal::summary(entries.at(1)), QStringLiteral("新增奖项“一等奖”（不限人数）"));
        // The first entry links to nothing, and every hash is a 64-character string.
        QCOMPARE(entries.at(0).prevHash, QString());
        QCOMPARE(entries.at(0).hash.size(), 64);
        // An entry appended after a deleted last one keeps the gap, so the deletion still shows.
        event.exec(QStringLiteral("delete from journal where seq=5"));
        journal.appendReset(false, 0);
        QCOMPARE(journal.entries().last().seq, 6);
        // The new entry takes seq 6, not 5, so verify still reports the break, now at 6.
        QCOMPARE(journal.verify().brokenAt, 6);
    }

    // A savepoint inside a running transaction becomes part of it; its rollback leaves the outer work.
    void savepointNestsInsideATransaction() {
        testing::TempEvent event;
        store::Connection& connection = event.data.connection;
        // The connection is opened explicitly so the Transaction starts on an open connection.
        connection.open();
        {
            store::Transaction outer(connection);
            event.exec(QStringLiteral("insert into wz(wz) values('outer')"));
            {
                // inner is destroyed without commit, so its insert is rolled back while 'outer'
                // stays. kept commits its journal entry into the outer transaction, so wz ends
                // with 1 row and the journal with 1 entry.
                store::Savepoint inner(connection);
                event.exec(QStringLiteral("insert into wz(wz) values('inner')"));
            }
            {
                store::Savepoint kept(connection);
                Journal(connection).appendTextPoolChange(QStringLiteral("import"), 1, 0);
                kept.commit();
            }
            outer.commit();
        }
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 1);
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from journal")), 1);
    }

    // A database of the previous version: its tables and rows stay as they are, the new tables are added, and
    // the statements of the draw and the lists run on it.
    void previousVersionDatabaseIsUpgradedInPlace() {
        testing::TempEvent event;
        // Rows are inserted first, then the journal, the two absence tables and the two triggers
        // are dropped, so the file has only the older schema.
        event.exec(QStringLiteral("insert into wz(wz,prize) values('A1','一等奖'),('A2',null)"));
        event.exec(QStringLiteral("insert into photo(xm,class,filename) values('张三','一等奖','/p/a.jpg')"));
        event.exec(QStringLiteral("insert into jxmc(name,amount) values('一等奖',3)"));
        for (const char* name : {"photo_absence_ends", "text_absence_ends"}) {
            event.exec(QStringLiteral("drop trigger %1").arg(QLatin1String(name)));
        }
        for (const char* name : {"journal", "photo_absence", "text_absence"}) {
            event.exec(QStringLiteral("drop table %1").arg(QLatin1String(name)));
        }
        // The sqlite_master snapshot lets each older object be checked for survival with exactly
        // the same SQL.
        const QList<QVariantList> before =
            event.rows(QStringLiteral("select type,name,sql from sqlite_master order by name"));
        const QList<QVariantList> rowsBefore = event.rows(QStringLiteral("select * from wz order by id"));
        event.data.connection.close();

        // The scalar query reopens the closed connection, and a count of 0 shows the journal table
        // exists again.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from journal")), 0);  // reopened and upgraded
        const QList<QVariantList> after =
            event.rows(QStringLiteral("select type,name,sql from sqlite_master order by name"));
        // Five objects come back: the three tables and two triggers dropped above.
        QCOMPARE(after.size(), before.size() + 5);
        for (const QVariantList& row : before) {
            QVERIFY2(after.contains(row), qPrintable(row.at(1).toString()));
        }
        QCOMPARE(event.rows(QStringLiteral("select * from wz order by id")), rowsBefore);

        store::Query query(&event.data.connection);
        namespace st = store::statements;
        // Each read statement of the draw and the lists must open on the upgraded file, and the
        // reset and delete statements must run.
        for (const store::Statement& statement :
             {st::countUnwonTexts(), st::countTextWinners(QStringLiteral("一等奖")), st::textWinnersList(),
              st::textWinnerCounts(), st::textWinnersPrint(), st::photoWinnersList(), st::photoWinnerCounts(),
              st::photoWinnersPrint(), st::photoWinnersExport(), st::countPhotoWinners(QStringLiteral("一等奖")),
              st::prizeLevelAmount(QStringLiteral("一等奖"))}) {
            QVERIFY(store::openSql(statement, query));
        }
        for (const store::Statement& statement :
             {st::resetTextWinners(), st::resetPhotoWinners(), st::deleteAllTexts(), st::deleteAllPhotos()}) {
            QVERIFY(store::execSql(statement, query));
        }
        // Opening it again changes nothing more.
        event.data.connection.close();
        // Reopening a second time leaves sqlite_master identical to the first upgraded state, so
        // the upgrade changes nothing when run again.
        QCOMPARE(event.rows(QStringLiteral("select type,name,sql from sqlite_master order by name")), after);
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "journal_test.moc"
