/*
 * Checks the Statement builders in store::statements. It covers the display text each builder
 * yields, with bound values written in as SQL literals. It checks that any text, however quoted,
 * survives insertion, lookup, counting and winner recording unchanged. It also checks the column
 * width limits and the column names of the report queries. Statements run through execSql and
 * openSql on a fresh TempEvent's connection.
 */
#include <QTest>

#include "store/query.h"
#include "store/query_runner.h"
#include "store/statements.h"
#include "support/temp_event.h"

using namespace store;
namespace st = store::statements;

class StatementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::resetDialogs(); }

    void displayText_data() {
        QTest::addColumn<Statement>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote doubled") << st::photoByFile(QStringLiteral("/p/O'Neil.jpg"))
                                       << QStringLiteral("select id,xm from photo where filename='/p/O''Neil.jpg'");
        // Numbers are written bare, not quoted.
        QTest::newRow("count as decimal")
            << st::pickRandomPhotos(6)
            << QStringLiteral("select id,filename,xm from photo where class is null order by random() limit 6");
        // The ids become an in (...) list in the given order, and the class is null condition
        // keeps recorded winners from being overwritten.
        QTest::newRow("ids as a list, unwon rows only")
            << st::recordPhotoWinners(QStringLiteral("一等奖"), {3, 17, 9})
            << QStringLiteral("update photo set class='一等奖' where class is null and id in (3,17,9)");
        // A null QString is written as the empty literal '' rather than null.
        QTest::newRow("empty level") << st::prizeLevelAmount(QString())
                                     << QStringLiteral("select amount from jxmc where name=''");
        // A ? inside a value is not taken for a placeholder, and a double quote is written
        // unchanged.
        QTest::newRow("question mark in a value stays")
            << st::insertText(QStringLiteral("a?b'c\"d")) << QStringLiteral("insert into wz(wz) values('a?b''c\"d')");
    }

    void displayText() {
        QFETCH(Statement, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement.displayText(), expected);
    }

    // Whatever a name or text holds, it is stored, found, counted and recorded exactly.
    void valuesRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
        QTest::newRow("both quotes") << QStringLiteral("say \"hi\" it's");
        QTest::newRow("sql-looking") << QStringLiteral("x');drop table wz;");
        QTest::newRow("crlf") << QStringLiteral("line1\r\nline2");
        // Twenty wide characters, the most a photo name holds according to
        // columnWidthsAreEnforced.
        QTest::newRow("20 cjk") << QString(20, QChar(0x738B));
        QTest::newRow("empty") << QString();
    }

    void valuesRoundTrip() {
        QFETCH(QString, text);
        testing::TempEvent event;
        Query query(&event.data.connection);
        // The file name embeds the text, so photoByFile looks the text up as well.
        const QString file = QStringLiteral("/photos/") + text + QStringLiteral(".jpg");

        QVERIFY(execSql(st::insertPresetPhoto(text, QStringLiteral("一等奖"), file), query));
        QVERIFY(openSql(st::photoByFile(file), query));
        QCOMPARE(query.recordCount(), 1);
        // asText finds the xm column under the name XM.
        QCOMPARE(query.asText(QStringLiteral("XM")), text);

        QVERIFY(execSql(st::insertText(text), query));
        // Inserting the same text twice gives two rows, so the count below is 2.
        QVERIFY(execSql(st::insertText(text), query));
        QVERIFY(openSql(st::countTexts(text), query));
        QCOMPARE(query.asInt(0), 2);
        QVERIFY(openSql(st::firstUnwonText(text), query));
        const qint64 first = query.value(0).toLongLong();
        QVERIFY(execSql(st::recordTextWinnerById(text, first), query));  // the text as a level, too
        QCOMPARE(query.rowsAffected(), 1);
        QVERIFY(execSql(st::recordTextWinnerById(text, first), query));
        QCOMPARE(query.rowsAffected(), 0);  // a recorded winner is never changed again
        QVERIFY(openSql(st::countTextWinners(text), query));
        QCOMPARE(query.asInt(0), 1);  // equal texts are separate candidates
        // firstUnwonText now returns the second copy, and recording it leaves no unwon text.
        QVERIFY(openSql(st::firstUnwonText(text), query));
        QVERIFY(execSql(st::recordTextWinnerById(text, query.value(0).toLongLong()), query));
        QVERIFY(openSql(st::textWinnersList(), query));
        // The winners list reports the text as both the candidate and its level.
        QCOMPARE(query.asText(QStringLiteral("wz")), text);
        QCOMPARE(query.asText(QStringLiteral("prize")), text);
        QVERIFY(!query.isNull(QStringLiteral("prize")));  // an empty level is not null: it has won
        QVERIFY(openSql(st::countUnwonTexts(), query));
        QCOMPARE(query.asInt(0), 0);  // wzd sees the win at once
        // Recording wins updates rows and adds none, so wz still holds two.
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 2);
    }

    void columnWidthsAreEnforced() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        // A text holds up to 50 characters, whether wide or narrow, and 51 fail; a photo name
        // holds up to 20, and 21 fail.
        QVERIFY(execSql(st::insertText(QString(50, QChar(0x4E2D))), query));
        QVERIFY(!execSql(st::insertText(QString(51, QLatin1Char('x'))), query));
        QVERIFY(execSql(st::insertPresetPhoto(QString(20, QLatin1Char('n')), QString(), QStringLiteral("/a")), query));
        QVERIFY(!execSql(st::insertPresetPhoto(QString(21, QLatin1Char('n')), QString(), QStringLiteral("/b")), query));
    }

    void reportStatementsNameTheirColumns() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        // Two winners of one level and one unwon text, so the level's count is 2 and the print
        // lists two rows.
        event.exec(QStringLiteral("insert into wz(wz,prize) values('A1','一等奖'),('A2','一等奖'),('A3',null)"));
        QVERIFY(openSql(st::textWinnerCounts(), query));
        // textWinnerCounts names its count column Expr1001, and the value can be read under that
        // name.
        QCOMPARE(query.fieldNames(), (QStringList{QStringLiteral("prize"), QStringLiteral("Expr1001")}));
        QCOMPARE(query.asInt(QStringLiteral("Expr1001")), 2);
        QVERIFY(openSql(st::photoWinnerCounts(), query));
        QCOMPARE(query.fieldNames(), (QStringList{QStringLiteral("奖级"), QStringLiteral("中奖人数")}));
        QVERIFY(openSql(st::textWinnersPrint(), query));
        QCOMPARE(query.fieldNames(), (QStringList{QStringLiteral("中奖人"), QStringLiteral("奖项级别")}));
        // textWinnersPrint lists only the two winners, leaving out A3.
        QCOMPARE(query.recordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(StatementsTest)
#include "statements_test.moc"
