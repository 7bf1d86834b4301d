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
        QTest::newRow("count as decimal")
            << st::pickRandomPhotos(6)
            << QStringLiteral("select id,filename,xm from photo where class is null order by random() limit 6");
        QTest::newRow("ids joined by or")
            << st::recordPhotoWinners(QStringLiteral("一等奖"), {3, 17, 9})
            << QStringLiteral("update photo set class='一等奖' where id=3 or id=17 or id=9");
        QTest::newRow("empty level") << st::prizeLevelAmount(QString())
                                     << QStringLiteral("select amount from jxmc where name=''");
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
        QTest::newRow("20 cjk") << QString(20, QChar(0x738B));
        QTest::newRow("empty") << QString();
    }

    void valuesRoundTrip() {
        QFETCH(QString, text);
        testing::TempEvent event;
        Query query(&event.data.connection);
        const QString file = QStringLiteral("/photos/") + text + QStringLiteral(".jpg");

        QCOMPARE(execSql(st::insertPresetPhoto(text, QStringLiteral("一等奖"), file), query), kSuccess);
        QCOMPARE(openSql(st::photoByFile(file), query), kSuccess);
        QCOMPARE(query.recordCount(), 1);
        QCOMPARE(query.asText(QStringLiteral("XM")), text);

        QCOMPARE(execSql(st::insertText(text), query), kSuccess);
        QCOMPARE(execSql(st::insertText(text), query), kSuccess);
        QCOMPARE(openSql(st::countTexts(text), query), kSuccess);
        QCOMPARE(query.asInt(0), 2);
        QCOMPARE(execSql(st::recordTextWinner(text, text), query), kSuccess);  // the text as a level, too
        QCOMPARE(openSql(st::countTextWinners(text), query), kSuccess);
        QCOMPARE(query.asInt(0), 2);  // both rows of an equal text win
        QCOMPARE(openSql(st::textWinnersList(), query), kSuccess);
        QCOMPARE(query.asText(QStringLiteral("wz")), text);
        QCOMPARE(query.asText(QStringLiteral("prize")), text);
        QVERIFY(!query.isNull(QStringLiteral("prize")));  // an empty level is not null: it has won
        QCOMPARE(openSql(st::countUnwonTexts(), query), kSuccess);
        QCOMPARE(query.asInt(0), 0);  // wzd sees the win at once
        QCOMPARE(event.scalar(QStringLiteral("select count(*) from wz")), 2);
    }

    void columnWidthsAreEnforced() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        QCOMPARE(execSql(st::insertText(QString(50, QChar(0x4E2D))), query), kSuccess);
        QVERIFY(execSql(st::insertText(QString(51, QLatin1Char('x'))), query) != kSuccess);
        QCOMPARE(execSql(st::insertPresetPhoto(QString(20, QLatin1Char('n')), QString(), QStringLiteral("/a")), query),
                 kSuccess);
        QVERIFY(execSql(st::insertPresetPhoto(QString(21, QLatin1Char('n')), QString(), QStringLiteral("/b")), query) !=
                kSuccess);
    }

    void reportStatementsNameTheirColumns() {
        testing::TempEvent event;
        Query query(&event.data.connection);
        event.exec(QStringLiteral("insert into wz(wz,prize) values('A1','一等奖'),('A2','一等奖'),('A3',null)"));
        QCOMPARE(openSql(st::textWinnerCounts(), query), kSuccess);
        QCOMPARE(query.fieldNames(), (QStringList{QStringLiteral("prize"), QStringLiteral("Expr1001")}));
        QCOMPARE(query.asInt(QStringLiteral("Expr1001")), 2);
        QCOMPARE(openSql(st::photoWinnerCounts(), query), kSuccess);
        QCOMPARE(query.fieldNames(), (QStringList{QStringLiteral("奖级"), QStringLiteral("中奖人数")}));
        QCOMPARE(openSql(st::textWinnersPrint(), query), kSuccess);
        QCOMPARE(query.fieldNames(), (QStringList{QStringLiteral("中奖人"), QStringLiteral("奖项级别")}));
        QCOMPARE(query.recordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(StatementsTest)
#include "statements_test.moc"
